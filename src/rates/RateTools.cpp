/*
 * Reads and writes the dashboard's property rows and carries out the two rate updates.
 * RateDownload asks the hotel-availability service for seven one-night stays per property and
 * stores the lowest rate of each night. RateLoad reads seven days of rates from the property's
 * mapped workbook. Each stores a property's week in one Transaction: it may write the dashboard
 * row in TRealRevenue and a log row in TRealRevenue_RateChange when the rate changes. It then
 * writes the week into TProperty_Revenue, giving each date the ID of its first stored row, if any.
 * downloadMessage and loadSummary turn what failed into the texts shown.
 */
#include "rates/RateTools.h"

#include "data/DataModule.h"
#include "data/PostAsComputed.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "mail/CurlTransfer.h"
#include "net/HotelService.h"
#include "platform/Services.h"
#include "rates/RateShop.h"

namespace tavolin::rates {

namespace {

using tavolin::forms::s;

// For example, "H1" gives "[H1] "; both failure lines and the not-loaded list start with it.
QString bracketed(const QString& code) {
    return u'[' + code + s("] ");
}

}  // namespace

QList<DashboardRow> readDashboardRows(TDM& dm, const QList<qint64>& ids) {
    // An empty list returns at once, without building a query on an empty set of IDs.
    if (ids.isEmpty())
        return {};
    QVariantList keys;
    for (qint64 id : ids) keys << id;
    TableObject rows(s("QRateRows"), dm.RealConnection);
    rows.setQuery(Select{s("TRealRevenue"),
                         Filter::in(s("ID"), keys),
                         {},
                         -1,
                         0,
                         {s("HotelCode"), s("HotelName"), s("ExpediaID"), s("BusinessDate"), s("TodayRate"),
                          s("TodaySold"), s("HotelRooms"), s("TodayFirstUpdate"), s("TodayAvailable"),
                          s("TodayOcc"), s("TodayMLOS")}});
    rows.open();
    // Rows arrive in database order. The hash lets the result follow the order of ids, dropping an
    // ID with no row and repeating a row whose ID appears twice.
    QHash<qint64, DashboardRow> byId;
    for (rows.first(); !rows.eof(); rows.next()) {
        DashboardRow r;
        r.id = rows.integer(s("ID"));
        r.hotelCode = rows.text(s("HotelCode"));
        r.hotelName = rows.text(s("HotelName"));
        r.expediaId = rows.text(s("ExpediaID"));
        r.businessDate = rows.text(s("BusinessDate"));
        r.todayRate = rows.text(s("TodayRate"));
        r.todaySold = rows.text(s("TodaySold"));
        r.hotelRooms = rows.text(s("HotelRooms"));
        r.todayFirstUpdate = rows.text(s("TodayFirstUpdate"));
        r.todayAvailable = rows.text(s("TodayAvailable"));
        r.todayOcc = rows.text(s("TodayOcc"));
        r.todayMLOS = rows.text(s("TodayMLOS"));
        byId.insert(r.id, r);
    }
    rows.close();
    QList<DashboardRow> ordered;
    for (qint64 id : ids)
        if (const auto found = byId.constFind(id); found != byId.constEnd())
            ordered << *found;
    return ordered;
}

void writeDashboardRow(TDM& dm, qint64 id, const QVariantMap& values, bool throughGrid) {
    TableObject* day = dm.TRealRevenue;
    // Writes through the grid only when it is open and browsing, not editing. Otherwise, or when
    // the ID is not in the grid, the row is updated in the table directly by ID.
    if (throughGrid && day->active() && day->state() == TableObject::State::Browse) {
        // The grid's current ID is remembered so its cursor can be put back after editing another
        // row.
        const QVariant current = day->isEmpty() || day->recNo() < 0 ? QVariant() : day->value(s("ID"));
        if (day->locate(s("ID"), id)) {
            // The values come from the row as this command read it a moment ago, not from the grid.
            const PostAsComputed fresh;
            day->edit();
            for (auto it = values.begin(); it != values.end(); ++it) day->set(it.key(), it.value());
            day->post();
            // Moves back only when a row was current and it was a different one.
            if (current.isValid() && current.toLongLong() != id)
                day->locate(s("ID"), current);
            return;
        }
    }
    updateRows(*dm.RealConnection, s("TRealRevenue"), Filter::eq(s("ID"), id), values);
}

QString changeOccupancy(const QString& sold, const QString& rooms) {
    const auto soldCount = parseInteger(sold);
    const auto roomCount = parseInteger(rooms);
    // Unreadable counts or zero rooms give "0.00" rather than a division by zero.
    if (!soldCount || !roomCount || *roomCount == 0)
        return s("0.00");
    return percentText(*soldCount, *roomCount);
}

namespace {

void logRateChange(TDM& dm, const RateUser& user, const QString& businessDate, const QString& rate,
                   const QString& property, const QString& occupancy, const QString& sold) {
    // Each call opens the log table, adds exactly one row and closes it again.
    TableObject* log = dm.TRealRevenue_RateChange;
    log->open();
    log->insert();
    log->set(s("Time"), timeText(services().clock->now().time()));
    log->set(s("BusinessDate"), businessDate);
    log->set(s("UserID"), user.id);
    log->set(s("UserIDName"), user.name);
    log->set(s("ToRate"), rate);
    log->set(s("PropertyID"), property);
    log->set(s("Occupancy"), occupancy);
    log->set(s("RoomsSold"), sold);
    log->post();
    log->close();
}

// The stored days of a property among these dates: the first row of each date, by its ID.
struct StoredDay {
    qint64 id = 0;
    QString mlos;
};
// Keyed by date text; a date with no stored row is absent from the result.
QHash<QString, StoredDay> storedDays(TDM& dm, const QString& property, const QStringList& dates) {
    QVariantList keys;
    for (const QString& d : dates) keys << d;
    TableObject week(s("QRateWeek"), dm.RealConnection);
    // Unsorted, so the database seeks the week on its property-and-day index: sorted by ID, SQLite
    // walks every stored day of the property instead. The first row of a date is picked here.
    week.setQuery(Select{s("TProperty_Revenue"),
                         Filter::eq(s("PropertyID"), property) && Filter::in(s("BusinessDate"), keys),
                         {},
                         -1,
                         0,
                         {s("BusinessDate"), s("MLOS")}});
    week.open();
    QHash<QString, StoredDay> stored;
    for (week.first(); !week.eof(); week.next()) {
        const qint64 id = week.integer(s("ID"));
        StoredDay& day = stored[week.text(s("BusinessDate"))];
        // Keeps the lowest ID of a date, because rows come unsorted; for example, IDs 9 then 4 on
        // one date keep 4 and its MLOS.
        if (day.id == 0 || id < day.id)
            day = {id, week.text(s("MLOS"))};
    }
    week.close();
    return stored;
}

}  // namespace

// ---- download ----

RateDownload::RateDownload(TDM& dm, RateUser user) : dm_(dm), user_(std::move(user)) {
    // Only the first settings row counts. An empty table or an empty path throws, so no download
    // object exists without a service address.
    TableObject* settings = dm_.TExpedia;
    settings->open();
    settings->first();
    prefix_ = settings->isEmpty() ? QString() : settings->text(s("RoomAvailabilityPath"));
    settings->close();
    if (prefix_.isEmpty())
        throw HotelServiceError(s("The address of the hotel-availability service is not set up."));
}

void RateDownload::fail(const DashboardRow& row, const QString& text) {
    const QString line = bracketed(row.hotelCode) + text;
    // A line already listed is not added again, for example the same error on several days of one
    // property.
    if (!failures_.contains(line))
        failures_ << line;
}

// Asks seven one-night stays for one adult, starting today, using only its arguments. A day with
// an error reply is recorded as an error, not as a day. A day with no offers gets "0.00" and
// offers false. A service exception ends the week early, keeps its text and records whether a
// cancel was requested.
RateDownload::Week RateDownload::askWeek(HotelService& service, const QString& prefix, const QString& hotelId,
                                         const QDate& today) {
    Week week;
    try {
        for (int i = 0; i < 7; ++i) {
            AvailabilityRequest request;
            request.hotelId = hotelId;
            request.arrival = today.addDays(i);
            request.departure = today.addDays(i + 1);
            request.adults = s("1");
            // Counted before the fetch, so a request that throws is counted too.
            ++week.requests;
            const HotelReply reply = service.fetch(availabilityRequest(prefix, request));
            // An error reply may carry offers of its own: they are not this hotel's rates.
            if (reply.isError) {
                week.errors << reply.errorText();
                continue;
            }
            const std::optional<Money> lowest = rateshop::lowestRate(reply.offers);
            week.days << Day{request.arrival, lowest.has_value(), lowest ? lowest->twoDecimals() : s("0.00")};
        }
    } catch (const HotelServiceError& e) {
        week.failure = e.text();
        week.cancelled = CallCancel::requested();
    }
    return week;
}

void RateDownload::apply(const DashboardRow& row, const Week& week) {
    // Requests and errors count even for a cancelled week.
    requests_ += week.requests;
    for (const QString& error : week.errors) fail(row, error);
    // A cancelled property keeps nothing of what was answered before the cancel.
    if (!week.cancelled)
        store(row, week.days);
    // Thrown only after the answered days are stored (when not cancelled), so a failing property
    // keeps what it got and the run stops.
    if (week.failure)
        throw HotelServiceError(*week.failure);
}

void RateDownload::download(const DashboardRow& row) {
    if (row.expediaId.trimmed().isEmpty()) {
        fail(row, s("The property has no EXPEDIA ID."));
        return;
    }
    // Runs the row as a one-property run; false means it was cancelled.
    if (!downloadAll({row}, {}))
        throw HotelServiceError(s("The download was cancelled: the property keeps its rates."));
}

bool RateDownload::run(int count, const std::function<std::function<void()>(int)>& work,
                       const std::function<void(int ended, int count)>& progressed) {
    // With a runner set, scheduling and progress are left entirely to it. Otherwise each unit runs
    // here in order: work(i) asks the week and returns the step that applies it, which runs at
    // once. progressed sees (i, count) before each unit and (count, count) at the end, and the run
    // always reports success.
    if (runner)
        return runner(count, work, progressed);
    for (int i = 0; i < count; ++i) {
        if (progressed)
            progressed(i, count);
        if (const std::function<void()> then = work(i))
            then();
    }
    if (progressed)
        progressed(count, count);
    return true;
}

bool RateDownload::downloadAll(const QList<DashboardRow>& rows,
                               const std::function<void(int ended, int count)>& progressed) {
    HotelService& service = *services().hotelService;
    const QDate today = services().clock->today();
    // today and the prefix are taken once, so every property asks the same seven dates of the same
    // address.
    const QString prefix = prefix_;
    return run(
        int(rows.size()),
        [&](int i) -> std::function<void()> {
            const DashboardRow& row = rows.at(i);
            if (row.expediaId.trimmed().isEmpty())
                return [this, row] { fail(row, s("The property has no EXPEDIA ID.")); };
            // askWeek runs when the work is called. The returned step applies the week, and only
            // it touches the failures and the database.
            return [this, row, week = askWeek(service, prefix, row.expediaId, today)] { apply(row, week); };
        },
        progressed);
}

void RateDownload::store(const DashboardRow& row, const QList<Day>& days) {
    // A week with no answered day writes nothing, not even the dashboard row.
    if (days.isEmpty())
        return;
    const QDate today = services().clock->today();
    QStringList dates;
    for (const Day& d : days) dates << dateText(d.date);

    Transaction writes(dm_.RealConnection);
    // Today's rate goes into the dashboard row only when the row is today's: a past day keeps its rate.
    if (days.first().date == today && days.first().offers && row.businessDate == dateText(today)) {
        const QString rate = days.first().rate;
        // A log row is written only when the rate text differs from the row's stored rate;
        // occupancy comes from sold and rooms.
        if (rate != row.todayRate)
            logRateChange(dm_, user_, dateText(today), rate, row.hotelCode,
                          changeOccupancy(row.todaySold, row.hotelRooms), row.todaySold);
        writeDashboardRow(dm_, row.id,
                          {{s("TodayRate"), rate}, {s("TodayMLOS"), s("1")}, {s("isExpediaRate"), s("True")}},
                          throughGrid);
    }
    const QHash<QString, StoredDay> stored = storedDays(dm_, row.hotelCode, dates);
    QList<QVariantMap> rows;
    for (int i = 0; i < days.size(); ++i) {
        const auto found = stored.constFind(dates[i]);
        // dates and days share indexes, since dates was built from days. The ID is null for a date
        // with no stored row.
        rows << QVariantMap{{s("ID"), found == stored.constEnd() ? QVariant() : QVariant(found->id)},
                            {s("PropertyID"), row.hotelCode},
                            {s("BusinessDate"), dates[i]},
                            {s("OTARate"), days[i].rate},
                            {s("isExpediaRate"), s("True")}};
    }
    writeRows(*dm_.RealConnection, *dm_.TProperty_Revenue->table(), rows, OnConflict::Update);
    writes.commit();
}

QString downloadMessage(const QStringList& failures, bool allProperties) {
    if (failures.isEmpty())
        return allProperties ? s("Rates for ALL properties successfully downloaded!")
                             : s("Rate for selected property successfully downloaded!");
    // Failures are joined with CRLF, one property line each.
    return s("The rates of these properties were not downloaded:\r\n") + failures.join(s("\r\n"));
}

// ---- load ----

QString LoadSettings::path() const {
    // Any backslash in the folder picks backslash as the separator. For example, "C:\Rates\",
    // "Inn" and "xlsx" give "C:\Rates\Inn.xlsx" with no doubled separator.
    const QChar separator = fileLocation.contains(u'\\') ? u'\\' : u'/';
    QString folder = fileLocation;
    if (folder.endsWith(separator))
        folder.chop(1);
    return folder + separator + fileName + u'.' + fileExt;
}

QHash<QString, LoadSettings> readLoadSettings(TDM& dm, const QString& userId, const QString& workstationId,
                                              const QString& property) {
    Filter where = Filter::eq(s("UserID"), userId) && Filter::eq(s("ComputerID"), workstationId);
    // Without a property, the settings of every property for this user and workstation are read.
    if (!property.isEmpty())
        where = Filter::eq(s("UserID"), userId) && Filter::eq(s("Property"), property) &&
                Filter::eq(s("ComputerID"), workstationId);
    TableObject rows(s("QRateSettings"), dm.TavolinConnection);
    // Sorted by ID so that, for a property with several rows, the lowest ID wins and later rows
    // are skipped.
    rows.setQuery(Select{s("TUserRevenueFilesLocation"), where, {Order::asc(s("ID"))}});
    rows.open();
    QHash<QString, LoadSettings> settings;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString key = rows.text(s("Property"));
        if (settings.contains(key))
            continue;
        LoadSettings l;
        l.fileLocation = rows.text(s("FileLocation"));
        l.fileName = rows.text(s("FileName"));
        l.fileExt = rows.text(s("FileExt"));
        l.tabName = rows.text(s("TabName"));
        l.colJan1 = rows.text(s("ColJan1"));
        l.rowJan1 = rows.text(s("RowJan1"));
        l.rowRate2 = rows.text(s("RowRate2"));
        l.houseRestrictionRow = rows.text(s("HouseRestrictionRow"));
        l.useHouseRestriction = rows.text(s("UseHouseRestriction"));
        settings.insert(key, l);
    }
    rows.close();
    return settings;
}

int dayColumn(int colJan1, const QDate& day) {
    // dayOfYear is 1 for January 1, so that day is column colJan1 + 1; for example, colJan1 4 puts
    // February 1 (day 32) in column 36.
    return colJan1 + day.dayOfYear();
}

QString restrictionText(const CellValue& cell) {
    // A numeric cell gives its shortest number text; any other cell, including an empty one, means
    // "1".
    if (cell.type == CellValue::Type::Number)
        return shortestForm(cell.number);
    return s("1");
}

RateLoad::RateLoad(TDM& dm, RateUser user, QDate firstDay, QHash<QString, LoadSettings> settings,
                   std::function<std::unique_ptr<Spreadsheet>()> spreadsheet)
    : dm_(dm),
      user_(std::move(user)),
      firstDay_(firstDay),
      settings_(std::move(settings)),
      spreadsheet_(std::move(spreadsheet)) {}

namespace {

// Quits the spreadsheet application on every way out, as the load leaves it.
struct ClosesWorkbook {
    Spreadsheet& sheet;
    // Every step's exception is swallowed, since a destructor must not throw while another
    // exception is leaving.
    ~ClosesWorkbook() {
        try {
            sheet.markSaved();
            sheet.setDisplayAlerts(false);
            sheet.quit();
        } catch (...) {
            // Closing never hides the error that ended the load.
        }
    }
};

}  // namespace

void RateLoad::load(const DashboardRow& row) {
    const LoadSettings settings = settings_.value(row.hotelCode);
    // An unmapped property adds "[code] " to the not-loaded text and writes nothing.
    if (!settings.mapped()) {
        notLoaded_ += bracketed(row.hotelCode);
        return;
    }
    const QString path = settings.path();
    const auto failed = [&](const QString& text) {
        return WorkbookError(s("The rates of [%1] %2 were not loaded from \"%3\": %4")
                                 .arg(row.hotelCode, row.hotelName, path, text));
    };
    const bool restricted = settings.useHouseRestriction == u"True";
    // A stored setting that is no number stops the load before the workbook is opened.
    const auto number = [&](const QString& text, const char* name, qint64 least) {
        const auto n = parseInteger(text.trimmed());
        if (!n || *n < least || *n > MaxRows)
            throw failed(s("the setting %1 is \"%2\", not a whole number of %3 or more.")
                             .arg(s(name), text, QString::number(least)));
        return int(*n);
    };
    const int colJan1 = number(settings.colJan1, "Column Jan 1", 0);
    const int rateRow = number(settings.rowRate2, "Row Rate", 1);
    const int sellingRow = number(settings.rowJan1, "Row Jan 1", 1);
    // The restriction row is checked only when restrictions are used, so a blank one is accepted
    // otherwise.
    const int restrictionRow = restricted ? number(settings.houseRestrictionRow, "House Restriction Row", 1) : 0;

    QStringList rates, selling, restriction;
    {
        // A new spreadsheet for each load. ClosesWorkbook is declared after it, so it quits the
        // application before the pointer destroys the object.
        std::unique_ptr<Spreadsheet> sheet = spreadsheet_();
        const ClosesWorkbook closes{*sheet};
        try {
            sheet->start();
            sheet->openWorkbook(path);
            sheet->selectWorksheet(settings.tabName);
            for (int k = 0; k < 7; ++k) {
                // The week runs on to the right of the first day's column, past December 31 too.
                const int column = dayColumn(colJan1, firstDay_) + k;
                rates << rateText(*sheet, rateRow, column);
                selling << rateText(*sheet, sellingRow, column);
                if (restricted)
                    restriction << restrictionText(sheet->value(restrictionRow, column));
            }
        } catch (const WorkbookError& e) {
            throw failed(e.text());
        }
    }

    // The week starts at the dashboard's date given at construction, not at the clock's today.
    const QDate today = firstDay_;
    QStringList dates;
    for (int k = 0; k < 7; ++k) dates << dateText(today.addDays(k));
    // With restrictions on, the workbook gives MLOS; otherwise the stored value is kept, or "1"
    // when none is stored.
    const auto mlos = [&](int k, const QString& stored) {
        if (restricted)
            return restriction[k];
        return stored.isEmpty() ? s("1") : stored;
    };

    Transaction writes(dm_.RealConnection);
    // Logged only while today's first update is still "No" and the rate really changes.
    if (row.todayFirstUpdate == u"No" && row.todayRate != rates[0])
        logRateChange(dm_, user_, dates[0], rates[0], row.hotelCode, row.todayOcc, row.todaySold);
    const auto available = parseInteger(row.todayAvailable);
    // The walk rate is "N/A" unless the available count parses and is at least 1.
    const QString walkRate = !available || *available < 1 ? s("N/A") : rates[0];
    writeDashboardRow(dm_, row.id,
                      {{s("TodayRate"), rates[0]}, {s("TodayMLOS"), mlos(0, row.todayMLOS)}, {s("TodayWalkRate"), walkRate}},
                      throughGrid);
    // One progress step once the dashboard row is written.
    if (posted)
        posted();
    const QHash<QString, StoredDay> stored = storedDays(dm_, row.hotelCode, dates);
    QList<QVariantMap> days;
    for (int k = 0; k < 7; ++k) {
        const auto found = stored.constFind(dates[k]);
        QVariantMap day{{s("ID"), found == stored.constEnd() ? QVariant() : QVariant(found->id)},
                        {s("BusinessDate"), dates[k]},
                        {s("PropertyID"), row.hotelCode},
                        {s("SellingRate"), selling[k]},
                        {s("OTARate"), rates[k]},
                        {s("MLOS"), mlos(k, found == stored.constEnd() ? QString() : found->mlos)}};
        days << day;
    }
    // The first day keeps the walk rate; the others keep theirs (every row names the same columns, so
    // the first day is written on its own).
    QVariantMap first = days.takeFirst();
    first.insert(s("WalkRate"), walkRate);
    writeRows(*dm_.RealConnection, *dm_.TProperty_Revenue->table(), {first}, OnConflict::Update);
    writeRows(*dm_.RealConnection, *dm_.TProperty_Revenue->table(), days, OnConflict::Update);
    writes.commit();
    // Seven more steps after the commit, making eight per property as the commands expect.
    if (posted)
        for (int k = 0; k < 7; ++k) posted();
}

QStringList loadSummary(const QString& notLoaded) {
    if (notLoaded.isEmpty())
        return {s("All properties successfully Updated!")};
    const QString crlf = s("\r\n");
    // Two messages: a short list, then a longer text. For example, notLoaded "[A] [B] " appears at
    // the end of both.
    return {s("The following properties were not updated: ") + notLoaded,
            s("All properties UPDATED.") + crlf + s(" ") + crlf +
                s("The following properties were not able to be updated. File(s) not mapped!") + crlf + s(" ") +
                crlf + notLoaded};
}

}  // namespace tavolin::rates
