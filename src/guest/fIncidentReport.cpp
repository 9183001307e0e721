/*
 * Shows the incident reports filed in a paged grid, and edits one report at a time on the second
 * page of a stacked widget, with a history table of changes for each report. ShowReports reads the
 * report list. ReportChange points the history table at the current report and opens it only while
 * the editor is shown. New and Modify load the editor and record the mode, the report's ID and its
 * stored type and date. Save writes the report and one history row per recorded change in one
 * transaction, then showList returns to the list and chooses the saved report again.
 */
#include "guest/fIncidentReport.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "guest/GuestDialog.h"
#include "guest/IncidentReportEditor.h"
#include "guest/IncidentReportSearch.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Rows per page for the report list, handed to setPage in ShowReports.
constexpr int ReportsPerPage = 200;

// Shows UTF-8 text in the platform's message dialog; the refusals and success notices below go
// through it.
void message(const char* text) {
    services().dialogs->message(QString::fromUtf8(text));
}
}  // namespace

Tf_IncidentReport::Tf_IncidentReport()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(s("f_IncidentReport"));
    setWindowTitle(s("Incident Reports"));
    // Closing deletes the window, after closeEvent has reset the data module's tables.
    setAttribute(Qt::WA_DeleteOnClose);

    GBList = named(new QGroupBox(s("Reports Filed")), "GBList");
    DBGReports = named(new DbGrid, "DBGReports");
    BtnNew = named(new QPushButton(s("New")), "BtnNew");
    BtnModify = named(new QPushButton(s("Modify")), "BtnModify");
    BtnDelete = named(new QPushButton(s("Delete")), "BtnDelete");
    BtnSearch = named(new QPushButton(s("Search")), "BtnSearch");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnNew, BtnModify, BtnDelete, BtnSearch}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnExit);
    Search = new IncidentReportSearch;
    Search->hide();
    auto* list = new QVBoxLayout(GBList);
    list->addWidget(Search);
    list->addWidget(DBGReports, 1);
    list->addLayout(commands);

    Editor = new IncidentReportEditor;
    Panels = new QStackedWidget;
    Panels->addWidget(GBList);
    Panels->addWidget(Editor);

    // Seven panels: panel 0 holds the caption, openIncidentReports copies panels 1 to 6 from the
    // main window's bar, and Save reads panels 1 and 2 as the user's ID and name.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(Panels, 1);
    root->addWidget(SBStatus);

    // Most commands are wrapped by guestCommand; Save is connected plainly because BtnSaveClick
    // runs its writes through runCommand itself, after its checks.
    connect(BtnNew, &QPushButton::clicked, this, guestCommand(this, &Tf_IncidentReport::BtnNewClick));
    connect(BtnModify, &QPushButton::clicked, this, guestCommand(this, &Tf_IncidentReport::BtnModifyClick));
    connect(BtnDelete, &QPushButton::clicked, this, guestCommand(this, &Tf_IncidentReport::BtnDeleteClick));
    connect(Editor->BtnSave, &QPushButton::clicked, this, &Tf_IncidentReport::BtnSaveClick);
    connect(Editor->BtnCancel, &QPushButton::clicked, this, guestCommand(this, &Tf_IncidentReport::BtnCancelClick));
    connect(BtnSearch, &QPushButton::clicked, this, &Tf_IncidentReport::BtnSearchClick);
    connect(Search->BtnSearch, &QPushButton::clicked, this,
            guestCommand(this, &Tf_IncidentReport::BtnSearchReportsClick));
    connect(Search->BtnCancel, &QPushButton::clicked, this,
            guestCommand(this, &Tf_IncidentReport::BtnSearchCancelClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1240, 700);
}

// Reopens the report table unfiltered, ordered by ID and paged, binds the grid on first use, then
// points the history at the current row; the search also calls it to drop its filter.
void Tf_IncidentReport::ShowReports() {
    TableObject* r = DM->TIncidentReport;
    r->open();
    // The history is read again for whichever report the list comes back on.
    historyOf_.reset();
    // Read once, by the grid: years of reports, a page at a time as the list is scrolled.
    r->reselect([r] {
        r->setFiltered(false);
        r->setOrder({Order::number(s("ID"))});
        r->setPage(ReportsPerPage);
    });
    // The grid is bound only once, so the row-change connection below is also made only once;
    // later calls only re-read the table behind it.
    if (!DBGReports->tableModel()) {
        DBGReports->setTable(r, {{s("ID"), s("ID"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                 {s("AddedByID"), s("User")},
                                 {s("AddedByName"), s("User Name")},
                                 {s("AddedDate"), s("Report Date")},
                                 {s("IRType"), s("Incident Report Type")},
                                 {s("IncidentLocation"), s("Location")},
                                 {s("IncidentLocationType"), s("Location Detail")}});
        // The history follows the list while the list is shown; the editor keeps the report it opened
        // with, whatever the list's rows do meanwhile (read again after a failed save).
        connect(DBGReports->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            if (Panels->currentWidget() == GBList) runCommand([this] { ReportChange(); });
        });
    }
    DBGReports->followCursor();
    ReportChange();
}

// True only when a data module exists, the report table is open and has rows, and the current row
// has an ID.
bool Tf_IncidentReport::hasReport() const {
    TableObject* r = DM ? DM->TIncidentReport : nullptr;
    return r && r->active() && !r->isEmpty() && !r->text(s("ID")).isEmpty();
}

// The history follows the current report. Its list is on the editor: while the reports are shown its
// table stays closed with the report's filter, and is read when the editor shows it, so choosing a
// report or searching reads the reports alone.
void Tf_IncidentReport::ReportChange() {
    TableObject* h = DM->TIncidentReport_History;
    // "-" stands for no report here, as in historyOf_ and BtnNewClick.
    const QString id = hasReport() ? DM->TIncidentReport->text(s("ID")) : s("-");
    const bool shown = Panels->currentWidget() == Editor;
    // The same report's history is not read again each time the list's cursor is told.
    if (historyOf_ == id && h->active() == shown)
        return;
    // The open state is set before the filter, so the reselect reads rows only when the editor
    // shows them.
    if (shown)
        h->open();
    else
        h->close();
    // Order and filter are set together through reselect, as ShowReports does for the list.
    h->reselect([h, &id] {
        h->setOrder({Order::number(s("ID"))});
        h->filterBy(Filter::eq(s("HistoryFileID"), id));
    });
    // Recorded only once the filter is in place.
    historyOf_ = id;
    // Bound on first use, whichever path reaches it first.
    if (!Editor->DBGHistory->tableModel())
        Editor->DBGHistory->setTable(h, {{s("HistoryDate"), s("Date")},
                                         {s("HistoryTime"), s("Time")},
                                         {s("HistoryID"), s("User ID")},
                                         {s("HistoryName"), s("User Name")},
                                         {s("HistoryChange"), s("Change")}});
}

// Clears the stored values so the editor starts empty and Save inserts. The history is pointed at
// "-", and historyOf_ is told so that ReportChange does not read it again.
void Tf_IncidentReport::BtnNewClick() {
    mode_ = s("New");
    // 0 means no report to choose again: showList skips its locate after a cancel.
    reportId_ = 0;
    storedType_.clear();
    storedDate_.clear();
    Editor->clear();
    TableObject* h = DM->TIncidentReport_History;
    h->open();
    h->filterBy(Filter::eq(s("HistoryFileID"), s("-")));
    historyOf_ = s("-");
    Panels->setCurrentWidget(Editor);
    Editor->EIRType->setFocus();
}

// Captures the report's ID, type and date before loading the editor. Save finds the row again by
// that ID and compares the type and date to decide which history rows to write.
void Tf_IncidentReport::BtnModifyClick() {
    if (!hasReport()) {
        message("Please select an incident report to modify!");
        return;
    }
    TableObject* r = DM->TIncidentReport;
    mode_ = s("Mod");
    reportId_ = r->integer(s("ID"));
    storedType_ = r->text(s("IRType"));
    storedDate_ = r->text(s("DateOfIncident"));
    Editor->load(*r);
    Panels->setCurrentWidget(Editor);
    // Called after the panel switch, so ReportChange sees the editor shown and opens this report's
    // history.
    ReportChange();
    Editor->EIRType->setFocus();
}

// Asks before removing the current report; afterwards the grid and the history follow whatever row
// the table is left on.
void Tf_IncidentReport::BtnDeleteClick() {
    if (!hasReport()) {
        message("Please select an incident report to delete!");
        return;
    }
    if (services().dialogs->ask(s("Please confirm that you would like delete this Incident Report!")) !=
        Dialogs::Answer::Yes)
        return;
    DM->TIncidentReport->remove();
    DBGReports->followCursor();
    ReportChange();
}

// The checks run in order, and the first empty field stops the save with its message. For example,
// an empty type together with an empty description shows only the type message.
void Tf_IncidentReport::BtnSaveClick() {
    const struct {
        bool empty;
        const char* refusal;
    } checks[] = {
        {Editor->EIRType->text().isEmpty(), "Please select the Incident Report Type."},
        {Editor->EDateOfIncident->text().isEmpty(), "Please selct the date of the incident."},
        {Editor->text(s("TimeOfIncident"))->text().trimmed().isEmpty(),
         "Please enter the aproximate time of the incident."},
        {Editor->EIncidentLocationType->text().isEmpty(), "Please select the incident location."},
        {Editor->EIncidentLocation->text().isEmpty(), "Please select the incident location detail."},
        {Editor->MDescription->toPlainText().trimmed().isEmpty(), "Please enter a description of the incident."},
        {Editor->victim().isEmpty(), "Please select the type of Victim!"},
    };
    for (const auto& c : checks)
        if (c.empty) {
            message(c.refusal);
            return;
        }
    // Read now because showList clears mode_ before the message below is chosen.
    const bool adding = mode_ == u"New";
    // On a failure the editor stays open with what was typed.
    if (!runCommand([this] { Save(); }))
        return;
    showList();
    message(adding ? "Incident Report successfully created!" : "Incident Report successfully modified!");
}

// A new report is stamped with the clock and the user from status panels 1 and 2 and always gets
// one history line. A modified report gets one line for a changed type and one for a changed date.
// For example, changing only the date writes one history row, and changing neither writes none.
void Tf_IncidentReport::Save() {
    TableObject* r = DM->TIncidentReport;
    TableObject* h = DM->TIncidentReport_History;
    const QDateTime now = services().clock->now();
    const QString user = SBStatus->panel(1);
    const QString name = SBStatus->panel(2);
    QStringList changes;
    // The report stored first, its history rows after it, all in one transaction.
    Transaction writes(DM->HotelConnection);
    if (mode_ == u"New") {
        r->insert();
        r->set(s("AddedDate"), dateText(now.date()));
        r->set(s("AddedTime"), timeText(now.time()));
        r->set(s("AddedByID"), user);
        r->set(s("AddedByName"), name);
        changes << s("Added New Incident Report Created ");
    } else {
        // The list's current row may have moved since Modify, so the row is found again by the ID
        // kept then.
        if (!r->locate(s("ID"), reportId_))
            throw DbError(s("The incident report is no longer in the list."));
        if (Editor->EIRType->text() != storedType_)
            changes << s("Modified Report Type From: ") + storedType_ + s(" to: ") + Editor->EIRType->text();
        if (Editor->EDateOfIncident->text() != storedDate_)
            changes << s("Modified Date of Incident From: ") + storedDate_ + s(" to: ") +
                           Editor->EDateOfIncident->text();
        r->edit();
    }
    Editor->write(*r);
    r->post();
    // Read after post, once the row is stored; every history row carries it as HistoryFileID.
    const QString id = r->text(s("ID"));
    h->open();
    for (const QString& change : changes) {
        h->insert();
        h->set(s("HistoryDate"), dateText(now.date()));
        h->set(s("HistoryTime"), timeText(now.time()));
        h->set(s("HistoryID"), user);
        h->set(s("HistoryName"), name);
        h->set(s("HistoryChange"), change);
        h->set(s("HistoryFileID"), id);
        h->post();
    }
    // Reached only when every write above went through without throwing.
    writes.commit();
    // For a new report this replaces 0, so showList chooses the report just created.
    reportId_ = id.toLongLong();
}

void Tf_IncidentReport::BtnSearchClick() {
    // The search panel opens with today's date from the platform clock.
    Search->start(services().clock->today());
}

// The list shows the reports found; when none is, it stays as it was and the panel stays open.
void Tf_IncidentReport::BtnSearchReportsClick() {
    const std::optional<Filter> found = Search->filter();
    // Without a filter, the list and the panel are left as they are.
    if (!found)
        return;
    TableObject* r = DM->TIncidentReport;
    r->filterBy(*found);
    // An empty result reloads the full list, which drops the filter, before telling the user; the
    // search panel stays visible.
    if (r->isEmpty()) {
        ShowReports();
        message("No incident report matches the search!");
        return;
    }
    Search->hide();
    // The grid starts on the first report found, and the history follows it.
    r->first();
    DBGReports->followCursor();
    ReportChange();
}

void Tf_IncidentReport::BtnSearchCancelClick() {
    Search->hide();
    ShowReports();
}

// Keeps reportId_ across ShowReports. After the unfiltered reload, it locates that report even
// past the first page. An ID of 0 (a new report cancelled) leaves the cursor where the reload put
// it.
void Tf_IncidentReport::showList() {
    mode_.clear();
    Panels->setCurrentWidget(GBList);
    const qint64 id = reportId_;
    ShowReports();
    TableObject* r = DM->TIncidentReport;
    if (id <= 0)
        return;
    // The report just saved stays chosen, on whichever page it is.
    if (r->locateReading(id)) {
        DBGReports->followCursor();
        ReportChange();
    }
}

void Tf_IncidentReport::BtnCancelClick() {
    showList();
}

// Each data-module table this window used is closed and stripped of its filter, order and sort, so
// the next window to use them starts plain.
void Tf_IncidentReport::closeEvent(QCloseEvent* event) {
    if (DM) {
        for (TableObject* t : {DM->TIncidentReport, DM->TIncidentReport_History, DM->TIncidentReport_Type,
                               DM->TLostFound_Location_Type, DM->TLostFound_Location}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
            t->setSort({});
        }
    }
    QWidget::closeEvent(event);
}

// Returns null without a data module. It also returns null when the first read fails; in that case
// the window, already shown with the host stood aside, is closed and so deleted.
Tf_IncidentReport* openIncidentReports(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_IncidentReport();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->ShowReports(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
