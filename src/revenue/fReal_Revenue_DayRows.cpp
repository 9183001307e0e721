// The dashboard's creation of a day's rows, one per active property, and the copy of their pictures.
#include "revenue/fReal_Revenue.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/ProgressSteps.h"
#include "host/LoginState.h"
#include "platform/Services.h"
#include "revenue/ClosesOnExit.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// The central database as the corporate connection names it, when one statement can read both: the
// same MariaDB server and user. Empty when they are apart (or embedded).
QString centralSeenFromCorporate(const TDM& dm) {
    const Connection& central = *dm.TavolinConnection;
    const Connection& corporate = *dm.RealConnection;
    if (corporate.engine() != Engine::MariaDB || central.server() != corporate.server() ||
        central.userName() != corporate.userName())
        return {};
    return central.database();
}

// The licences that get a row each day, as the company's properties are selected everywhere.
Filter dayLicences(const QString& company) {
    return Filter::eq(s("ManagementCompanyID"), company) && Filter::eq(s("HotelEntry"), s("YES")) &&
           Filter::eq(s("Status"), s("Active"));
}

// A piece of the picture copy holds about this many bytes of pictures: each piece is a write set a
// cluster certifies and sends to every node quickly (a company's day in one is a hundred MB and more).
constexpr qint64 PictureBytesPerPiece = 2 * 1024 * 1024;

// Copies the licences' pictures into the day's rows that have none yet, on the server, so they never
// cross the link: the rows' sizes are read first, then the rows are given their pictures a piece of
// consecutive rows at a time, each piece committed on its own. Running it again (or a piece again)
// changes nothing: a row once given its pictures is left alone.
void copyPicturesOnServer(Connection& corporate, const QString& centralDatabase, const QString& businessDate,
                          const QString& company) {
    const Dialect& d = corporate.dialect();
    const TableDef* licences = Catalogue::instance().table(Database::Central, s("TLicenses"));
    const SqlFragment where = dayLicences(company).render(d, *licences, s("l"));
    const QString rowsJoined = QStringLiteral("%1 r JOIN %2.%3 l ON l.%4 = r.%5")
                                   .arg(d.quote(s("TRealRevenue")), d.quote(centralDatabase), d.quote(s("TLicenses")),
                                        d.quote(s("HotelID")), d.quote(s("HotelCode")));
    const QString condition = QStringLiteral(" WHERE r.%1 = ? AND r.%2 IS NULL AND r.%3 IS NULL AND %4")
                                  .arg(d.quote(s("BusinessDate")), d.quote(s("HotelPic")), d.quote(s("PicTest")), where.sql);
    QVariantList binds{businessDate};
    binds << where.binds;

    // The pieces, as ranges of row IDs.
    QList<std::pair<qint64, qint64>> pieces;
    {
        SqlFragment sizes{QStringLiteral("SELECT r.%1, COALESCE(LENGTH(l.%2), 0) + COALESCE(LENGTH(l.%3), 0) FROM %4 "
                                         "%5 ORDER BY r.%1")
                              .arg(d.quote(s("ID")), d.quote(s("HotelPic")), d.quote(s("HotelPicSnapshot")), rowsJoined,
                                   condition),
                          binds};
        QSqlQuery& q = corporate.run(sizes);
        qint64 bytes = 0;
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const qint64 size = q.value(1).toLongLong();
            if (pieces.isEmpty() || (bytes > 0 && bytes + size > PictureBytesPerPiece)) {
                pieces.append({id, id});
                bytes = 0;
            }
            pieces.last().second = id;
            bytes += size;
        }
        q.finish();
    }
    for (const auto& [first, last] : pieces) {
        SqlFragment piece{QStringLiteral("UPDATE %1 SET r.%2 = l.%2, r.%3 = l.%4%5 AND r.%6 BETWEEN ? AND ?")
                              .arg(rowsJoined, d.quote(s("HotelPic")), d.quote(s("PicTest")),
                                   d.quote(s("HotelPicSnapshot")), condition, d.quote(s("ID"))),
                          binds};
        piece.binds << first << last;
        corporate.run(piece).finish();
    }
}

// The licence columns a day's rows are made of, in the order DayLicence holds them.
enum class LicenceColumn {
    HotelID, HotelAddress1, HotelAddress2, HotelPhone, HotelWebpage, HotelRooms, Threshold,
    HotelName, Region, HotelCity, HotelState, HotelFax, ExpediaID, Count
};

const QStringList& licenceColumns() {
    static const QStringList columns{s("HotelID"),      s("HotelAddress1"), s("HotelAddress2"), s("HotelPhone"),
                                     s("HotelWebpage"), s("HotelRooms"),    s("Threshold"),     s("HotelName"),
                                     s("Region"),       s("HotelCity"),     s("HotelState"),    s("HotelFax"),
                                     s("ExpediaID")};
    return columns;
}

// A licence that gets a row of the day, with today's stored rate and minimum stay of its property.
struct DayLicence {
    std::array<QString, size_t(LicenceColumn::Count)> texts;
    QByteArray picture;
    QByteArray snapshot;
    QString sellingRate;
    QString mlos;
};

// The licences (with their pictures) and the stored rates read one after the other: the central and
// corporate databases are apart, or embedded. The first stored row of a property counts.
std::vector<DayLicence> readDayLicences(TDM& dm, const QString& company, const QString& today) {
    std::vector<DayLicence> out;
    {
        TableObject licences(s("QDayLicenses"), dm.TavolinConnection);
        licences.setQuery(Select{s("TLicenses"), dayLicences(company), {}});
        licences.open();
        out.reserve(size_t(licences.recordCount()));
        for (licences.first(); !licences.eof(); licences.next()) {
            DayLicence l;
            for (int c = 0; c < int(LicenceColumn::Count); ++c)
                l.texts[size_t(c)] = licences.text(licenceColumns()[c]);
            l.picture = licences.bytes(s("HotelPic"));
            l.snapshot = licences.bytes(s("HotelPicSnapshot"));
            out.push_back(std::move(l));
        }
    }
    struct Stored {
        QString sellingRate;
        QString mlos;
    };
    QHash<QString, Stored> stored;
    TableObject* week = dm.TProperty_Revenue;
    const ClosesOnExit closeWeek{week};
    week->open();
    week->filterBy(Filter::eq(s("BusinessDate"), today));
    for (week->first(); !week->eof(); week->next()) {
        const QString id = week->text(s("PropertyID"));
        if (!stored.contains(id))
            stored.insert(id, {week->text(s("SellingRate")), week->text(s("MLOS"))});
    }
    for (DayLicence& l : out) {
        const auto found = stored.constFind(l.texts[size_t(LicenceColumn::HotelID)]);
        if (found != stored.constEnd()) {
            l.sellingRate = found->sellingRate;
            l.mlos = found->mlos;
        }
    }
    return out;
}

// The licences without their pictures and each property's first stored row of today, in one statement
// on the corporate connection, which sees the central database on the same server.
std::vector<DayLicence> readDayLicencesWithRates(Connection& corporate, const QString& centralDatabase,
                                                 const QString& company, const QString& today) {
    const Dialect& d = corporate.dialect();
    const TableDef* licences = Catalogue::instance().table(Database::Central, s("TLicenses"));
    const TableDef* week = Catalogue::instance().table(Database::Corporate, s("TProperty_Revenue"));
    const SqlFragment where = dayLicences(company).render(d, *licences, s("l"));
    QStringList columns;
    std::vector<ColumnType> types;
    for (const QString& c : licenceColumns()) {
        columns << s("l.") + d.quote(c);
        types.push_back(licences->columns[size_t(licences->columnIndex(c))].type);
    }
    for (const char* c : {"SellingRate", "MLOS"}) {
        columns << s("p.") + d.quote(s(c));
        types.push_back(week->columns[size_t(week->columnIndex(s(c)))].type);
    }
    SqlFragment statement;
    statement.sql = QStringLiteral("SELECT %1 FROM %2.%3 l LEFT JOIN %4 p ON p.%5 = (SELECT MIN(q.%5) FROM %4 q "
                                   "WHERE q.%6 = l.%7 AND q.%8 = ?) WHERE %9")
                        .arg(columns.join(s(", ")), d.quote(centralDatabase), d.quote(s("TLicenses")),
                             d.quote(s("TProperty_Revenue")), d.quote(s("ID")), d.quote(s("PropertyID")),
                             d.quote(s("HotelID")), d.quote(s("BusinessDate")), where.sql);
    statement.binds << today << where.binds;
    QSqlQuery& q = corporate.run(statement);
    const auto text = [&](int i) { return displayText(d.fromStored(types[size_t(i)], q.value(i))); };
    std::vector<DayLicence> out;
    const int count = int(LicenceColumn::Count);
    while (q.next()) {
        DayLicence l;
        for (int c = 0; c < count; ++c) l.texts[size_t(c)] = text(c);
        l.sellingRate = text(count);
        l.mlos = text(count + 1);
        out.push_back(std::move(l));
    }
    q.finish();
    return out;
}

// The days whose rows this workstation has seen given their pictures, by corporate database and date.
QSet<QString>& daysWithPictures() {
    static QSet<QString> days;
    return days;
}
}  // namespace

void Tf_Real_Revenue::createDayRows(QProgressBar* progress) {
    const QString today = dateText(services().clock->today());
    const QDateTime now = services().clock->now();
    const QString businessDate = dateText(date());

    // Where the server can copy the pictures itself, the licences are read without them, and with
    // today's stored rates in the same statement.
    const QString centralDatabase = centralSeenFromCorporate(dm_);
    const QString company = login().UserManagementCompanyID;
    const std::vector<DayLicence> licences = centralDatabase.isEmpty()
                                                 ? readDayLicences(dm_, company, today)
                                                 : readDayLicencesWithRates(*dm_.RealConnection, centralDatabase,
                                                                            company, today);

    // Every property's row, built in memory and written a batch at a time: values in the order of the
    // columns named once (a map of names per row cost more than the rest of the opening's own work).
    static const QStringList columns{
        s("DateUpdate"),    s("TimeUpdate"),    s("BusinessDate"),   s("UpdatedByID"),      s("UpdatedByUserID"),
        s("HotelLastStatus"), s("HotelCode"),   s("HotelAddress"),   s("HotelTel"),         s("HotelWeb"),
        s("HotelRooms"),    s("Threshold"),     s("TodayAvailable"), s("TodayAcceptWalk"),  s("TodayOcc"),
        s("TodayWalkRate"), s("TodayFirstUpdate"), s("TodayRate"),   s("TodayMLOS"),        s("HotelName"),
        s("Region"),        s("HotelCity"),     s("HotelState"),     s("HotelFax"),         s("ExpediaID"),
        s("TodaySold"),     s("TodayArr"),      s("TodayDep"),       s("TodayNGTD"),        s("TodayOOO"),
        s("TodayDbl"),      s("TodayComp"),     s("TodayAward"),     s("TodayKings"),       s("PickUp")};
    static const QStringList withPictures = columns + QStringList{s("HotelPic"), s("PicTest")};
    const bool pictures = centralDatabase.isEmpty();
    const QString zero = s("0");
    const QString time = timeText(now.time());
    const QString system = s("SYS"), systemUser = s("SYSTEM"), yes = s("Yes"), no = s("No"), noRate = s("N/A"),
                  noOccupancy = s("0.00"), between = s(" - ");
    QList<QVariantList> rows;
    rows.reserve(qsizetype(licences.size()));
    for (const DayLicence& licence : licences) {
        const auto text = [&](LicenceColumn c) { return licence.texts[size_t(c)]; };
        QVariantList& row = rows.emplace_back();
        row.reserve(withPictures.size());
        row << today << time << businessDate << system << systemUser << yes << text(LicenceColumn::HotelID)
            << text(LicenceColumn::HotelAddress1) + between + text(LicenceColumn::HotelAddress2)
            << text(LicenceColumn::HotelPhone) << text(LicenceColumn::HotelWebpage)
            << qlonglong(parseInteger(text(LicenceColumn::HotelRooms)).value_or(0))
            << qlonglong(parseInteger(text(LicenceColumn::Threshold)).value_or(0)) << qlonglong(0) << no
            << noOccupancy << noRate << yes << (licence.sellingRate.isEmpty() ? noRate : licence.sellingRate)
            << licence.mlos << text(LicenceColumn::HotelName) << text(LicenceColumn::Region)
            << text(LicenceColumn::HotelCity) << text(LicenceColumn::HotelState) << text(LicenceColumn::HotelFax)
            << text(LicenceColumn::ExpediaID);
        // TodaySold, TodayArr, TodayDep, TodayNGTD, TodayOOO, TodayDbl, TodayComp, TodayAward, TodayKings, PickUp
        for (int i = 0; i < 10; ++i) row << zero;
        if (pictures)
            row << licence.picture << licence.snapshot;
    }

    startProgress(progress, int(rows.size()));
    TableObject* t = dm_.TRealRevenue;
    // A row whose property already has its row of that day (another workstation was first) is
    // skipped by the database, so each exists once. The rows go all or none; a day that fits in one
    // statement needs no transaction around it (two round trips fewer).
    writeRows(*dm_.RealConnection, *t->table(), pictures ? withPictures : columns, rows, OnConflict::Skip, [&](int done) {
        showProgress(progress, done);
    });
    // What is there now, whoever wrote it: another workstation may have created the day first.
    t->refresh();
    t->first();
}

void Tf_Real_Revenue::fillDayPictures() {
    if (centralSeenFromCorporate(dm_).isEmpty() || pictures_)
        return;
    picturesDue_ = true;
    // A window already on screen is not painted again just for this.
    if (isVisible())
        QTimer::singleShot(0, this, [this] { startDayPictures(); });
}

void Tf_Real_Revenue::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Once the window is drawn, the pictures' copy begins (after this pass of painting).
    if (picturesDue_)
        QTimer::singleShot(0, this, [this] { startDayPictures(); });
}

void Tf_Real_Revenue::startDayPictures() {
    if (!picturesDue_)
        return;
    picturesDue_ = false;
    const QString centralDatabase = centralSeenFromCorporate(dm_);
    if (centralDatabase.isEmpty() || pictures_)
        return;
    const Connection& corporate = *dm_.RealConnection;
    const QString businessDate = dateText(date());
    const QString company = login().UserManagementCompanyID;
    const QString day = QStringList{corporate.server(), corporate.database(), company, businessDate}.join(u'|');
    // Rows this opening created always get theirs; a day seen complete is not asked about again.
    if (!createdDay_ && daysWithPictures().contains(day))
        return;
    const DeploymentSettings settings = corporate.settings();
    const QString server = corporate.server();
    const QString user = corporate.userName();
    const QString database = corporate.database();
    auto written = std::make_shared<std::atomic_bool>(false);
    QThread* worker = QThread::create([=] {
        try {
            Connection own(s("DayPictures"), Database::Corporate, settings);
            own.setServer(server);
            own.setUserName(user);
            own.setDatabase(database);
            copyPicturesOnServer(own, centralDatabase, businessDate, company);
            *written = true;
        } catch (...) {
            // The rows keep no pictures for now; the next opening of the day asks again.
        }
    });
    connect(worker, &QThread::finished, QCoreApplication::instance(), [worker, written, day] {
        if (*written)
            daysWithPictures().insert(day);
        worker->deleteLater();
    });
    pictures_ = worker;
    worker->start(QThread::LowPriority);
}

void Tf_Real_Revenue::waitForDayPictures() {
    startDayPictures();
    if (pictures_)
        pictures_->wait();
}

}  // namespace tavolin
