/*
 * Runs the dashboard's four rate commands. Each command first checks its precondition (a network
 * connection, or the access flag for loads). It then holds the option chooser's choices for its
 * whole run through HeldChoices and does its work inside runCommand. Rows are read once at the
 * start, by ID, from the dashboard's TRealRevenue table. Downloads go through rates::RateDownload,
 * with properties requested together in the background via outside::runEach. Loads go through
 * rates::RateLoad one property at a time. Both report progress on the dashboard's progress bar,
 * and the all-properties commands refresh the grid once when done.
 */
#include "rates/RateCommands.h"

#include <QProgressBar>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/RateDashboard.h"
#include "net/HotelService.h"
#include "platform/Services.h"
#include "rates/RateTools.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// The user as the first two status panels hold them; downloads and loads record this user in the
// rate-change log.
rates::RateUser currentUser() {
    return {statusPanel(1), statusPanel(2)};
}

// The selected row's ID, or 0 (with the message shown) when no property is selected.
qint64 selectedRow(RateDashboard& dashboard) {
    TableObject* t = dashboard.dm().TRealRevenue;
    // An empty ID cell is also refused, so 0 can mean "nothing selected" to every caller.
    if (!t->active() || t->isEmpty() || t->recNo() < 0 || t->text(s("ID")).isEmpty()) {
        services().dialogs->message(s("Please select a property to modify!"));
        return 0;
    }
    return t->integer(s("ID"));
}

// The IDs of the dashboard's rows in the order shown, as the command starts.
QList<qint64> shownRows(RateDashboard& dashboard) {
    TableObject* t = dashboard.dm().TRealRevenue;
    QList<qint64> ids;
    if (!t->active())
        return ids;
    const int count = t->recordCount();
    // Reads the rows by position. A row whose ID does not parse as an integer is left out rather
    // than becoming 0.
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const qint64 id = t->textAt(i, s("ID")).toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

QString onProperty(const rates::DashboardRow& row, int at, int of) {
    // The two-argument arg() fills %1 and %2 together, then %3 and %4 follow. For example, code
    // "H1", name "Inn", 3 of 10 gives "[H1] Inn (3 of 10)".
    return s("[%1] %2 (%3 of %4)").arg(row.hotelCode, row.hotelName).arg(at).arg(of);
}

// Holds the chooser's choices while a command works.
class HeldChoices {
public:
    // Holding in the constructor and releasing in the destructor releases the choices on every way
    // out, including an exception from runCommand. Copying is deleted so the release happens once.
    explicit HeldChoices(RateDashboard& dashboard) : dashboard_(dashboard) { dashboard_.holdChoices(true); }
    ~HeldChoices() { dashboard_.holdChoices(false); }
    HeldChoices(const HeldChoices&) = delete;
    HeldChoices& operator=(const HeldChoices&) = delete;

private:
    RateDashboard& dashboard_;
};

// The download's requests in the background of the dashboard, several properties together.
rates::RateDownload::Runner inBackground(RateDashboard& dashboard, const QString& waitingFor) {
    // The runner keeps the dashboard by reference, so it may only be used while the dashboard
    // exists. It hands the counted work and its progress callback to outside::runEach, under the
    // dashboard's host window and with the given wait text.
    return [&dashboard, waitingFor](int count, const std::function<std::function<void()>(int)>& work,
                                    const std::function<void(int ended, int count)>& progressed) {
        return outside::runEach(dashboard.hostWindow(), waitingFor, count, services().hotelService->connections, work,
                                progressed, services().hotelService->callableFromAnyThread());
    };
}

bool online() {
    if (services().network->isConnected())
        return true;
    // Without a connection the command stops here, before the choices are held or the refresh is
    // stopped.
    services().dialogs->message(NoInternet);
    return false;
}

}  // namespace

void downloadSelectedRates(RateDashboard& dashboard) {
    if (!online())
        return;
    const HeldChoices held(dashboard);
    runCommand([&] {
        dashboard.stopRefresh();
        const qint64 id = selectedRow(dashboard);
        if (id == 0)
            return;
        rates::RateDownload download(dashboard.dm(), currentUser());
        download.runner = inBackground(dashboard, s("Downloading the rates of the selected property…"));
        // The row is read again from the database by ID. download() records a row with no service
        // ID as a failure instead of throwing, so the message below lists it.
        for (const rates::DashboardRow& row : rates::readDashboardRows(dashboard.dm(), {id})) download.download(row);
        services().dialogs->message(rates::downloadMessage(download.failures(), false));
        dashboard.startRefresh();
    });
}

void downloadAllRates(RateDashboard& dashboard) {
    if (!online())
        return;
    const HeldChoices held(dashboard);
    runCommand([&] {
        dashboard.stopRefresh();
        const QList<rates::DashboardRow> rows = rates::readDashboardRows(dashboard.dm(), shownRows(dashboard));
        QStringList failures;
        if (!rows.isEmpty()) {
            rates::RateDownload download(dashboard.dm(), currentUser());
            // Writes skip the grid, so the loop never moves the grid's cursor; the grid is
            // refreshed once further down instead.
            download.throughGrid = false;
            download.runner = inBackground(dashboard, s("Downloading the rates of %1 properties…").arg(rows.size()));
            // One step per property; the callback sets the bar to the number of properties ended.
            dashboard.progressBar()->setMaximum(int(rows.size()));
            // downloadAll returns false when the run was cancelled; failures collected up to then
            // are still reported.
            const bool whole = download.downloadAll(rows, [&](int ended, int count) {
                // Properties go several at a time: the one named is the next to start.
                if (ended < count)
                    dashboard.showChoiceProgress(onProperty(rows[ended], ended + 1, count), ended, count);
                dashboard.progressBar()->setValue(ended);
            });
            failures = download.failures();
            if (!whole)
                failures << s("The download was cancelled: the properties not yet downloaded keep their rates.");
            // The rows were written in the database alone: the grid reads them again once.
            if (dashboard.dm().TRealRevenue->active())
                dashboard.dm().TRealRevenue->refresh();
        }
        // The bar is reset both inside and after runCommand, so it ends at zero whether the work
        // finished or threw.
        dashboard.progressBar()->setValue(0);
        services().dialogs->message(rates::downloadMessage(failures, true));
        dashboard.startRefresh();
    });
    dashboard.progressBar()->setValue(0);
}

void loadSelectedRates(RateDashboard& dashboard) {
    // Only the exact text "True" grants access; any other value, or no flag, refuses before
    // anything is held.
    if (login().flag(s("UserAccessLoadRateTools")) != u"True") {
        services().dialogs->message(s("You DO NOT have access to load rates from the RATE TOOLS!"));
        return;
    }
    const HeldChoices held(dashboard);
    runCommand([&] {
        const qint64 id = selectedRow(dashboard);
        if (id == 0)
            return;
        const QList<rates::DashboardRow> rows = rates::readDashboardRows(dashboard.dm(), {id});
        if (rows.isEmpty())
            return;
        // Settings are read for the selected property's code only. The factory gives each load its
        // own new workbook reader.
        rates::RateLoad load(dashboard.dm(), currentUser(), dashboard.date(),
                             rates::readLoadSettings(dashboard.dm(), statusPanel(1),
                                                     services().workstation->workstationId(), rows.first().hotelCode),
                             [] { return std::make_unique<WorkbookReader>(); });
        // Eight steps match RateLoad::load: one after the dashboard row is written and seven after
        // the week is committed.
        dashboard.progressBar()->setMaximum(8);
        dashboard.progressBar()->setValue(0);
        load.posted = [&] { dashboard.progressBar()->setValue(dashboard.progressBar()->value() + 1); };
        load.load(rows.first());
    });
    dashboard.progressBar()->setValue(0);
}

void loadAllRates(RateDashboard& dashboard) {
    const HeldChoices held(dashboard);
    runCommand([&] {
        dashboard.stopRefresh();
        const QList<rates::DashboardRow> rows = rates::readDashboardRows(dashboard.dm(), shownRows(dashboard));
        rates::RateLoad load(dashboard.dm(), currentUser(), dashboard.date(),
                             rates::readLoadSettings(dashboard.dm(), statusPanel(1),
                                                     services().workstation->workstationId()),
                             [] { return std::make_unique<WorkbookReader>(); });
        load.throughGrid = false;
        // Eight steps per property; for example, 5 properties give a maximum of 40.
        dashboard.progressBar()->setMaximum(int(rows.size()) * 8);
        dashboard.progressBar()->setValue(0);
        load.posted = [&] { dashboard.progressBar()->setValue(dashboard.progressBar()->value() + 1); };
        for (int i = 0; i < rows.size(); ++i) {
            // Names the property about to load, with its position counted from 1.
            dashboard.showChoiceProgress(onProperty(rows[i], i + 1, int(rows.size())), i, int(rows.size()));
            load.load(rows[i]);
        }
        // The rows were written in the database alone: the grid reads them again once.
        if (dashboard.dm().TRealRevenue->active())
            dashboard.dm().TRealRevenue->refresh();
        dashboard.progressBar()->setValue(0);
        // loadSummary gives one message when every property was loaded and two otherwise, each
        // shown in turn.
        for (const QString& text : rates::loadSummary(load.notLoaded())) services().dialogs->message(text);
    });
    dashboard.progressBar()->setValue(0);
}

}  // namespace tavolin
