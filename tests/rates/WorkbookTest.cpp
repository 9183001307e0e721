/*
 * Tests the workbook reader on xlsx and xlsm fixtures. Workbook opens a file and finds worksheets,
 * and Worksheet returns each cell as a typed value or as the text a spreadsheet displays.
 * WorkbookReader wraps them in an application-style call order (start, open, select, read, quit),
 * which rateText and rateValue use to turn cells into rates or errors. The second half builds
 * packages in a temporary directory with pack. pack deflates a repeated body once with zlib full
 * flushes and combines the CRCs, so a tiny file can unpack to hundreds of megabytes. Each such
 * file must be refused with the limit it breaks, within a CPU-time and, where Linux can measure
 * it, a memory bound.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

#include "rates/Workbook.h"

using namespace tavolin;

namespace {

// The fixture directory comes from the TAVOLIN_WORKBOOK_FIXTURES macro.
const QString Fixtures = QStringLiteral(TAVOLIN_WORKBOOK_FIXTURES);

// rates.xlsx and rates.xlsm were saved by LibreOffice Calc from the same cells (make_fixtures.py).
const QStringList Books = {QStringLiteral("rates.xlsx"), QStringLiteral("rates.xlsm")};

QString fixture(const QString& name) { return Fixtures + u'/' + name; }

// Runs the call and returns the WorkbookError's text. If nothing is thrown, it records a failure
// and returns an empty string, so the caller's comparison fails as well. Other exception types
// pass through.
template <typename F>
QString errorOf(F&& call) {
    try {
        call();
    } catch (const WorkbookError& e) {
        return e.text();
    }
    ADD_FAILURE() << "no error was raised";
    return {};
}

// A CSV file as LibreOffice writes it: fields separated by commas, quoted when they hold one.
QList<QStringList> readCsv(const QString& path) {
    // Works character by character with one quoted flag. Inside quotes, a doubled quote gives one
    // quote, and commas and newlines are kept. Outside quotes, a comma ends a field, a newline
    // ends a row, and \r is dropped. For example, the line a,"b,""c""" gives the fields a and
    // b,"c".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Adds a last line that has no newline. A file ending in a newline leaves both row and field
    // empty, so no blank row is added, and an empty file gives no rows.
    if (!row.isEmpty() || !field.isEmpty()) rows.append(row << field);
    return rows;
}

TEST(Workbook, ShowsEveryCellAsTheSpreadsheetProgramShowsIt) {
    // Each CSV in shown/ names one worksheet (its file name without ".csv"), and every book is
    // compared against all four.
    const QStringList sheets = QDir(fixture(QStringLiteral("shown"))).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(sheets.size(), 4);
    for (const QString& bookName : Books) {
        const Workbook book = Workbook::open(fixture(bookName));
        for (const QString& csv : sheets) {
            const QString name = csv.chopped(4);
            SCOPED_TRACE((bookName + u' ' + name).toStdString());
            const Worksheet sheet = book.worksheet(name);
            const QList<QStringList> shown = readCsv(fixture(QStringLiteral("shown/") + csv));
            int compared = 0;
            for (qsizetype r = 0; r < shown.size(); ++r)
                for (qsizetype c = 0; c < shown[r].size(); ++c) {
                    // cellName takes 1-based row and column, so r = 0 and c = 0 give "A1".
                    const QString cell = cellName(int(r + 1), int(c + 1));
                    EXPECT_EQ(sheet.text(cell).toStdString(), shown[r][c].toStdString()) << cell.toStdString();
                    // Counts non-empty expected cells, so a CSV of blanks cannot pass by comparing
                    // nothing.
                    compared += shown[r][c].isEmpty() ? 0 : 1;
                }
            EXPECT_GT(compared, 0);
            // Nothing shows outside the part the program wrote out.
            for (const CellRef& used : sheet.usedCells()) {
                // A used cell below the CSV's last row, or right of that row's last field, must
                // display nothing. The row test comes first, so shown[used.row - 1] is only
                // indexed for a row the CSV has.
                if (used.row > shown.size() || used.column > shown[used.row - 1].size()) {
                    EXPECT_EQ(sheet.text(used.row, used.column), QString())
                        << cellName(used.row, used.column).toStdString();
                }
            }
        }
    }
}

// value gives the cell's type and raw value without its display format: C2 reads 120 although it
// shows "120.00". Dates are Number-typed and their toText is a date.
TEST(Workbook, ReadsValuesAsTheAutomationHandsThemOut) {
    using T = CellValue::Type;
    const struct {
        const char* sheet;
        const char* cell;
        T type;
        const char* text;
    } cases[] = {
        {"Rates", "A2", T::Text, "Rate"},                             // shared string
        {"Rates", "B2", T::Number, "99.5"},
        {"Rates", "C2", T::Number, "120"},                            // shown "120.00"
        {"Rates", "D2", T::Number, "199"},                            // formula, cached result
        {"Rates", "E2", T::Text, "135.25"},                           // a number typed as text
        {"Rates", "B1", T::Number, "1/1/2024"},                       // date
        {"Rates", "F1", T::Number, "1/5/2024"},                       // date from a formula
        {"Rates", "F4", T::Number, "1/1/2024 6:00:00 PM"},            // date and time
        {"Rates", "C4", T::Error, "#DIV/0!"},
        {"Rates", "D4", T::Boolean, "False"},
        {"Rates", "D3", T::Empty, ""},                                // formatted, never filled
        {"Rates", "G2", T::Empty, ""},
        {"Formats", "A19", T::Number, "0.333333333333333"},
        {"Formats", "A20", T::Number, "123456789012"},
        {"Formats", "C1", T::Number, "123"},                          // a number in a text-formatted cell
        {"Formats", "C2", T::Text, "00123"},
        {"Formats", "C8", T::Text, "walk-in rate"},                   // formula with a text result
        {"Formats", "C11", T::Error, "#N/A"},
        {"Formats", "C12", T::Boolean, "True"},
        {"Formats", "C13", T::Text, "Ünïcødé & <tags>"},
        {"Formats", "B11", T::Number, "1/1/1900 12:00:00 PM"},        // any date or time format gives a date
        {"Wide", "ZZ1", T::Number, "702"},
        {"Wide", "AAA2", T::Number, "703"},
        {"Wide", "AAB7", T::Number, "88.25"},
        {"Walk Rates 2024", "B1", T::Number, "89.9"},
    };
    for (const QString& bookName : Books) {
        const Workbook book = Workbook::open(fixture(bookName));
        for (const auto& c : cases) {
            SCOPED_TRACE((bookName + u' ' + QLatin1String(c.sheet) + u'!' + QLatin1String(c.cell)).toStdString());
            const CellValue v = book.worksheet(QString::fromUtf8(c.sheet)).value(QString::fromLatin1(c.cell));
            EXPECT_EQ(v.type, c.type);
            EXPECT_EQ(v.toText().toStdString(), c.text);
        }
    }
    const Worksheet rates = Workbook::open(fixture(QStringLiteral("rates.xlsx"))).worksheet(QStringLiteral("Rates"));
    // toDateTime turns the serial date-time into 2024-01-01 18:00. A plain number such as B2 has
    // no dateTime.
    EXPECT_EQ(rates.value(QStringLiteral("F4")).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    EXPECT_FALSE(rates.value(QStringLiteral("B2")).dateTime);
    // usedCells runs in order from A1 to F4 on this sheet.
    const QList<CellRef> used = rates.usedCells();
    ASSERT_FALSE(used.isEmpty());
    EXPECT_EQ(cellName(used.first().row, used.first().column), QStringLiteral("A1"));
    EXPECT_EQ(cellName(used.last().row, used.last().column), QStringLiteral("F4"));
}

TEST(Workbook, FindsWorksheetsByNameAndNamesWhatIsMissing) {
    const Workbook book = Workbook::open(fixture(QStringLiteral("rates.xlsm")));
    // Names come back in the workbook's own order.
    EXPECT_EQ(book.worksheetNames(), QStringList({QStringLiteral("Rates"), QStringLiteral("Formats"),
                                                  QStringLiteral("Wide"), QStringLiteral("Walk Rates 2024")}));
    EXPECT_FALSE(book.date1904());
    // The name lookup ignores case, and name() gives the stored spelling.
    const Worksheet walk = book.worksheet(QStringLiteral("walk rates 2024"));
    EXPECT_EQ(walk.name(), QStringLiteral("Walk Rates 2024"));
    EXPECT_EQ(walk.text(QStringLiteral("A1")), QStringLiteral("79.00"));

    EXPECT_EQ(errorOf([&] { book.worksheet(QStringLiteral("Rates 2025")); }),
              QStringLiteral("The workbook \"%1\" has no worksheet named \"Rates 2025\".").arg(fixture(QStringLiteral("rates.xlsm"))));
    // Rows and columns start at 1. Row 0, or a column one past MaxColumns (16385 in the message),
    // is refused, naming the worksheet.
    EXPECT_EQ(errorOf([&] { walk.value(0, 1); }), QStringLiteral("Row 0, column 1 is outside the worksheet \"Walk Rates 2024\"."));
    EXPECT_EQ(errorOf([&] { walk.text(1, MaxColumns + 1); }),
              QStringLiteral("Row 1, column 16385 is outside the worksheet \"Walk Rates 2024\"."));
}

TEST(Workbook, RefusesFilesThatAreNoWorkbooks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // A missing path and a directory both give "was not found".
    const QString missing = dir.filePath(QStringLiteral("nowhere.xlsx"));
    EXPECT_EQ(errorOf([&] { Workbook::open(missing); }), QStringLiteral("The workbook \"%1\" was not found.").arg(missing));
    EXPECT_EQ(errorOf([&] { Workbook::open(dir.path()); }),
              QStringLiteral("The workbook \"%1\" was not found.").arg(dir.path()));

    // A CSV text and an empty file, whatever their extension, are not zip archives.
    const QString text = write(QStringLiteral("rates.xlsx"), "Day,Rate\n1/1/2024,99.50\n");
    EXPECT_EQ(errorOf([&] { Workbook::open(text); }),
              QStringLiteral("The workbook \"%1\" could not be read: it is not a workbook file.").arg(text));
    const QString empty = write(QStringLiteral("empty.xlsx"), QByteArray());
    EXPECT_EQ(errorOf([&] { Workbook::open(empty); }),
              QStringLiteral("The workbook \"%1\" could not be read: it is not a workbook file.").arg(empty));

    // A zip archive that holds no workbook, and one cut short.
    QFile real(fixture(QStringLiteral("rates.xlsx")));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    // Only the message prefix is checked for the half file, since its detail depends on where the
    // cut falls.
    const QString cut = write(QStringLiteral("cut.xlsx"), bytes.left(bytes.size() / 2));
    EXPECT_TRUE(errorOf([&] { Workbook::open(cut); })
                    .startsWith(QStringLiteral("The workbook \"%1\" could not be read: ").arg(cut)));
}

// The rate loading drives the reader through the application calls, with the settings' Windows path.
TEST(Workbook, LoadsRatesThroughTheApplicationCalls) {
    // Each call needs the step before it (start, then openWorkbook, then selectWorksheet), and
    // each one taken out of order throws its own message.
    WorkbookReader excel;
    EXPECT_EQ(errorOf([&] { excel.openWorkbook(fixture(QStringLiteral("rates.xlsx"))); }),
              QStringLiteral("The spreadsheet application is not running."));
    excel.start();
    EXPECT_EQ(errorOf([&] { excel.selectWorksheet(QStringLiteral("Rates")); }), QStringLiteral("No workbook is open."));
    EXPECT_EQ(errorOf([&] { excel.value(1, 1); }), QStringLiteral("No worksheet is selected."));
    // The path is joined with a backslash, as a Windows workstation stores it, and the reader
    // opens it.
    const QString windowsPath = Fixtures + QStringLiteral("\\rates.xlsm");
    excel.openWorkbook(windowsPath);
    excel.selectWorksheet(QStringLiteral("Rates"));

    // Row 2 from column B: plain, grouped, formula, text, currency.
    QStringList rates;
    // rateText gives each rate cell's text with two decimals, from a formula's result and from a
    // number typed as text alike.
    for (int column = 2; column <= 6; ++column) rates.append(rateText(excel, 2, column));
    EXPECT_EQ(rates, QStringList({QStringLiteral("99.50"), QStringLiteral("120.00"), QStringLiteral("199.00"),
                                  QStringLiteral("135.25"), QStringLiteral("1234.50")}));
    EXPECT_DOUBLE_EQ(rateValue(excel, 3, 2), 2);
    // The restriction row: what the cell displays and its value.
    EXPECT_EQ(excel.text(3, 3), QStringLiteral("CTA"));
    EXPECT_EQ(excel.text(3, 4), QString());

    const struct {
        int row;
        int column;
        const char* error;
    } bad[] = {
        {3, 4, "The rate cell D3 is empty."},   // formatted, never filled
        {2, 7, "The rate cell G2 is empty."},   // past the used range
        {4, 5, "The rate cell E4 is empty."},   // a blank typed in
        {4, 2, "The rate cell B4 does not hold a number: \"N/A\"."},
        {4, 3, "The rate cell C4 does not hold a number: \"#DIV/0!\"."},
        {4, 4, "The rate cell D4 does not hold a number: \"False\"."},
        {4, 6, "The rate cell F4 does not hold a number: \"1/1/2024 6:00:00 PM\"."},
        {1, 2, "The rate cell B1 does not hold a number: \"1/1/2024\"."},
    };
    for (const auto& b : bad) EXPECT_EQ(errorOf([&] { rateText(excel, b.row, b.column); }).toStdString(), b.error);

    EXPECT_EQ(errorOf([&] { excel.selectWorksheet(QStringLiteral("Rates 2025")); }),
              QStringLiteral("The workbook \"%1\" has no worksheet named \"Rates 2025\".").arg(windowsPath));
    // A failed select leaves no worksheet selected, even the one selected before.
    EXPECT_EQ(errorOf([&] { excel.value(2, 2); }), QStringLiteral("No worksheet is selected."));
    excel.markSaved();
    excel.setDisplayAlerts(false);
    EXPECT_FALSE(excel.displayAlerts());
    // After quit the reader is stopped again, so opening needs another start.
    excel.quit();
    EXPECT_EQ(errorOf([&] { excel.openWorkbook(windowsPath); }), QStringLiteral("The spreadsheet application is not running."));
    excel.quit();  // twice is harmless
}

// ---- hostile files ----

// A part of a package: `head`, then `body` `times` times over, then `tail`.
struct Part {
    QString name;
    QByteArray head;
    QByteArray body = {};
    // With times 0 or an empty body, pack writes only head and tail.
    qint64 times = 0;
    QByteArray tail = {};
};

// The parts of a small workbook: one worksheet "Rates" with a text and a rate.
QList<Part> smallWorkbook() {
    // The spreadsheet namespace attribute, shared by the workbook, strings, styles and worksheet
    // parts.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Each repeatable part has a one-time body, so a case can swap in the same part with its body
    // multiplied. The single sheet entry points through rId1 to sheet1.xml. B1 uses style 1, whose
    // format 164 is "0.00", so 99.5 displays as "99.50" (checked in the next test).
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"), "<workbook " + main + " xmlns:r=\"" + rel + "\"><sheets>",
         "<sheet name=\"Rates\" sheetId=\"1\" r:id=\"rId1\"/>", 1, "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst " + main + ">", "<si><t>Rate</t></si>", 1, "</sst>"},
        {QStringLiteral("xl/styles.xml"), "<styleSheet " + main + "><numFmts>",
         "<numFmt numFmtId=\"164\" formatCode=\"0.00\"/>", 1,
         "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet " + main + "><sheetData>",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>99.5</v></c></row>", 1,
         "</sheetData></worksheet>"},
    };
}

// Deflated on its own and ended with a full flush, a text's blocks can be repeated and followed by
// those of any other text.
QByteArray deflateAlone(const QByteArray& text) {
    // Raw deflate (negative window bits, no zlib header) at level 9 with memory level 9. The full
    // flush ends on a byte boundary and drops every back-reference, so the blocks can be laid end
    // to end. Without Z_FINISH there is no last block, which pack adds. The 64 spare bytes leave
    // room for the flush marker beyond deflateBound.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    EXPECT_EQ(z.avail_in, 0u);
    // Keeps only the bytes deflate wrote.
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

// Packs the parts into a workbook file; a body repeated a million times is deflated once, so a part of
// hundreds of megabytes takes no time and is never held.
QString pack(const QString& path, const QList<Part>& parts) {
    // For each part, the deflated blocks are concatenated and the CRC is extended with
    // crc32_combine once per repeat. The CRC and size of hundreds of megabytes are therefore known
    // without ever building that text.
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const Part& part : parts) {
        QByteArray deflated;
        uLong crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        auto add = [&](const QByteArray& text, qint64 times) {
            // Empty text or zero repeats adds neither blocks nor size.
            if (text.isEmpty() || times == 0) return;
            const QByteArray blocks = deflateAlone(text);
            const auto* bytes = reinterpret_cast<const Bytef*>(text.constData());
            const uLong textCrc = crc32(0, bytes, uInt(text.size()));
            for (qint64 i = 0; i < times; ++i) {
                deflated += blocks;
                crc = crc32_combine(crc, textCrc, z_off_t(text.size()));
            }
            size += text.size() * times;
        };
        add(part.head, 1);
        if (part.times > 0 && !part.body.isEmpty()) {
            // The body in runs of about a megabyte.
            const qint64 run = std::clamp<qint64>((1 << 20) / part.body.size(), 1, part.times);
            add(part.body.repeated(run), part.times / run);
            add(part.body.repeated(part.times % run), 1);
        }
        add(part.tail, 1);
        // The full flushes leave the stream open, so a last block is needed for it to end.
        deflated += QByteArray("\x03\x00", 2);  // an empty last block
        QuaZipNewInfo info(part.name);
        // The entry is written raw, with the CRC and unpacked size given, so QuaZip stores the
        // prepared deflate bytes as they are.
        info.uncompressedSize = ulong(size);
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, info, nullptr, quint32(crc), Z_DEFLATED, 9, true));
        file.write(deflated);
        file.close();
        EXPECT_EQ(file.getZipError(), ZIP_OK);
    }
    zip.close();
    EXPECT_EQ(zip.getZipError(), ZIP_OK);
    return path;
}

// The parts with `part` in place of the part of that name.
QList<Part> with(QList<Part> parts, const Part& part) {
    for (Part& p : parts)
        if (p.name == part.name) p = part;
    return parts;
}

// Nesting calls replaces several parts of the small workbook.
QList<Part> with(const Part& part) { return with(smallWorkbook(), part); }

QByteArray numbered(const char* pattern, int from, int to) {
    QByteArray out;
    // Every '#' in the pattern becomes the number, for each number from first to last. For
    // example, ("a#=\"1\" ", 1, 2) gives a1="1" a2="1".
    for (int i = from; i <= to; ++i) out += QByteArray(pattern).replace("#", QByteArray::number(i));
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
// GCC marks the address sanitizer with this macro, and Clang reports it through __has_feature.
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// How much more memory the test program holds at its peak from here on: the peak is set back to what
// it holds now. Where Linux cannot tell, or the address sanitizer holds freed memory back, nothing is
// measured.
class MemoryGrowth {
public:
    // Writing "5" to clear_refs resets the peak resident size (VmHWM) to the current one.
    // Measurement is off under the sanitizer or when that write fails.
    MemoryGrowth() {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        measured_ =
            !Sanitized && reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && reset.write("5") == 1;
        start_ = status("VmRSS:");
    }
    bool measured() const { return measured_ && start_ >= 0; }
    // The peak in kB minus the start, rounded down to MB. For example, a peak of 150,000 kB from a
    // start of 50,000 kB gives 97.
    qint64 megabytes() const { return (status("VmHWM:") - start_) / 1024; }

private:
    // A field of /proc/self/status, in kB.
    static qint64 status(const char* field) {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    bool measured_ = false;
    qint64 start_ = -1;
};

// A packed workbook reads correctly, so the refusals below come from the limits and not from
// broken packaging.
TEST(Workbook, PacksSmallWorkbooksTheReaderReads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Workbook book = Workbook::open(pack(dir.filePath(QStringLiteral("small.xlsx")), smallWorkbook()));
    const Worksheet sheet = book.worksheet(QStringLiteral("Rates"));
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Rate"));
    EXPECT_EQ(sheet.text(QStringLiteral("B1")), QStringLiteral("99.50"));
}

// A small file that unpacks to hundreds of megabytes, or holds more than a rate workbook ever does,
// is refused at once, naming what is too large, before it can fill the memory.
TEST(Workbook, RefusesWorkbooksTooLargeToRead) {
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray worksheet = "<worksheet " + ns + ">";
    const QByteArray sst = "<sst " + ns + ">";
    const QByteArray styleSheet = "<styleSheet " + ns + ">";
    const QByteArray workbook = "<workbook " + ns +
                                " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets>";
    const QByteArray rates = "<sheet name=\"Rates\" sheetId=\"1\" r:id=\"rId1\"/>";
    const QByteArray relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // A comment of about 100 KB: 400 of them make a 40 MB worksheet. At 240 each, three parts of
    // about 24 MB stay under the 32 MB per part yet pass 64 MB together.
    const QByteArray comment = "<!--" + QByteArray(100000, 'x') + "-->";
    const QString sheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const QString book = QStringLiteral("xl/workbook.xml");
    const QString bookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
    const char* const blanksError =
        "is too large to read: its part \"xl/worksheets/sheet1.xml\" holds a single text, tag or run of blanks "
        "larger than 512 KB.";
    const char* const longTextError =
        "is too large to read: its part \"xl/sharedStrings.xml\" holds a text longer than a cell can hold "
        "(32,767 characters).";
    const struct {
        const char* what;
        QList<Part> parts;
        bool worksheet;  // the worksheet "Rates" is read too: its part is read only then
        const char* error;
    } cases[] = {
        {"six million shared strings (100 MB) in 250 KB", with({strings, sst, "<si><t>x</t></si>", 6000000, "</sst>"}),
         false, "is too large to read: it holds more than 262,144 texts."},
        {"250 MB of blanks in 250 KB",
         with({sheet1, worksheet + "<sheetData>", " ", 250000000, "</sheetData></worksheet>"}), true, blanksError},
        {"250 MB of blanks in a tag",
         with({sheet1, worksheet + "<sheetData><row", " ", 250000000, "/></sheetData></worksheet>"}), true,
         blanksError},
        {"blanks between the shared strings",
         with({strings, sst, "<si><t>x</t></si>" + QByteArray(120, ' '), 300000, "</sst>"}), false,
         "is too large to read: its part \"xl/sharedStrings.xml\" unpacks to more than 32 MB."},
        {"a text longer than a cell holds", with({strings, sst + "<si><t>", "x", 40000, "</t></si></sst>"}), false,
         longTextError},
        {"a text longer than a cell holds, in runs",
         with({strings, sst + "<si>", "<r><t>xxxxxxxxxx</t></r>", 4000, "</si></sst>"}), false, longTextError},
        {"eight million characters of texts",
         with({strings, sst, "<si><t>" + QByteArray(30000, 'x') + "</t></si>", 300, "</sst>"}), false,
         "is too large to read: its texts add up to more than 8,388,608 characters."},
        {"a worksheet of 40 MB", with({sheet1, worksheet, comment, 400, "</worksheet>"}), true,
         "is too large to read: its part \"xl/worksheets/sheet1.xml\" unpacks to more than 32 MB."},
        {"parts of 72 MB together",
         with(with(with({book, workbook + rates, comment, 240, "</sheets></workbook>"}),
                   {strings, sst, comment, 240, "</sst>"}),
              {styles, styleSheet, comment, 240, "</styleSheet>"}),
         false, "is too large to read: its parts unpack to more than 64 MB together."},
        {"more cells than a rate workbook could use",
         with({sheet1, worksheet + "<sheetData>", "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>",
               263, "</sheetData></worksheet>"}),
         true, "is too large to read: the worksheet \"Rates\" has more than 262,144 cells."},
        {"elements nested deeper than any workbook's",
         with({sheet1, worksheet + "<sheetData>", "<x>", 40, "</sheetData></worksheet>"}), true,
         "is too large to read: its part \"xl/worksheets/sheet1.xml\" nests elements more than 32 deep."},
        {"namespaces declared around every element",
         with({sheet1,
               worksheet + "<sheetData><x " + numbered("xmlns:p#=\"u#\" ", 1, 40) + "><x " +
                   numbered("xmlns:q#=\"u#\" ", 1, 40) + ">",
               "<y/>", 1000000, "</x></x></sheetData></worksheet>"}),
         true,
         "is too large to read: its part \"xl/worksheets/sheet1.xml\" declares more than 64 namespaces at once."},
        {"a tag with two hundred attributes",
         with({sheet1, worksheet + "<sheetData><row " + numbered("a#=\"1\" ", 1, 200) + "/></sheetData></worksheet>"}),
         true, "is too large to read: its part \"xl/worksheets/sheet1.xml\" has a tag with more than 128 attributes."},
        {"more worksheets than a workbook needs", with({book, workbook, rates, 4097, "</sheets></workbook>"}), false,
         "is too large to read: it has more than 4,096 worksheets."},
        {"a worksheet name of 300 characters",
         with({book, workbook + "<sheet name=\"" + QByteArray(300, 'R') + "\" r:id=\"rId1\"/></sheets></workbook>"}),
         false, "is too large to read: its part \"xl/workbook.xml\" holds a name longer than 255 characters."},
        {"links to more parts than a workbook has",
         with({bookRels,
               relationships + numbered("<Relationship Id=\"r#\" Type=\"x/image\" Target=\"media/#.png\"/>", 1, 16385) +
                   "</Relationships>"}),
         false, "is too large to read: its part \"xl/_rels/workbook.xml.rels\" links more than 16,384 parts."},
        {"more number formats than a workbook can have",
         with({styles, styleSheet + "<numFmts>", "<numFmt numFmtId=\"164\" formatCode=\"0\"/>", 1025,
               "</numFmts></styleSheet>"}),
         false, "is too large to read: it has more than 1,024 number formats."},
        {"a number format of 300 characters",
         with({styles, styleSheet + "<numFmts><numFmt numFmtId=\"164\" formatCode=\"" + QByteArray(300, '0') +
                           "\"/></numFmts></styleSheet>"}),
         false, "is too large to read: its part \"xl/styles.xml\" holds a number format longer than 255 characters."},
        {"more cell styles than a workbook can have",
         with({styles, styleSheet + "<cellXfs>", "<xf numFmtId=\"0\"/>", 65537, "</cellXfs></styleSheet>"}), false,
         "is too large to read: it has more than 65,536 cell styles."},
        {"a document type whose entities make a text of any size",
         with({strings, "<!DOCTYPE sst [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>" + sst + "<si><t>", "&a;",
               100000, "</t></si></sst>"}),
         false, "could not be read: its part \"xl/sharedStrings.xml\" declares a document type."},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file. Keeping it under 300 KB shows that the size comes only from
        // unpacking.
        const QString path = pack(dir.filePath(QStringLiteral("hostile%1.xlsx").arg(++n)), c.parts);
        EXPECT_LT(QFileInfo(path).size(), 300 * 1024);
        // Measurement starts after packing, so only opening and reading count.
        const MemoryGrowth memory;
        const std::clock_t start = std::clock();
        const QString error = errorOf([&] {
            const Workbook book = Workbook::open(path);
            if (c.worksheet) book.worksheet(QStringLiteral("Rates"));
        });
        // std::clock counts the process's CPU time, not wall time.
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(error.toStdString(),
                  (QStringLiteral("The workbook \"%1\" ").arg(path) + QLatin1String(c.error)).toStdString());
        // The first reader took 12 s and 1.78 GB for the shared strings, 1.28 GB for the blanks.
        EXPECT_LT(seconds, Sanitized ? 8.0 : 2.0);
        if (memory.measured()) {
            EXPECT_LT(memory.megabytes(), 100);
        }
        QFile::remove(path);
    }
}

TEST(Workbook, RefusesFilesLargerThanAnyRateWorkbook) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the size is read: the file is all holes.
    QFile big(dir.filePath(QStringLiteral("big.xlsx")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Only the size is checked, so a file one byte past WorkbookLimit::FileBytes is refused before
    // any reading.
    ASSERT_TRUE(big.resize(WorkbookLimit::FileBytes + 1));
    big.close();
    EXPECT_EQ(errorOf([&] { Workbook::open(big.fileName()); }),
              QStringLiteral("The workbook \"%1\" is too large to read: the file is larger than 64 MB.")
                  .arg(big.fileName()));

    // A zip archive of more entries than a workbook has parts.
    const QString many = dir.filePath(QStringLiteral("many.xlsx"));
    QuaZip zip(many);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    // The loop runs from 0 through Parts, making one empty stored entry more than the limit of
    // 16,384.
    for (int i = 0; i <= WorkbookLimit::Parts; ++i) {
        QuaZipFile file(&zip);
        const QuaZipNewInfo info(QStringLiteral("xl/media/%1.png").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0));
        file.close();
    }
    zip.close();
    EXPECT_EQ(errorOf([&] { Workbook::open(many); }),
              QStringLiteral("The workbook \"%1\" is too large to read: it has more than 16,384 parts.").arg(many));
}

}  // namespace
