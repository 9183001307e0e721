/*
 * Checks that lists written to a workbook or to CSV come back cell for cell, that a failed or
 * abandoned export leaves no trace, and that a DbGrid exports and copies what it shows.
 * parseSeparated splits CSV text into rows of fields and records which fields were quoted, and
 * readSeparated feeds it a file read as UTF-8. cellCases gives one value of each kind together
 * with what each reader must find. convertWithOffice runs soffice, when it is installed, so that
 * an outside program also reads the workbook. The grid tests use TestServices, whose dialogs
 * answer the file chooser and record any message shown, and they run once per database engine.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "data/DataModule.h"
#include "data/Money.h"
#include "forms/DbGrid.h"
#include "forms/GridExport.h"
#include "rates/Workbook.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The comma, the double quotes and the newline force the writer to quote and escape this value,
// and the Greek and Japanese letters check that the UTF-8 survives.
const QString Tricky = QStringLiteral("Zoë, \"Ünal\"\nΑθήνα 東京");

// The quoted flag lets a test tell text cells from numeric ones in LibreOffice's output, because
// that output quotes only text.
struct Field {
    QString text;
    bool quoted = false;
};

// A separated text as RFC 4180 reads it, noting which fields were quoted.
QList<QList<Field>> parseSeparated(QString text, QChar separator) {
    // A leading byte-order mark is dropped so that the first heading still compares equal.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QList<Field>> rows;
    QList<Field> row;
    Field field;
    bool inQuotes = false;
    // any notes whether the line now being read holds anything. A final newline leaves it false,
    // so "a,b\n" and "a,b" both give exactly one row.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one quote character: "a""b" reads as a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field.text += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
            // While inside quotes, separators and line breaks stay part of the text, which keeps
            // Tricky's newline within its field.
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            // The field is marked quoted even when the quotes hold nothing, so "" counts as a
            // quoted empty text.
            field.quoted = true;
            any = true;
        } else if (c == separator) {
            row << field;
            field = {};
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end, and a lone CR or LF also ends a line. Each line end
            // closes the row even when the line is empty.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            row << field;
            rows << row;
            row.clear();
            field = {};
            any = false;
        } else {
            field.text += c;
            any = true;
        }
    }
    // Text after the last line end becomes a final row.
    if (any) {
        row << field;
        rows << row;
    }
    return rows;
}

// A file that cannot be opened gives no rows, so the callers' row-count assertions fail instead of
// indexing into nothing.
QList<QList<Field>> readSeparated(const QString& path, QChar separator) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return parseSeparated(QString::fromUtf8(f.readAll()), separator);
}

QStringList texts(const QList<Field>& row) {
    QStringList out;
    for (const Field& f : row) out << f.text;
    return out;
}

// The result is empty when soffice is not on the PATH, and the first test then skips its
// LibreOffice part.
QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// Converts workbooks to CSV with LibreOffice, in one run: UTF-8, commas, every text cell quoted and
// every cell as shown, so a number or a date comes back unquoted in its format.
bool convertWithOffice(const QStringList& workbooks, const QString& outDir) {
    // A fresh temporary profile for each run keeps the conversion apart from any LibreOffice
    // profile already on the machine.
    QTemporaryDir profile;
    QProcess office;
    // Error output is merged with normal output, so the text printed on a failed exit code
    // includes the errors.
    office.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true"),
                     QStringLiteral("--outdir"), outDir};
    args << workbooks;
    office.start(soffice(), args);
    // The wait is capped at three minutes. On timeout the process is killed and waited for, so it
    // does not outlive the QProcess object.
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        ADD_FAILURE() << "LibreOffice did not finish";
        return false;
    }
    const QByteArray said = office.readAll();
    EXPECT_EQ(office.exitCode(), 0) << said.constData();
    return office.exitCode() == 0;
}

// One cell of each kind, as the grids give them, with what a workbook reader and LibreOffice must find.
struct CellCase {
    const char* name;
    QVariant value;
    QString shown;
    CellValue::Type type;
    double number;    // numbers, dates and times: the cell's value
    bool dateTime;    // shown with a date or time format
    QString office;   // LibreOffice's text of the cell
    bool quoted;      // a text cell
    QString csv;      // in the program's CSV (C locale)
    QString germanCsv;
};

QList<CellCase> cellCases() {
    // Dates count days from 1899-12-30, the usual workbook epoch. 2024-02-29 is 45351, and 07:05
    // PM is 1145/1440 of a day, about 0.795139.
    const double feb29 = double(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 29)));
    const double dec14 = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 14)));
    return {
        {"tricky text", Tricky, Tricky, CellValue::Type::Text, 0, false, Tricky, true, Tricky, Tricky},
        {"amount", QVariant::fromValue(Money::fromUnits(12345000)), "1234.50", CellValue::Type::Number, 1234.5, false,
         "1234.50", false, "1234.50", "1234,50"},
        {"whole number", qint64(42), "42", CellValue::Type::Number, 42, false, "42", false, "42", "42"},
        {"negative", -7.25, "-7.25", CellValue::Type::Number, -7.25, false, "-7.25", false, "-7.25", "-7,25"},
        {"date", QStringLiteral("02/29/2024"), "02/29/2024", CellValue::Type::Number, feb29, true, "02/29/2024", false,
         "02/29/2024", "02/29/2024"},
        {"time", QStringLiteral("07:05 PM"), "07:05 PM", CellValue::Type::Number, (19 * 60 + 5) / 1440.0, true,
         "07:05 PM", false, "07:05 PM", "07:05 PM"},
        {"date and time", QStringLiteral("12/14/2026 09:30 AM"), "12/14/2026 09:30 AM", CellValue::Type::Number,
         dec14 + (9 * 60 + 30) / 1440.0, true, "12/14/2026 09:30 AM", false, "12/14/2026 09:30 AM",
         "12/14/2026 09:30 AM"},
        {"figures in a text column", QStringLiteral("00123"), "00123", CellValue::Type::Text, 0, false, "00123", true,
         "00123", "00123"},
        {"semicolon text", QStringLiteral("a;b"), "a;b", CellValue::Type::Text, 0, false, "a;b", true, "a;b", "a;b"},
    };
}

// The same call writes a workbook or CSV according to the file name, as the tests use it. Rows
// take effect only once finish is called, and "List" is the worksheet name that the first test
// reads back.
void writeList(const QString& path, const QStringList& headings, const QList<QList<ExportCell>>& rows) {
    const auto writer = ListFileWriter::create(path, headings, QStringLiteral("List"));
    for (const auto& row : rows) writer->addRow(row);
    writer->finish();
}

}  // namespace

// Every kind of cell written to a workbook and to CSV comes back as itself: read by the program's own
// workbook reader and by LibreOffice, and the CSV files read back in the C and the German locale.
TEST(ListFiles, EveryKindOfCellComesBackAsItself) {
    QTemporaryDir dir;
    const QList<CellCase> cases = cellCases();
    QStringList headings;
    QList<ExportCell> row;
    for (const CellCase& c : cases) {
        headings << QString::fromLatin1(c.name);
        // Each cell carries both its value and the text the grid shows, which is how a numeric
        // cell keeps its shown form, such as "1234.50".
        row << exportCell(c.value, c.shown);
    }
    // A second row with an empty cell between others.
    QList<ExportCell> second{exportCell(QString(), QString()), exportCell(qint64(5), QStringLiteral("5"))};
    const QString book = dir.filePath(QStringLiteral("cells.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("cells.csv"));
    const QString germanCsv = dir.filePath(QStringLiteral("german.csv"));
    writeList(book, headings, {row, second});
    writeList(csv, headings, {row, second});
    // Only german.csv is written under the German locale, which is expected to use ';' as
    // separator and a decimal comma. The default goes back to C at once, so the later steps run in
    // the C locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    writeList(germanCsv, headings, {row, second});
    QLocale::setDefault(QLocale::c());

    // Rows and columns count from 1, with row 1 holding the headings and row 2 the first data row.
    const Worksheet sheet = Workbook::open(book).worksheet(QStringLiteral("List"));
    for (int i = 0; i < cases.size(); ++i) {
        const CellCase& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheet.value(1, i + 1).text, headings[i]);
        const CellValue v = sheet.value(2, i + 1);
        ASSERT_EQ(v.type, c.type);
        if (c.type == CellValue::Type::Text) {
            EXPECT_EQ(v.text, c.shown);
        } else {
            // A tolerance is needed because a time is a fraction of a day, such as 1145/1440, and
            // is not exact in binary.
            EXPECT_NEAR(v.number, c.number, 1e-9);
            EXPECT_EQ(v.dateTime, c.dateTime);
        }
        // The text of a date cell depends on its number format, so its shown text is compared only
        // for cells that are not dates.
        if (!c.dateTime) {
            EXPECT_EQ(sheet.text(2, i + 1), c.shown);
        }
    }
    // An empty value must leave no cell at all, not a cell holding an empty text.
    EXPECT_EQ(sheet.value(3, 1).type, CellValue::Type::Empty);
    EXPECT_EQ(sheet.value(3, 2).type, CellValue::Type::Number);
    EXPECT_EQ(sheet.value(3, 2).number, 5);

    for (const auto& [path, separator, german] :
         {std::tuple{csv, QChar(u','), false}, std::tuple{germanCsv, QChar(u';'), true}}) {
        SCOPED_TRACE(path.toStdString());
        const auto rows = readSeparated(path, separator);
        // The three rows are the headings, the first row of cases and the two-cell second row.
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(texts(rows[0]), headings);
        QStringList expected;
        for (const CellCase& c : cases) expected << (german ? c.germanCsv : c.csv);
        EXPECT_EQ(texts(rows[1]), expected);
        EXPECT_EQ(texts(rows[2]), (QStringList{QString(), QStringLiteral("5")}));
    }

    // The program's own reader and the CSV checks have already run when LibreOffice is missing;
    // only the outside reading is skipped.
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not read by it";
    QTemporaryDir out;
    ASSERT_TRUE(convertWithOffice({book}, out.path()));
    // LibreOffice names its output after the workbook, giving cells.csv in the output folder.
    const auto rows = readSeparated(out.filePath(QStringLiteral("cells.csv")), u',');
    // At least two rows are required, since only the headings and the first data row are checked.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(texts(rows[0]), headings);
    ASSERT_EQ(rows[1].size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rows[1][i].text, cases[i].office);
        // Text cells alone are quoted: numbers, dates and times are numeric cells.
        EXPECT_EQ(rows[1][i].quoted, cases[i].quoted);
    }
}

// A list that cannot be written is told and leaves nothing: an unwritable folder makes no file, and a
// list given up half-way leaves the file that was there before as it was and no part of the new one.
TEST(ListFiles, AFailedExportLeavesNoFileAndAnOldOneAsItWas) {
    for (const char* suffix : {".xlsx", ".csv"}) {
        SCOPED_TRACE(suffix);
        QTemporaryDir dir;
        // A plain file stands where a folder is expected, so any path below it cannot be created.
        QFile notAFolder(dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const QString inside = dir.filePath(QStringLiteral("plain/list")) + QLatin1String(suffix);
        try {
            ListFileWriter::create(inside, {QStringLiteral("A")});
            ADD_FAILURE() << "a file was begun in a folder that is none";
        } catch (const ExportError& e) {
            // The message must begin with the path in native form, whatever reason follows the
            // colon.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("The list could not be exported to \"%1\": ")
                                                .arg(QDir::toNativeSeparators(inside))))
                << e.text().toStdString();
        }

        // The old content is an arbitrary text, which lets the test see whether the file was
        // replaced.
        const QString target = dir.filePath(QStringLiteral("list")) + QLatin1String(suffix);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old list");
        old.close();
        {
            // The writer goes out of scope without finish having been called, which stands for an
            // export given up part-way.
            const auto writer = ListFileWriter::create(target, {QStringLiteral("A")});
            for (int i = 0; i < 1000; ++i) writer->addRow({exportCell(qint64(i), QString::number(i))});
            // Given up: never finished.
        }
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old list"));
        // Only the untouched old list and "plain" may be in the folder, in name order, so no
        // partial or temporary file remains.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QString(target).section(u'/', -1), "plain"}));
    }
}

namespace {

class GridExport : public DatabaseTest {
protected:
    TestServices services;
};

}  // namespace

// A plain grid in a window: Ctrl+E and the right-click menu export the rows in the order the grid shows
// them, the columns as shown (moved, hidden) under their headings, to a workbook and to CSV; Ctrl+C
// copies the selected rows with a heading line.
TEST_P(GridExport, APlainGridExportsWhatItShowsAndCopiesItsSelection) {
    auto dm = db().dataModule();
    TableObject* t = dm->TBankMisc_Report;
    // Ordering by ID makes the table hold the rows in insertion order before the grid sorts them.
    t->setOrder({Order::asc(QStringLiteral("ID"))});
    t->open();
    const struct {
        const char* description;
        // 10000 units make 1, so 100000 shows as 10, 2525000 as 252.5 and 5000 as 0.5.
        qint64 unitValue;  // units of Money
        const char* date;
        const char* time;
        const char* user;
    } rows[] = {{"Rolls of quarters", 100000, "02/29/2024", "07:05 PM", "ANNA"},
                {"Zoë, \"Ünal\"\nΑθήνα 東京", 2525000, "12/31/2025", "12:00 AM", "BORIS"},
                {"Bank bags", 5000, "01/02/2026", "11:59 AM", "CLARA"}};
    for (const auto& r : rows) {
        t->insert();
        t->set(QStringLiteral("Description"), QString::fromUtf8(r.description));
        t->set(QStringLiteral("UnitValue"), QVariant::fromValue(Money::fromUnits(r.unitValue)));
        t->set(QStringLiteral("AddDate"), QLatin1String(r.date));
        t->set(QStringLiteral("AddTime"), QLatin1String(r.time));
        t->set(QStringLiteral("UserID"), QLatin1String(r.user));
        t->post();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bank Misc."));
    auto* grid = new DbGrid;
    grid->setMultiSelection(true);
    (new QVBoxLayout(&window))->addWidget(grid);
    // The ID column is given no heading, and it is absent from the exported headings checked
    // below.
    grid->setTable(t, {{QStringLiteral("ID"), {}, 0},
                       {QStringLiteral("Description"), QStringLiteral("Description")},
                       {QStringLiteral("UnitValue"), QStringLiteral("Value"), -1, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("AddDate"), QStringLiteral("Date")},
                       {QStringLiteral("AddTime"), QStringLiteral("Time")},
                       {QStringLiteral("UserID"), QStringLiteral("User")}});
    window.resize(700, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Shown: the user first, the time hidden, sorted by value, highest first.
    grid->horizontalHeader()->moveSection(5, 1);
    grid->setColumnHidden(4, true);
    // After two clicks the Value column is expected in descending order, as the rows in shown,
    // 252.5, 10 and 0.5, require.
    Q_EMIT grid->horizontalHeader()->sectionClicked(2);
    Q_EMIT grid->horizontalHeader()->sectionClicked(2);
    grid->setFocus();

    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("bank.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("bank.csv"));
    // The chooser is answered before Ctrl+E, since the export asks for the file name as soon as
    // the key is pressed.
    services.dialogs.answerSaveFile(book);
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(services.dialogs.saveFileChoosers(), QStringList{QStringLiteral("Export to workbook…")});

    const QStringList headings{"User", "Description", "Value", "Date"};
    const QList<QStringList> shown{{"BORIS", QStringLiteral("Zoë, \"Ünal\"\nΑθήνα 東京"), "252.5", "12/31/2025"},
                                   {"ANNA", "Rolls of quarters", "10", "02/29/2024"},
                                   {"CLARA", "Bank bags", "0.5", "01/02/2026"}};
    const Worksheet sheet = Workbook::open(book).worksheet(QStringLiteral("Bank Misc."));
    for (int c = 0; c < headings.size(); ++c) EXPECT_EQ(sheet.value(1, c + 1).text, headings[c]);
    // Only four columns are written, so the hidden time and the ID column are left out and the
    // fifth heading cell is empty.
    EXPECT_EQ(sheet.value(1, 5).type, CellValue::Type::Empty);
    for (int r = 0; r < shown.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet.value(r + 2, 1).type, CellValue::Type::Text);
        EXPECT_EQ(sheet.value(r + 2, 1).text, shown[r][0]);
        EXPECT_EQ(sheet.value(r + 2, 2).text, shown[r][1]);
        const CellValue value = sheet.value(r + 2, 3);
        EXPECT_EQ(value.type, CellValue::Type::Number);
        // The cell keeps the grid's shown text "252.5" as well as its numeric value.
        EXPECT_EQ(value.number, shown[r][2].toDouble());
        EXPECT_EQ(sheet.text(r + 2, 3), shown[r][2]);
        const CellValue date = sheet.value(r + 2, 4);
        EXPECT_EQ(date.type, CellValue::Type::Number);
        EXPECT_TRUE(date.dateTime);
        // The date cell is compared by its date part only, read through the date format.
        EXPECT_EQ(date.toDateTime().date(), QDate::fromString(shown[r][3], QStringLiteral("MM/dd/yyyy")));
    }
    EXPECT_EQ(sheet.value(5, 1).type, CellValue::Type::Empty);

    // The right-click menu holds the same entry, and it writes CSV for a name ending in .csv.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), grid->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(grid->viewport(), &click);
    auto* menu = grid->findChild<QMenu*>(QStringLiteral("ListExportMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Export to workbook…"));
    // The menu is closed and its first action triggered directly, this time with the chooser
    // answered with the .csv name.
    menu->close();
    services.dialogs.answerSaveFile(csv);
    menu->actions().first()->trigger();
    const auto lines = readSeparated(csv, u',');
    // The CSV holds the heading line plus the three shown rows, under the same columns and order
    // as the workbook.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(texts(lines[0]), headings);
    for (int r = 0; r < shown.size(); ++r) EXPECT_EQ(texts(lines[r + 1]), shown[r]);

    // Ctrl+C: the rows selected, in the grid's order.
    grid->selectViewRow(2);
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Copied text is tab-separated with CR LF line ends. The field with quotes and a newline is
    // quoted, with its inner quotes doubled.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("User\tDescription\tValue\tDate\r\n"
                             "BORIS\t\"Zoë, \"\"Ünal\"\"\nΑθήνα 東京\"\t252.5\t12/31/2025\r\n"
                             "CLARA\tBank bags\t0.5\t01/02/2026\r\n"));
    // A successful export and copy must show no message; if one was shown, its text is printed.
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
}

// A grid whose list could not be written says so, and the file chooser answered with nothing writes nothing.
TEST_P(GridExport, AnUnwritableFileIsToldAndACancelledChooserWritesNothing) {
    auto dm = db().dataModule();
    TableObject* t = dm->TBankMisc_Report;
    t->open();
    QWidget window;
    auto* grid = new DbGrid;
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setTable(t, {{QStringLiteral("Description"), QStringLiteral("Description")}});
    window.show();
    grid->setFocus();
    QTemporaryDir dir;
    // An empty answer stands for a cancelled chooser, which must neither write a file nor show a
    // message.
    services.dialogs.answerSaveFile(QString());
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // The folder "missing" does not exist, so the writer cannot create the file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/list.xlsx"));
    services.dialogs.answerSaveFile(nowhere);
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    // Exactly one message must be shown, naming the path in native form.
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().startsWith(
        QStringLiteral("The list could not be exported to \"%1\": ").arg(QDir::toNativeSeparators(nowhere))))
        << services.dialogs.last().toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The GridExport tests are instantiated once for each database engine that the test setup
// provides.
TAVOLIN_ON_EVERY_ENGINE(GridExport);
