#include <QDir>
#include <filesystem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "../revenue/RevenueFixture.h"
#include "data/RowWriter.h"
#include "rates/RateTools.h"
#include "rates/Workbook.h"
#include "rates/fRevenue_Load_Rates.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const QString Fixtures = QStringLiteral(TAVOLIN_WORKBOOK_FIXTURES);

// Cells of a worksheet: (row, column) → a number or a text.
using Cells = QMap<QPair<int, int>, QVariant>;

// Writes a workbook of one worksheet laid out as rate workbooks are, in the format a spreadsheet
// program saves: a zip package of XML parts (texts inline, numbers as values).
QString writeWorkbook(const QString& path, const QString& sheet, const Cells& cells) {
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray data;
    int row = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (it.key().first != row) {
            if (row)
                data += "</row>";
            row = it.key().first;
            data += "<row r=\"" + QByteArray::number(row) + "\">";
        }
        const QByteArray ref = cellName(it.key().first, it.key().second).toLatin1();
        if (it.value().typeId() == QMetaType::QString)
            data += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + it.value().toString().toHtmlEscaped().toUtf8() +
                    "</t></is></c>";
        else
            data += "<c r=\"" + ref + "\"><v>" + QByteArray::number(it.value().toDouble(), 'g', 17) + "</v></c>";
    }
    if (row)
        data += "</row>";
    const QList<QPair<QString, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + main + " xmlns:r=\"" + rel + "\"><sheets><sheet name=\"" +
                                sheet.toHtmlEscaped().toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + main + "><sheetData>" + data + "</sheetData></worksheet>"},
    };
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& part : parts) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first)));
        file.write(part.second);
        file.close();
    }
    zip.close();
    return path;
}

// Seven days of a week from a column on: rates in row 2, selling rates in row 3, restrictions in row 4.
Cells week(int firstColumn, double rate, double selling, const QList<QVariant>& restrictions = {}) {
    Cells cells{{{1, 1}, QStringLiteral("Day")}, {{2, 1}, QStringLiteral("Rate")}, {{3, 1}, QStringLiteral("Sell")}};
    for (int k = 0; k < 7; ++k) {
        cells.insert({2, firstColumn + k}, rate + k);
        cells.insert({3, firstColumn + k}, selling + k);
        if (k < restrictions.size() && restrictions[k].isValid())
            cells.insert({4, firstColumn + k}, restrictions[k]);
    }
    return cells;
}

// The dashboard of 06/30/2015 (Boston, New York and Chicago), and a folder for workbooks.
class RateLoadTest : public RevenueTest {
protected:
    void SetUp() override {
        RevenueTest::SetUp();
        db().addProperty("CHIPL", "Lakeside Chicago", 1, {{"ManagementCompanyID", "QHG"}, {"HotelRooms", "40"}});
        ASSERT_TRUE(folder.isValid());
    }
    void openOn(const QDate& day) {
        services.clock.set(QDateTime(day, QTime(9, 5, 7)));
        ASSERT_TRUE(open());
        const QString date = dateText(day);
        updateRows(*dashboard->dm().RealConnection, "TRealRevenue",
                   Filter::eq("HotelCode", "BOSHX") && Filter::eq("BusinessDate", date),
                   {{"TodaySold", "57"}, {"TodayOcc", "57.00"}, {"TodayAvailable", 43}, {"TodayRate", "95.00"},
                    {"TodayFirstUpdate", "No"}});
        updateRows(*dashboard->dm().RealConnection, "TRealRevenue",
                   Filter::eq("HotelCode", "NYCMT") && Filter::eq("BusinessDate", date), {{"TodayOcc", "10.00"}});
        dashboard->UpdateGrid();
    }
    // Stores the user's settings of a property on a workstation (this one by default).
    void map(const QString& code, const QVariantMap& values, const QString& computer = "FRONT11A2B-3C4D") {
        QVariantMap row{{"UserID", QString::number(userId)}, {"Property", code}, {"ComputerID", computer},
                        {"FileLocation", folder.path()}, {"FileExt", "xlsx"}, {"TabName", "Rates 2015"},
                        {"ColJan1", "1"}, {"RowJan1", "3"}, {"RowRate2", "2"}, {"HouseRestrictionRow", "4"},
                        {"UseHouseRestriction", "True"}};
        for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
        db().insert(Database::Central, "TUserRevenueFilesLocation", row);
    }
    Tf_MessageBox* chooser() {
        click(dashboard, "SBLoadRatesExcel");
        return dashboard->chooser;
    }
    QMap<QString, QVariantMap> stored(const QString& code) {
        QMap<QString, QVariantMap> days;
        for (const QVariantMap& r : db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("PropertyID", code)))
            days.insert(r["BusinessDate"].toString(), r);
        return days;
    }
    QList<QVariantMap> changes() { return db().rows(Database::Corporate, "TRealRevenue_RateChange"); }

    QTemporaryDir folder;
};

const QStringList Dates{"06/30/2015", "07/01/2015", "07/02/2015", "07/03/2015",
                        "07/04/2015", "07/05/2015", "07/06/2015"};

// SELECTED reads the seven columns from the dashboard's day on: rates, selling rates and restrictions
// (a number as it is, a word or an empty cell "1"), into the dashboard row, the log and the week.
TEST_P(RateLoadTest, SelectedLoadsTheWeekFromTheWorkbook) {
    openOn(QDate(2015, 6, 30));
    // 06/30/2015 is day 181: column 1 + 181.
    writeWorkbook(folder.filePath("boston.xlsx"), "Rates 2015",
                  week(182, 100, 150, {2, QStringLiteral("CTA"), QVariant(), 3, QStringLiteral(" "), 1.0, 7}));
    map("BOSHX", {{"FileName", "boston"}});
    // Another workstation of the same user keeps other settings: they are not this one's.
    map("BOSHX", {{"FileName", "nowhere"}, {"RowRate2", "9"}}, "BACK21A2B-3C4D");
    storeDay("BOSHX", "07/01/2015", {{"WalkRate", "80.00"}, {"MLOS", "5"}});
    select("BOSHX");
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();

    const QVariantMap row = dayRow("BOSHX");
    EXPECT_EQ(row["TodayRate"], "100.00");
    EXPECT_EQ(row["TodayMLOS"], "2");
    EXPECT_EQ(row["TodayWalkRate"], "100.00");
    EXPECT_EQ(dashboard->dm().TRealRevenue->text("TodayRate"), "100.00");
    const auto log = changes();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["ToRate"], "100.00");
    EXPECT_EQ(log[0]["BusinessDate"], "06/30/2015");
    EXPECT_EQ(log[0]["Occupancy"], "57.00");
    EXPECT_EQ(log[0]["RoomsSold"], "57");
    EXPECT_EQ(log[0]["UserIDName"], "REVENUE");

    const auto days = stored("BOSHX");
    ASSERT_EQ(days.keys(), Dates);
    const QStringList mlos{"2", "1", "1", "3", "1", "1", "7"};
    for (int k = 0; k < 7; ++k) {
        const QVariantMap& d = days[Dates[k]];
        EXPECT_EQ(d["OTARate"], QString::number(100 + k) + ".00") << k;
        EXPECT_EQ(d["SellingRate"], QString::number(150 + k) + ".00") << k;
        EXPECT_EQ(d["MLOS"], mlos[k]) << k;
    }
    EXPECT_EQ(days["06/30/2015"]["WalkRate"], "100.00");
    EXPECT_EQ(days["07/01/2015"]["WalkRate"], "80.00");  // only the first day's walk rate is written
    EXPECT_EQ(db().count(Database::Corporate, "TProperty_Revenue"), 7);
    EXPECT_EQ(dashboard->chooser, box);
    EXPECT_TRUE(box->SB0->isEnabled());

    // Without the restriction row: an empty minimum stay becomes "1", a stored one stays. No available
    // room: the walk rate is "N/A". The same rate again logs nothing.
    updateRows(*dashboard->dm().TavolinConnection, "TUserRevenueFilesLocation",
               Filter::eq("ComputerID", "FRONT11A2B-3C4D"), {{"UseHouseRestriction", "False"}, {"HouseRestrictionRow", "x"}});
    updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "BOSHX"),
               {{"TodayAvailable", 0}, {"TodayMLOS", ""}});
    updateRows(*dashboard->dm().RealConnection, "TProperty_Revenue", Filter::eq("BusinessDate", "07/02/2015"), {{"MLOS", ""}});
    click(box, "SB0");
    EXPECT_EQ(dayRow("BOSHX")["TodayMLOS"], "1");
    EXPECT_EQ(dayRow("BOSHX")["TodayWalkRate"], "N/A");
    EXPECT_EQ(stored("BOSHX")["07/01/2015"]["MLOS"], "1");
    EXPECT_EQ(stored("BOSHX")["07/02/2015"]["MLOS"], "1");
    EXPECT_EQ(stored("BOSHX")["07/03/2015"]["MLOS"], "3");
    EXPECT_EQ(stored("BOSHX")["06/30/2015"]["WalkRate"], "N/A");
    EXPECT_EQ(changes().size(), 1);

    // A property without settings: nothing written, nothing shown.
    select("NYCMT");
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    EXPECT_TRUE(stored("NYCMT").isEmpty());
}

// The files this process holds open, by their paths.
QStringList openFiles() {
    QStringList files;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const auto target = std::filesystem::read_symlink(fd.path(), error);
        if (!error)
            files << QString::fromStdString(target.string());
    }
    return files;
}

// The year 2016 as a spreadsheet program saved it (load2016.xlsx and .xlsm): day d of the year has the
// rate 100 + d on "Rates 2016" (January 1 in column B, restrictions in row 4) and 200 + d on "Hotel 2"
// (January 1 in column D, rates in row 5, selling rates = rate × 1.1 in row 6, a word on 12/30/2016).
class RateLoadFixtureTest : public RateLoadTest {
protected:
    void mapBoston(const QString& computer = "FRONT11A2B-3C4D") {
        map("BOSHX", {{"FileLocation", Fixtures}, {"FileName", "load2016"}, {"TabName", "Rates 2016"}}, computer);
    }
    void mapNewYork(const QString& property, const QString& computer = "FRONT11A2B-3C4D") {
        map(property, {{"FileLocation", Fixtures}, {"FileName", "load2016"}, {"FileExt", "xlsm"}, {"TabName", "Hotel 2"},
                       {"ColJan1", "3"}, {"RowRate2", "5"}, {"RowJan1", "6"}, {"UseHouseRestriction", "False"}},
            computer);
    }
    // The two messages of ALL PROPERTIES naming properties without a workbook.
    static QStringList notMapped(const QString& codes) {
        return {"The following properties were not updated: " + codes,
                "All properties UPDATED.\r\n \r\nThe following properties were not able to be updated. "
                "File(s) not mapped!\r\n \r\n" + codes};
    }
    // The stored week of a property from a day on: "rate/selling/minimum stay" per day.
    QStringList week(const QString& code, const QDate& from) {
        const auto days = stored(code);
        QStringList shown;
        for (int k = 0; k < 7; ++k) {
            const QVariantMap d = days.value(dateText(from.addDays(k)));
            shown << d["OTARate"].toString() + "/" + d["SellingRate"].toString() + "/" + d["MLOS"].toString();
        }
        return shown;
    }
};

// ALL PROPERTIES over a week with February 29: each property read with this workstation's settings,
// restrictions read where the row is on and the stored stays kept where it is off, and the unmapped
// property named in both messages. Another workstation of the same user then loads with its own.
TEST_P(RateLoadFixtureTest, AllPropertiesAcrossFebruary29WithEachWorkstationsSettings) {
    const QDate day(2016, 2, 27);
    openOn(day);
    mapBoston();
    mapNewYork("NYCMT");
    map("CHIPL", {{"FileLocation", ""}, {"FileName", ""}});
    // The back office maps Boston to the other worksheet and Chicago to a workbook.
    mapNewYork("BOSHX", "BACK21A2B-3C4D");
    mapNewYork("CHIPL", "BACK21A2B-3C4D");
    storeDay("NYCMT", "02/28/2016", {{"MLOS", "5"}});
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(), notMapped("[CHIPL] "));
    // Days 58 to 64 of 2016: 02/29 is day 60.
    EXPECT_EQ(week("BOSHX", day), (QStringList{"158.00/208.50/2", "159.00/209.50/3", "160.00/210.50/1", "161.00/211.50/1",
                                               "162.00/212.50/4", "163.00/213.50/1", "164.00/214.50/1"}));
    EXPECT_EQ(week("NYCMT", day), (QStringList{"258.00/283.80/1", "259.00/284.90/5", "260.00/286.00/1", "261.00/287.10/1",
                                               "262.00/288.20/1", "263.00/289.30/1", "264.00/290.40/1"}));
    EXPECT_TRUE(stored("CHIPL").isEmpty());
    // The first day takes the walk rate; a day new to the table has none.
    EXPECT_EQ(stored("BOSHX")["02/27/2016"]["WalkRate"], "158.00");
    EXPECT_TRUE(stored("BOSHX")["02/28/2016"]["WalkRate"].isNull());
    EXPECT_EQ(dayRow("BOSHX", "02/27/2016")["TodayRate"], "158.00");
    EXPECT_EQ(dayRow("BOSHX", "02/27/2016")["TodayMLOS"], "2");
    EXPECT_EQ(dayRow("NYCMT", "02/27/2016")["TodayRate"], "258.00");
    EXPECT_EQ(dayRow("CHIPL", "02/27/2016")["TodayRate"], "N/A");
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_EQ(dashboard->PB->value(), 0);

    // On the back office the same user's settings load Boston and Chicago from "Hotel 2", and New York
    // is the one not mapped there.
    services.workstation.name = "BACK2";
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(), notMapped("[NYCMT] "));
    EXPECT_EQ(week("BOSHX", day)[2], "260.00/286.00/1");
    EXPECT_EQ(week("CHIPL", day)[0], "258.00/283.80/1");
    EXPECT_EQ(dayRow("CHIPL", "02/27/2016")["TodayRate"], "258.00");
    mapNewYork("NYCMT", "BACK21A2B-3C4D");
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"All properties successfully Updated!"});
    click(box, "SB2");
    settle();
    EXPECT_TRUE(dashboard->Timer->isActive());
}

// A week from 12/28/2016 runs past December 31 into the columns of 2017. A rate cell holding a word
// stops ALL PROPERTIES at that property with property, workbook and cell named: the properties before
// stay loaded, the ones after are not read, and no workbook is left open.
TEST_P(RateLoadFixtureTest, AWeekPastDecember31AndAWordInARateCellStoppingAllProperties) {
    const QDate day(2016, 12, 28);
    openOn(day);
    mapBoston();
    mapNewYork("NYCMT");
    map("CHIPL", {{"FileLocation", Fixtures}, {"FileName", "load2016"}, {"TabName", "Rates 2016"}});
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QStringLiteral("The rates of [NYCMT] Midtown Park Hotel were not loaded from "
                                         "\"%1/load2016.xlsm\": The rate cell ND5 does not hold a number: \"TBA\".")
                              .arg(Fixtures)});
    // Days 363 to 369: 12/31/2016 is day 366, 01/01/2017 day 367.
    EXPECT_EQ(week("BOSHX", day), (QStringList{"463.00/513.50/4", "464.00/514.50/1", "465.00/515.50/1", "466.00/516.50/2",
                                               "467.00/517.50/3", "468.00/518.50/1", "469.00/519.50/1"}));
    EXPECT_EQ(dayRow("BOSHX", "12/28/2016")["TodayRate"], "463.00");
    EXPECT_TRUE(stored("NYCMT").isEmpty());
    EXPECT_EQ(dayRow("NYCMT", "12/28/2016")["TodayRate"], "N/A");
    EXPECT_TRUE(stored("CHIPL").isEmpty());
    for (const QString& file : openFiles()) EXPECT_FALSE(file.contains("load2016")) << file.toStdString();
    EXPECT_TRUE(box->SB0->isEnabled());
    EXPECT_TRUE(box->SB1->isEnabled());

}

// Workbooks saved by a spreadsheet program: a cell that holds no rate, or none at all, stops ALL
// PROPERTIES with the property, workbook and cell named; what was loaded before stays, and the rest is
// not loaded.
TEST_P(RateLoadTest, ACellWithoutARateStopsAllProperties) {
    openOn(QDate(2016, 1, 1));  // column B of the fixtures
    map("BOSHX", {{"FileLocation", Fixtures}, {"FileName", "rates"}, {"FileExt", "xlsm"}, {"TabName", "Rates"},
                  {"RowJan1", "2"}, {"RowRate2", "2"}, {"HouseRestrictionRow", "3"}});
    map("NYCMT", {{"FileLocation", Fixtures}, {"FileName", "rates"}, {"TabName", "Rates"}, {"RowRate2", "4"}});
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB1");
    // Boston's rates row ends after five days.
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QStringLiteral("The rates of [BOSHX] Harborview Suites Boston were not loaded from "
                                         "\"%1/rates.xlsm\": The rate cell G2 is empty.")
                              .arg(Fixtures)});
    EXPECT_TRUE(stored("BOSHX").isEmpty());
    EXPECT_EQ(dayRow("BOSHX", "01/01/2016")["TodayRate"], "95.00");
    EXPECT_EQ(box->SB1->isEnabled(), true);

    // Boston from a workbook that holds its week: loaded; then New York's text cell stops the command.
    updateRows(*dashboard->dm().TavolinConnection, "TUserRevenueFilesLocation", Filter::eq("Property", "BOSHX"),
               {{"FileName", "boston"}, {"FileExt", "xlsx"}, {"FileLocation", folder.path()}, {"TabName", "Rates 2015"}});
    writeWorkbook(folder.filePath("boston.xlsx"), "Rates 2015", week(2, 90, 91, {1, 1, 1, 1, 1, 1, 1}));
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QStringLiteral("The rates of [NYCMT] Midtown Park Hotel were not loaded from "
                                         "\"%1/rates.xlsx\": The rate cell B4 does not hold a number: \"N/A\".")
                              .arg(Fixtures)});
    EXPECT_EQ(stored("BOSHX").size(), 7);  // Boston, loaded before, stays
    EXPECT_EQ(dayRow("BOSHX", "01/01/2016")["TodayRate"], "90.00");
    EXPECT_TRUE(stored("NYCMT").isEmpty());
    EXPECT_TRUE(stored("CHIPL").isEmpty());

    // A stored setting that is no number, a missing worksheet and a missing file.
    const struct {
        QVariantMap settings;
        QString error;
    } bad[] = {
        {{{"ColJan1", "B"}}, "the setting Column Jan 1 is \"B\", not a whole number of 0 or more."},
        {{{"RowRate2", "0"}}, "the setting Row Rate is \"0\", not a whole number of 1 or more."},
        {{{"TabName", "Rates 2017"}},
         QStringLiteral("The workbook \"%1/rates.xlsx\" has no worksheet named \"Rates 2017\".").arg(Fixtures)},
        {{{"FileName", "gone"}}, QStringLiteral("The workbook \"%1/gone.xlsx\" was not found.").arg(Fixtures)},
    };
    select("NYCMT");
    for (const auto& b : bad) {
        updateRows(*dashboard->dm().TavolinConnection, "TUserRevenueFilesLocation", Filter::eq("Property", "NYCMT"),
                   {{"FileName", "rates"}, {"TabName", "Rates"}, {"ColJan1", "1"}, {"RowRate2", "2"}});
        updateRows(*dashboard->dm().TavolinConnection, "TUserRevenueFilesLocation", Filter::eq("Property", "NYCMT"),
                   b.settings);
        services.dialogs.clear();
        click(box, "SB0");
        const QString file = b.settings.contains("FileName") ? "gone" : "rates";
        EXPECT_EQ(services.dialogs.last(),
                  QStringLiteral("The rates of [NYCMT] Midtown Park Hotel were not loaded from \"%1/%2.xlsx\": %3")
                      .arg(Fixtures, file, b.error));
        EXPECT_TRUE(stored("NYCMT").isEmpty());
    }
}

// The spreadsheet application as the load drives it, recording the calls.
class RecordingSheet final : public Spreadsheet {
public:
    explicit RecordingSheet(QStringList& calls) : calls_(calls) {}
    void start() override { calls_ << "start"; reader_.start(); }
    void openWorkbook(const QString& path) override { calls_ << "open"; reader_.openWorkbook(path); }
    void selectWorksheet(const QString& name) override { reader_.selectWorksheet(name); }
    CellValue value(int row, int column) override { return reader_.value(row, column); }
    QString text(int row, int column) override { return reader_.text(row, column); }
    void markSaved() override { calls_ << "saved"; }
    void setDisplayAlerts(bool on) override { calls_ << (on ? "alerts on" : "alerts off"); }
    void quit() override { calls_ << "quit"; reader_.quit(); }

private:
    QStringList& calls_;
    WorkbookReader reader_;
};

// The workbook is closed whether the load succeeds or fails part-way.
TEST_P(RateLoadTest, TheWorkbookIsClosedOnEveryWayOut) {
    openOn(QDate(2016, 1, 1));
    rates::LoadSettings settings{Fixtures, "rates", "xlsx", "Rates", "1", "2", "2", "", "False"};
    QStringList calls;
    rates::RateLoad load(dashboard->dm(), {"1", "REVENUE"}, QDate(2016, 1, 1), {{"BOSHX", settings}},
                         [&] { return std::make_unique<RecordingSheet>(calls); });
    const QList<rates::DashboardRow> rows = rates::readDashboardRows(dashboard->dm(), {dashboard->dm().TRealRevenue->integer("ID")});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_THROW(load.load(rows.first()), WorkbookError);
    EXPECT_EQ(calls, (QStringList{"start", "open", "saved", "alerts off", "quit"}));
}

// A leap year's days after February 28 are a column further right, and the columns go on past
// December 31 without starting the year again.
TEST(RateColumns, AcrossALeapYearAndTheYearsEnd) {
    const struct {
        int colJan1;
        QDate day;
        int column;
    } cases[] = {
        {0, QDate(2015, 1, 1), 1},    {0, QDate(2015, 3, 1), 60},   {0, QDate(2016, 3, 1), 61},
        {4, QDate(2015, 12, 31), 369}, {4, QDate(2016, 12, 31), 370}, {0, QDate(2016, 2, 29), 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rates::dayColumn(c.colJan1, c.day), c.column) << c.day.toString().toStdString();
}

TEST(RateRestriction, ANumberIsTheStayAndAnythingElseOne) {
    CellValue number;
    number.type = CellValue::Type::Number;
    number.number = 3;
    CellValue word;
    word.type = CellValue::Type::Text;
    word.text = "CTA";
    CellValue digits = word;
    digits.text = "2";
    EXPECT_EQ(rates::restrictionText(number), "3");
    EXPECT_EQ(rates::restrictionText(word), "1");
    EXPECT_EQ(rates::restrictionText(digits), "1");
    EXPECT_EQ(rates::restrictionText(CellValue{}), "1");
}

TAVOLIN_ON_EVERY_ENGINE(RateLoadTest);
TAVOLIN_ON_EVERY_ENGINE(RateLoadFixtureTest);

}  // namespace
