#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include "rates/NumberFormat.h"

namespace tavolin {

// A workbook that cannot be opened or read, a worksheet that is not there, a cell that does not hold
// what the caller needs. The text is meant for the user.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A cell's value as the spreadsheet program hands it out.
struct CellValue {
    enum class Type { Empty, Number, Text, Boolean, Error };
    Type type = Type::Empty;
    // Numbers; dates and times are numbers too (days since the workbook's epoch). Booleans: 1 or 0.
    double number = 0;
    // Text cells; the code of an error cell ("#DIV/0!", "#N/A").
    QString text;
    // A number shown with a date or time format, and the workbook's date system.
    bool dateTime = false;
    bool date1904 = false;

    bool isEmpty() const { return type == Type::Empty; }
    // The value converted to text as the program's automation converts it: numbers in their shortest
    // form ("99.5"), dates "m/d/yyyy" (with " h:mm:ss AM/PM" when there is a time), booleans "True" and
    // "False", texts as they are, errors their code.
    QString toText() const;
    // The date and time of a date value; invalid when the value is no date the calendar knows.
    QDateTime toDateTime() const;
};

// "A" for column 1, "XFD" for column 16384; empty outside the worksheet.
QString columnName(int column);
// "B7"; empty outside the worksheet.
QString cellName(int row, int column);
// Row and column (both counted from 1) of a cell name such as "A1" or "XFD1048576", upper or lower case.
struct CellRef {
    int row = 0;
    int column = 0;
};
std::optional<CellRef> parseCellName(QStringView name);

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The spreadsheet application as the rate loading drives it, one call per automation step: start it,
// open a workbook, select a worksheet by name, read a cell's value and its displayed text, mark the
// workbook saved, switch alerts off, quit. Rows and columns are counted from 1 (column A = 1).
// Failing calls throw WorkbookError. Tests script their own.
class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;
    virtual void start() = 0;
    virtual void openWorkbook(const QString& path) = 0;
    virtual void selectWorksheet(const QString& name) = 0;
    virtual CellValue value(int row, int column) = 0;
    virtual QString text(int row, int column) = 0;
    virtual void markSaved() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    // Closes the workbook without saving; harmless when nothing is open or the application never started.
    virtual void quit() = 0;
};

// The rate of a cell as the rate loading takes it: the cell's value converted to text and read as a
// number. Throws WorkbookError naming the cell when it is empty or holds no number.
double rateValue(Spreadsheet& sheet, int row, int column);
// The same rate written with two decimals ("%.2f").
QString rateText(Spreadsheet& sheet, int row, int column);

class Worksheet;

// What the reader takes from a file, whatever the file holds. A workbook is a zip archive of XML parts
// that may unpack to a thousand times its size, so a small hostile file could otherwise fill the
// memory (a 620 KB file of shared strings took 1.78 GB, 250 MB of blanks packed in 256 KB took 1.28 GB).
// Parts are read as they are unpacked, never unpacked whole, and reading stops with a WorkbookError
// ("The workbook "<name>" is too large to read: ...") at the first bound passed. A rate workbook (a few
// worksheets, a few thousand cells, a few hundred texts) needs a hundredth of each bound or less; all
// of them together keep opening a workbook and reading one of its worksheets within about 200 MB of
// memory, of which up to 64 MB is the file itself.
namespace WorkbookLimit {
constexpr qint64 FileBytes = 64LL * 1024 * 1024;
// Entries in the zip archive (every part, also those never read).
constexpr int Parts = 16384;
// Unpacked bytes of one part, and of all the parts read to open a workbook.
constexpr qint64 PartBytes = 32LL * 1024 * 1024;
constexpr qint64 OpenBytes = 64LL * 1024 * 1024;
// The XML reader holds one piece of a part at a time (a text, a tag, a comment, a run of blanks) and
// the names of the elements it is inside; it compares every attribute of a tag with every other one,
// and looks up the namespace of every element among all the namespaces declared around it.
constexpr qint64 PieceBytes = 512 * 1024;
constexpr int Depth = 32;
constexpr int TagAttributes = 128;
constexpr int Namespaces = 64;
// What is kept: the shared strings (the workbook's texts), cells of a worksheet, worksheets, links
// between parts (per part), number formats and cell styles; a text as long as a cell can hold; names
// (worksheet names, part names, number format codes); the characters of everything kept, counted
// once for opening the workbook and once for reading a worksheet.
constexpr int Texts = 262144;
constexpr int Cells = 262144;
constexpr int Worksheets = 4096;
constexpr int Relationships = 16384;
constexpr int NumberFormats = 1024;
constexpr int CellStyles = 65536;
constexpr int TextLength = 32767;
constexpr int NameLength = 255;
constexpr qint64 KeptCharacters = 8LL * 1024 * 1024;
}  // namespace WorkbookLimit

// An Office Open XML workbook (.xlsx, .xlsm): its worksheets found by name through workbook.xml and its
// relationships, shared strings, number formats and date system. Nothing is ever written back.
class Workbook {
public:
    // Throws WorkbookError for a missing or unreadable file. `path` may use "\" as folder separator.
    static Workbook open(const QString& path);
    // A workbook held in memory; `name` stands for the file in error texts.
    static Workbook fromBytes(const QByteArray& bytes, const QString& name = QStringLiteral("workbook"));

    const QString& name() const;
    QStringList worksheetNames() const;
    bool date1904() const;
    // Found by name regardless of case, as the program finds them. Throws WorkbookError when there is no
    // such worksheet or it cannot be read.
    Worksheet worksheet(const QString& name) const;

    struct Data;

private:
    explicit Workbook(std::shared_ptr<const Data> data) : d_(std::move(data)) {}
    std::shared_ptr<const Data> d_;
};

class Worksheet {
public:
    const QString& name() const { return name_; }
    // Outside the worksheet's rows or columns: WorkbookError.
    CellValue value(int row, int column) const;
    // The text the program displays for the cell, with its number format.
    QString text(int row, int column) const;
    CellValue value(const QString& cell) const;
    QString text(const QString& cell) const;
    // The cells that hold something, row by row.
    QList<CellRef> usedCells() const;

    struct Cell {
        CellValue::Type type = CellValue::Type::Empty;
        double number = 0;
        QString text;
        int style = 0;
    };

private:
    friend class Workbook;
    const Cell* find(int row, int column) const;
    std::shared_ptr<const Workbook::Data> book_;
    QString name_;
    QHash<qint64, Cell> cells_;
};

// The spreadsheet application of the program: reads the workbook files itself.
class WorkbookReader : public Spreadsheet {
public:
    void start() override;
    void openWorkbook(const QString& path) override;
    void selectWorksheet(const QString& name) override;
    CellValue value(int row, int column) override;
    QString text(int row, int column) override;
    void markSaved() override {}
    void setDisplayAlerts(bool on) override { alerts_ = on; }
    void quit() override;

    bool displayAlerts() const { return alerts_; }

private:
    const Worksheet& sheet() const;
    bool running_ = false;
    bool alerts_ = true;
    std::optional<Workbook> book_;
    std::optional<Worksheet> sheet_;
};

}  // namespace tavolin
