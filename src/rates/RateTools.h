#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "rates/Workbook.h"

namespace tavolin {

class TDM;
class HotelService;

namespace rates {

// What the rate commands read of a dashboard row. The commands take the rows when they start and
// walk them by ID, so a refresh that re-sorts the dashboard meanwhile makes none skipped or repeated.
struct DashboardRow {
    qint64 id = 0;
    QString hotelCode;
    QString hotelName;
    QString expediaId;
    QString businessDate;
    QString todayRate;
    QString todaySold;
    QString hotelRooms;
    QString todayFirstUpdate;
    QString todayAvailable;
    QString todayOcc;
    QString todayMLOS;
};

// The rows of these IDs, read in one statement, in the order of the IDs; an ID no longer stored is left
// out.
QList<DashboardRow> readDashboardRows(TDM& dm, const QList<qint64>& ids);

// Who runs a command, as the rate-change log records it.
struct RateUser {
    QString id;    // user record id
    QString name;  // login name
};

// Writes columns of a dashboard row: through the dashboard's table object when it holds the row and
// `throughGrid` is set, so the grid shows the new values at once, otherwise in the database alone (a
// command over every row reads the grid again once at its end instead of redrawing it per row). The
// dashboard's current row stays.
void writeDashboardRow(TDM& dm, qint64 id, const QVariantMap& values, bool throughGrid = true);

// The rate-change log's occupancy: sold ÷ rooms × 100 with two decimals; "0.00" when the rooms are
// 0 or either figure is no number.
QString changeOccupancy(const QString& sold, const QString& rooms);

// ---- the download from the hotel-availability service ----

// Downloads the lowest one-adult, one-night rate of properties for today and the six days after.
class RateDownload {
public:
    // Reads the request prefix; throws when the service's address is not set up.
    RateDownload(TDM& dm, RateUser user);

    // Seven requests for the row's property, then its rates stored in one transaction: the seven days
    // of the property's stored week, and, when the row is today's and today's reply held offers, the
    // dashboard row and (for a new rate) the rate-change log. A request that fails stores the days
    // answered before it and raises; a cancelled one stores nothing and raises. An error reply stores
    // nothing for its day, and a property without a service id nothing at all: both are listed in
    // failures().
    void download(const DashboardRow& row);

    // download() of every row, the requests of several properties sent together (as the runner
    // allows): each property is stored as its seven replies are in, in the order
    // they come in. `progressed` counts the properties ended. Returns false when the user cancelled:
    // the properties stored by then stay, the others are not touched.
    bool downloadAll(const QList<DashboardRow>& rows, const std::function<void(int ended, int count)>& progressed);

    // "[BOSHX] " followed by what went wrong, one line per property and reason.
    const QStringList& failures() const { return failures_; }
    // Requests sent.
    int requests() const { return requests_; }
    // Whether dashboard rows are written through the dashboard's grid (see writeDashboardRow).
    bool throughGrid = true;
    // How the requests wait: the window's background runner, which calls work(0 … count - 1), runs
    // what each returns as it ends, tells the properties ended and returns false when cancelled. Without
    // one the requests run here, one property after another.
    using Runner = std::function<bool(int count, const std::function<std::function<void()>(int)>& work,
                                      const std::function<void(int ended, int count)>& progressed)>;
    Runner runner;

private:
    struct Day {
        QDate date;
        bool offers = false;
        QString rate;  // "%.2f"; "0.00" without offers
    };
    // What the service answered for a property's week: asked on a worker thread, stored on the
    // interface thread.
    struct Week {
        QList<Day> days;     // the days answered before a failure, if any
        QStringList errors;  // the service's error replies
        std::optional<QString> failure;
        bool cancelled = false;
        int requests = 0;
    };
    static Week askWeek(HotelService& service, const QString& prefix, const QString& hotelId, const QDate& today);
    void apply(const DashboardRow& row, const Week& week);
    bool run(int count, const std::function<std::function<void()>(int)>& work,
             const std::function<void(int ended, int count)>& progressed);
    void store(const DashboardRow& row, const QList<Day>& days);
    void fail(const DashboardRow& row, const QString& text);

    TDM& dm_;
    RateUser user_;
    QString prefix_;
    QStringList failures_;
    int requests_ = 0;
};

// The message that ends a download: the success text when nothing failed, otherwise the failures.
QString downloadMessage(const QStringList& failures, bool allProperties);

// ---- the load from rate workbooks ----

// Where a user keeps a property's rate workbook on a workstation, as stored.
struct LoadSettings {
    QString fileLocation;
    QString fileName;
    QString fileExt;
    QString tabName;
    QString colJan1;
    QString rowJan1;
    QString rowRate2;
    QString houseRestrictionRow;
    QString useHouseRestriction;
    bool mapped() const { return !fileLocation.isEmpty() && !fileName.isEmpty(); }
    // The workbook's path: the folder as stored, joined with "\" when it is written that way.
    QString path() const;
};

// The settings of a user on a workstation, by property, read in one statement.
QHash<QString, LoadSettings> readLoadSettings(TDM& dm, const QString& userId, const QString& workstationId,
                                              const QString& property = {});

// The column of a day in a rate workbook (column A = 1): the column of January 1 (counted from 0)
// plus the day's number in its year. A week is read from its first day's column on, so one that
// crosses December 31 goes on to the right instead of starting the year again.
int dayColumn(int colJan1, const QDate& day);

// The minimum stay a restriction cell gives: a number as its text, a word or an empty cell "1".
QString restrictionText(const CellValue& cell);

// Loads seven days of rates from the properties' workbooks.
class RateLoad {
public:
    // `spreadsheet` makes the spreadsheet application each property's workbook is read with.
    RateLoad(TDM& dm, RateUser user, QDate firstDay, QHash<QString, LoadSettings> settings,
             std::function<std::unique_ptr<Spreadsheet>()> spreadsheet);

    // Reads the seven days of the row's property, then writes them in one transaction: the dashboard
    // row, the rate-change log when the rate changed after the first update, and the property's seven
    // stored days. A property without a workbook is listed in notLoaded(); a workbook, worksheet,
    // setting or cell that cannot be read raises a WorkbookError naming property, workbook and cell,
    // with nothing of that property written. The workbook is closed on every way out.
    void load(const DashboardRow& row);

    // "[BOSHX] [NYCMT] ": the properties without a workbook.
    const QString& notLoaded() const { return notLoaded_; }
    // Told after every row posted (the dashboard row, then each day).
    std::function<void()> posted;
    // Whether dashboard rows are written through the dashboard's grid (see writeDashboardRow).
    bool throughGrid = true;

private:
    TDM& dm_;
    RateUser user_;
    QDate firstDay_;
    QHash<QString, LoadSettings> settings_;
    std::function<std::unique_ptr<Spreadsheet>()> spreadsheet_;
    QString notLoaded_;
};

// The two messages of ALL PROPERTIES: the list when it is not empty, then the summary.
QStringList loadSummary(const QString& notLoaded);

}  // namespace rates
}  // namespace tavolin
