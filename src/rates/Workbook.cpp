/*
 * Reads a spreadsheet workbook package (a zip of XML parts) into memory and answers cell reads
 * from it. fromBytes follows the package's root relationships to the workbook part, then records
 * each worksheet's name and part, the 1904 date flag, the shared strings and the number format of
 * each cell style. It keeps the raw bytes in a Data object shared by the Workbook and its
 * Worksheets, so worksheet() parses a sheet's part only when it is asked for. Worksheet stores
 * only non-empty cells, keyed by row and column, and formats them through their style.
 * WorkbookReader wraps this in a start, openWorkbook, selectWorksheet, value/text, quit sequence,
 * and Damaged package errors reach callers as WorkbookError naming the workbook.
 */
#include "rates/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "data/Texts.h"
#include "rates/WorkbookPackage.h"

namespace tavolin {

namespace {

namespace Limit = WorkbookLimit;
using package::Archive;
using package::Budget;
using package::count;
using package::Damaged;
using package::megabytes;
using package::tooLarge;
using package::XmlPart;

// Packs an address into one key that sorts by row, then column; usedCells decodes it. Example: row
// 2, column 3 gives 2 × MaxColumns + 2, and key / MaxColumns = 2, key % MaxColumns + 1 = 3. The
// column must lie in 1..MaxColumns for the decoding to hold.
qint64 cellKey(int row, int column) { return qint64(row) * MaxColumns + (column - 1); }

// A text in a part may spell each character it holds as "_xHHHH_".
constexpr qsizetype EscapedTextLength = 7 * qsizetype(Limit::TextLength);

// Texts in the package escape characters XML cannot carry as "_xHHHH_".
QString unescape(const QString& s) {
    // Fast path: a text with no "_x" comes back as it is, without a copy being built.
    if (!s.contains(QLatin1String("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Needs a "_" six places on. For "_x000D_" the four hex digits give one character, and i
        // += 6 plus the loop's ++i steps past all seven characters.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            // When the four characters are not hex, the "_" is copied as it is and the scan goes
            // on from the next character.
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Relationship targets are relative to the folder of the part that names them, or absolute.
QString resolve(const QString& fromPart, const QString& target) {
    // An absolute target is taken from the package root, with its leading slash dropped.
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    const qsizetype slash = fromPart.lastIndexOf(u'/');
    // Keeps the trailing slash. The root part has no folder, so its targets resolve from the
    // package root.
    const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
    const QString path = QDir::cleanPath(folder + target);
    // A target that climbs above the root after cleaning gives an empty name. Example: from
    // "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", but "../../x"
    // cleans to "../x" and comes back empty.
    return path.startsWith(QLatin1String("..")) || path.startsWith(u'/') ? QString() : path;
}

// Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty name of the package
// root gives "_rels/.rels", because left(0) and mid(0) are both empty.
QString relsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type;  // the last segment of the type ("officeDocument", "worksheet", "styles")
    QString target;
};

// Maps relationship Id to its type's last segment and its resolved target. A part without a
// relationships part gives an empty map. External targets are neither kept nor counted toward the
// limit, and a repeated Id replaces the earlier entry.
QHash<QString, Relationship> readRelationships(Archive& package, const QString& part, Budget& budget) {
    QHash<QString, Relationship> out;
    XmlPart rels(package, relsOf(part), budget);
    if (!rels.found()) return out;
    while (!rels.atEnd()) {
        if (rels.next() != QXmlStreamReader::StartElement || rels.xml().name() != u"Relationship") continue;
        const auto a = rels.xml().attributes();
        if (a.value(QLatin1String("TargetMode")).compare(u"External", Qt::CaseInsensitive) == 0) continue;
        if (out.size() >= Limit::Relationships)
            throw tooLarge(QStringLiteral("its part \"%1\" links more than %2 parts")
                               .arg(rels.name(), count(Limit::Relationships)));
        const QStringView type = a.value(QLatin1String("Type"));
        const QString id = rels.keepName(a.value(QLatin1String("Id")), "a name");
        const QString typeName = rels.keepName(type.mid(type.lastIndexOf(u'/') + 1), "a name");
        const QString target = rels.keepName(a.value(QLatin1String("Target")), "a name");
        out.insert(id, Relationship{typeName, resolve(part, target)});
    }
    rels.finish();
    return out;
}

// Returns an empty string when no relationship has the type. When several do, the one returned
// follows the hash's iteration order.
QString firstTarget(const QHash<QString, Relationship>& rels, QStringView type) {
    for (const Relationship& rel : rels)
        if (rel.type == type) return rel.target;
    return QString();
}

// The text of a shared or inline string: plain, or the runs of rich text; phonetic guides left out.
QString readStringItem(XmlPart& part) {
    // Depth starts at 1 because the caller has already read the opening si or is element. The loop
    // ends on that element's own end tag.
    QString text;
    int depth = 1;
    while (depth > 0 && !part.atEnd()) {
        const auto token = part.next();
        if (token == QXmlStreamReader::StartElement) {
            if (part.xml().name() == u"t") {
                // The allowance shrinks by what has been gathered, so all runs together stay
                // within EscapedTextLength. That is seven times TextLength, since each character
                // may be spelled as a seven-character "_xHHHH_".
                text += part.elementText(EscapedTextLength - text.size());
            } else if (part.xml().name() == u"rPh" || part.xml().name() == u"phoneticPr") {
                // Phonetic guides are skipped as whole elements, so the t elements inside them
                // never join the text.
                part.skipElement();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Escapes are undone only after the runs are joined, so an escape split across two runs is
    // still recognised.
    return part.keepText(unescape(text));
}

// A text's position in this list is the index that cells of type "s" name. Without a
// shared-strings part the list is empty, and any "s" cell then fails the index check in
// worksheet().
QStringList readSharedStrings(Archive& package, const QString& name, Budget& budget) {
    QStringList out;
    XmlPart part(package, name, budget);
    if (!part.found()) return out;
    while (!part.atEnd()) {
        if (part.next() != QXmlStreamReader::StartElement || part.xml().name() != u"si") continue;
        if (out.size() >= Limit::Texts)
            throw tooLarge(QStringLiteral("it holds more than %1 texts").arg(count(Limit::Texts)));
        out.append(readStringItem(part));
    }
    part.finish();
    return out;
}

// Only "1" and "true" in any case count as true; anything else, including an empty value, is
// false.
bool isTrue(QStringView v) { return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0; }

// The position of each format in the returned list is the style index that a cell's "s" attribute
// names. Only the xf elements inside cellXfs are counted, and each distinct format code is parsed
// once through the parsed cache.
QList<NumberFormat> readStyles(Archive& package, const QString& name, Budget& budget) {
    QList<NumberFormat> out;
    XmlPart part(package, name, budget);
    if (!part.found()) return out;
    QHash<int, QString> custom;
    int customCount = 0;
    QHash<QString, NumberFormat> parsed;
    bool inCellXfs = false;
    while (!part.atEnd()) {
        const auto token = part.next();
        const QStringView element = part.xml().name();
        // The end of cellXfs is checked before the start-element filter below, which would
        // otherwise drop that end token.
        if (token == QXmlStreamReader::EndElement && element == u"cellXfs") inCellXfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const auto a = part.xml().attributes();
        if (element == u"numFmt") {
            if (++customCount > Limit::NumberFormats)
                throw tooLarge(
                    QStringLiteral("it has more than %1 number formats").arg(count(Limit::NumberFormats)));
            // A repeated numFmtId replaces the earlier code. A missing id reads as 0.
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          part.keepName(a.value(QLatin1String("formatCode")), "a number format"));
        } else if (element == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && element == u"xf") {
            if (out.size() >= Limit::CellStyles)
                throw tooLarge(
                    QStringLiteral("it has more than %1 cell styles").arg(count(Limit::CellStyles)));
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // A custom format overrides the built-in code of the same id.
            const QString code = custom.contains(id) ? custom.value(id) : NumberFormat::builtInCode(id);
            auto found = parsed.find(code);
            if (found == parsed.end()) found = parsed.insert(code, NumberFormat(code));
            out.append(*found);
        }
    }
    part.finish();
    return out;
}

// Turns a date into the workbook's serial day number, with the time as the fraction of a day. In
// the 1904 system, 1904-01-01 is serial 0.
double serialOf(const QDateTime& when, bool date1904) {
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = double(epoch.daysTo(when.date()));
    // Example: 1900-01-01 is 2 days after the epoch and becomes serial 1. 1900-03-01 is 61 days
    // after it and stays 61.
    if (!date1904 && days < 61) days -= 1;  // before the program's 29 February 1900
    return days + when.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

// Shared through a shared_ptr by the Workbook and every Worksheet taken from it. The bytes are
// kept so that worksheet() can open the package again later.
struct Workbook::Data {
    QString name;
    QByteArray bytes;
    bool date1904 = false;
    struct Sheet {
        QString name;
        QString part;
    };
    QList<Sheet> sheets;
    QStringList sharedStrings;
    QList<NumberFormat> styles;
    NumberFormat general;

    const NumberFormat& format(int style) const {
        // A style index outside the list, such as 0 in a workbook without styles, falls back to
        // the general format.
        return style >= 0 && style < styles.size() ? styles[style] : general;
    }
    WorkbookError error(const Damaged& e) const {
        // Uses the "too large" wording when the Damaged error is flagged tooLarge; otherwise it
        // says the workbook could not be read.
        return WorkbookError((e.tooLarge ? QStringLiteral("The workbook \"%1\" is too large to read: %2.")
                                         : QStringLiteral("The workbook \"%1\" could not be read: %2."))
                                 .arg(name, e.detail));
    }
};

// ---- cells ----

QString columnName(int column) {
    // Uses bijective base 26. Example: 28 gives (27 % 26) = 1, "B", then c = 27 / 26 = 1 gives
    // "A", so "AB". An out-of-range column gives an empty name.
    if (column < 1 || column > MaxColumns) return QString();
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26) name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString cellName(int row, int column) {
    // Gives an empty name when the row or the column is out of range.
    if (row < 1 || row > MaxRows) return QString();
    const QString col = columnName(column);
    return col.isEmpty() ? QString() : col + QString::number(row);
}

std::optional<CellRef> parseCellName(QStringView name) {
    qsizetype i = 0;
    qint64 column = 0;
    // Reads at most three letters from A to Z in either case. Example: "ab12" gives column 28, row
    // 12. "$A$1" is rejected, and so is "AAAA1", whose fourth letter then meets the digit check.
    while (i < name.size() && i < 3 && name[i].isLetter() && name[i].toUpper() >= u'A' && name[i].toUpper() <= u'Z')
        column = column * 26 + (name[i++].toUpper().unicode() - u'A' + 1);
    // Rejects a name with no letters, one with no digits, and a row with a leading zero such as
    // "A01".
    if (i == 0 || i == name.size() || name[i] == u'0') return std::nullopt;
    qint64 row = 0;
    for (; i < name.size(); ++i) {
        // Checking row > MaxRows before each multiply stops long digit strings from growing the
        // value further.
        if (name[i] < u'0' || name[i] > u'9' || row > MaxRows) return std::nullopt;
        row = row * 10 + (name[i].unicode() - u'0');
    }
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) return std::nullopt;
    return CellRef{int(row), int(column)};
}

QString CellValue::toText() const {
    switch (type) {
        case Type::Empty:
            return QString();
        case Type::Text:
        case Type::Error:
            return text;
        case Type::Boolean:
            return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
        case Type::Number:
            break;
    }
    // Non-date numbers and negative serials are written in their shortest form.
    if (!dateTime || number < 0) return shortestForm(number);
    const double day = std::floor(number);
    // The fraction is rounded to whole seconds, taken modulo a day, so a fraction that rounds up
    // to 86400 seconds counts as no time. Example: 45292.5 has 43200 seconds, so the date-and-time
    // code is chosen.
    const bool hasTime = std::llround((number - day) * 86400.0) % 86400 != 0;
    // Day 0 with a time gives a time alone; a time gives date and time; a whole day gives the date
    // alone.
    const QString code = day == 0 && hasTime ? QStringLiteral("h:mm:ss AM/PM")
                         : hasTime          ? QStringLiteral("m/d/yyyy h:mm:ss AM/PM")
                                            : QStringLiteral("m/d/yyyy");
    return NumberFormat(code).formatNumber(number, date1904);
}

QDateTime CellValue::toDateTime() const {
    // Only numbers convert. A serial that serialDate cannot map gives a null QDateTime.
    if (type != Type::Number) return QDateTime();
    const QDate date = serialDate(number, date1904);
    if (!date.isValid()) return QDateTime();
    // The fraction of the day is added in milliseconds to midnight of the date.
    const qint64 ms = std::llround((number - std::floor(number)) * 86400000.0);
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

double rateValue(Spreadsheet& sheet, int row, int column) {
    // Reads the cell's value as text and throws a WorkbookError naming the cell when that text is
    // blank or parseNumber rejects it.
    const QString text = sheet.value(row, column).toText();
    if (text.trimmed().isEmpty())
        throw WorkbookError(QStringLiteral("The rate cell %1 is empty.").arg(cellName(row, column)));
    const auto number = parseNumber(text);
    if (!number)
        throw WorkbookError(
            QStringLiteral("The rate cell %1 does not hold a number: \"%2\".").arg(cellName(row, column), text));
    return *number;
}

// The rate value with two decimals.
QString rateText(Spreadsheet& sheet, int row, int column) { return twoDecimals(rateValue(sheet, row, column)); }

// ---- workbook ----

namespace {

WorkbookError fileTooLarge(const QString& name) {
    return WorkbookError(
        QStringLiteral("The workbook \"%1\" is too large to read: the file is larger than %2.")
            .arg(name, megabytes(Limit::FileBytes)));
}

}  // namespace

Workbook Workbook::open(const QString& path) {
    QString file = path;
    // Settings keep Windows paths; on other systems "\" is taken as the folder separator.
    if (!QFileInfo(file).isFile() && path.contains(u'\\')) file = QString(path).replace(u'\\', u'/');
    const QFileInfo info(file);
    if (!info.isFile()) throw WorkbookError(QStringLiteral("The workbook \"%1\" was not found.").arg(path));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("The workbook \"%1\" could not be opened: %2.").arg(path, f.errorString()));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > Limit::FileBytes) throw fileTooLarge(path);
    return fromBytes(f.readAll(), path);
}

Workbook Workbook::fromBytes(const QByteArray& bytes, const QString& name) {
    // Checked again here for callers that pass bytes without open().
    if (bytes.size() > Limit::FileBytes) throw fileTooLarge(name);
    auto d = std::make_shared<Data>();
    d->name = name;
    d->bytes = bytes;
    try {
        Archive package(bytes);
        // One budget is shared by the root relationships, the workbook, its relationships, the
        // shared strings and the styles.
        Budget budget;
        QString bookPart = firstTarget(readRelationships(package, QString(), budget), u"officeDocument");
        // Without an officeDocument relationship, the usual workbook part is assumed.
        if (bookPart.isEmpty()) bookPart = QStringLiteral("xl/workbook.xml");
        // The workbook's relationships are read first so that each sheet's relationship id
        // resolves to its part while the workbook is parsed.
        const auto rels = readRelationships(package, bookPart, budget);
        XmlPart book(package, bookPart, budget);
        if (!book.found()) throw Damaged{QStringLiteral("it holds no workbook")};
        while (!book.atEnd()) {
            if (book.next() != QXmlStreamReader::StartElement) continue;
            const auto a = book.xml().attributes();
            if (book.xml().name() == u"workbookPr") {
                d->date1904 = isTrue(a.value(QLatin1String("date1904")));
            } else if (book.xml().name() == u"sheet") {
                if (d->sheets.size() >= Limit::Worksheets)
                    throw tooLarge(
                        QStringLiteral("it has more than %1 worksheets").arg(count(Limit::Worksheets)));
                // The relationship id is the "id" attribute of the relationships namespace.
                QString id;
                for (const auto& attr : a)
                    if (attr.name() == u"id" && !attr.namespaceUri().isEmpty()) id = attr.value().toString();
                const QString sheetName = book.keepName(a.value(QLatin1String("name")), "a name");
                // An id the relationships do not hold leaves the sheet's part empty.
                d->sheets.append(Data::Sheet{sheetName, rels.value(id).target});
            }
        }
        book.finish();
        d->sharedStrings = readSharedStrings(package, firstTarget(rels, u"sharedStrings"), budget);
        d->styles = readStyles(package, firstTarget(rels, u"styles"), budget);
    } catch (const Damaged& e) {
        // Package errors are rewrapped as a WorkbookError that names the workbook.
        throw d->error(e);
    }
    return Workbook(std::move(d));
}

const QString& Workbook::name() const { return d_->name; }

QStringList Workbook::worksheetNames() const {
    QStringList names;
    for (const Data::Sheet& s : d_->sheets) names.append(s.name);
    return names;
}

bool Workbook::date1904() const { return d_->date1904; }

// Takes the first worksheet whose name matches in any case. Each call reopens the package from the
// kept bytes and parses the sheet's part again, with a fresh budget.
Worksheet Workbook::worksheet(const QString& name) const {
    const Data::Sheet* entry = nullptr;
    for (const Data::Sheet& s : d_->sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            entry = &s;
            break;
        }
    if (!entry)
        throw WorkbookError(
            QStringLiteral("The workbook \"%1\" has no worksheet named \"%2\".").arg(d_->name, name));
    Worksheet sheet;
    // The sheet keeps the shared Data, so it stays usable for as long as it is held, apart from
    // the Workbook.
    sheet.book_ = d_;
    sheet.name_ = entry->name;
    try {
        Archive package(d_->bytes);
        Budget budget{Limit::PartBytes};
        XmlPart part(package, entry->part, budget);
        if (!part.found()) throw Damaged{QStringLiteral("the worksheet \"%1\" is missing").arg(entry->name)};
        auto bad = [&](const QString& what) {
            return Damaged{QStringLiteral("the worksheet \"%1\" has %2").arg(entry->name, what)};
        };
        QXmlStreamReader& r = part.xml();
        int row = 0;
        int column = 0;
        while (!part.atEnd()) {
            if (part.next() != QXmlStreamReader::StartElement) continue;
            if (r.name() == u"row") {
                const auto rAttr = r.attributes().value(QLatin1String("r"));
                if (rAttr.isEmpty()) {
                    // A row without "r" follows the previous one.
                    ++row;
                } else {
                    bool ok = false;
                    row = rAttr.toInt(&ok);
                    if (!ok || row < 1 || row > MaxRows) throw bad(QStringLiteral("an invalid row number"));
                }
                // The column restarts at each row, so cells without an address count from column
                // 1.
                column = 0;
                continue;
            }
            if (r.name() != u"c") continue;
            const auto a = r.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            if (ref.isEmpty()) {
                // A cell that comes before any row element is placed in row 1.
                if (row < 1) row = 1;
                ++column;
                if (column > MaxColumns) throw bad(QStringLiteral("a cell past the last column"));
            } else {
                const auto cell = parseCellName(ref);
                if (!cell) throw bad(QStringLiteral("an invalid cell address \"%1\"").arg(ref));
                // An explicit address sets both row and column, so cells without one that follow
                // continue to its right.
                row = cell->row;
                column = cell->column;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            Worksheet::Cell cell;
            // A missing style reads as 0.
            cell.style = a.value(QLatin1String("s")).toInt();
            QString v;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            // Reads the cell's children up to its own end tag. Formulas and other elements are
            // skipped, so only the stored value "v" is used.
            while (!part.atEnd()) {
                const auto token = part.next();
                if (token == QXmlStreamReader::EndElement && r.name() == u"c") break;
                if (token != QXmlStreamReader::StartElement) continue;
                if (r.name() == u"v") {
                    v = part.elementText(EscapedTextLength);
                    hasValue = true;
                } else if (r.name() == u"is") {
                    inlineText = readStringItem(part);
                    hasInline = true;
                } else {
                    part.skipElement();
                }
            }
            using T = CellValue::Type;
            if (type == u"inlineStr") {
                // An inline text is preferred to "v"; the cell is Text when either is present.
                cell.type = hasInline || hasValue ? T::Text : T::Empty;
                cell.text = hasInline ? inlineText : part.keepText(unescape(v));
            } else if (!hasValue) {
                // A formatted blank, or a formula never calculated.
            } else if (type == u"s") {
                bool ok = false;
                const int index = v.trimmed().toInt(&ok);
                // The index must fall within the list built by readSharedStrings.
                if (!ok || index < 0 || index >= d_->sharedStrings.size())
                    throw bad(QStringLiteral("an invalid shared string in cell %1").arg(cellName(row, column)));
                cell.type = T::Text;
                cell.text = d_->sharedStrings[index];
            } else if (type == u"str") {
                cell.type = T::Text;
                cell.text = part.keepText(unescape(v));
            } else if (type == u"b") {
                cell.type = T::Boolean;
                cell.number = isTrue(v.trimmed()) ? 1 : 0;
            } else if (type == u"e") {
                cell.type = T::Error;
                cell.text = part.keepText(v);
            } else if (type == u"d") {
                const QDateTime when = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
                if (!when.isValid()) throw bad(QStringLiteral("an invalid date in cell %1").arg(cellName(row, column)));
                cell.type = T::Number;
                // A stored ISO date becomes a serial number, so it reads like any number cell.
                cell.number = serialOf(when, d_->date1904);
            } else {
                bool ok = false;
                cell.number = v.trimmed().toDouble(&ok);
                if (!ok) throw bad(QStringLiteral("an invalid number in cell %1").arg(cellName(row, column)));
                cell.type = T::Number;
                // Infinite and not-a-number values become the error "#NUM!".
                if (!std::isfinite(cell.number)) {
                    cell.type = T::Error;
                    cell.text = QStringLiteral("#NUM!");
                }
            }
            // Cells of type Empty are not stored.
            if (cell.type == T::Empty) continue;
            // A repeated address replaces the earlier cell, so the limit counts distinct cells.
            sheet.cells_.insert(cellKey(row, column), cell);
            if (sheet.cells_.size() > Limit::Cells)
                throw tooLarge(QStringLiteral("the worksheet \"%1\" has more than %2 cells")
                                   .arg(entry->name, count(Limit::Cells)));
        }
        part.finish();
    } catch (const Damaged& e) {
        throw d_->error(e);
    }
    return sheet;
}

// ---- worksheet ----

const Worksheet::Cell* Worksheet::find(int row, int column) const {
    // An address outside the sheet throws; an address inside it with no stored cell gives nullptr.
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw WorkbookError(QStringLiteral("Row %1, column %2 is outside the worksheet \"%3\".")
                                .arg(row)
                                .arg(column)
                                .arg(name_));
    const auto it = cells_.constFind(cellKey(row, column));
    return it == cells_.constEnd() ? nullptr : &*it;
}

CellValue Worksheet::value(int row, int column) const {
    CellValue v;
    const Cell* cell = find(row, column);
    if (!cell) return v;
    v.type = cell->type;
    v.number = cell->number;
    v.text = cell->text;
    v.date1904 = book_->date1904;
    // A number counts as a date or time when its style's format is a date-time format.
    v.dateTime = cell->type == CellValue::Type::Number && book_->format(cell->style).isDateTime();
    return v;
}

// Formats the cell as its style displays it. Booleans are written "TRUE"/"FALSE" here, unlike
// CellValue::toText's "True"/"False".
QString Worksheet::text(int row, int column) const {
    const Cell* cell = find(row, column);
    if (!cell) return QString();
    switch (cell->type) {
        case CellValue::Type::Empty:
            return QString();
        case CellValue::Type::Number:
            return book_->format(cell->style).formatNumber(cell->number, book_->date1904);
        case CellValue::Type::Text:
            return book_->format(cell->style).formatText(cell->text);
        case CellValue::Type::Boolean:
            return cell->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case CellValue::Type::Error:
            return cell->text;
    }
    return QString();
}

CellValue Worksheet::value(const QString& cell) const {
    const auto ref = parseCellName(cell);
    if (!ref) throw WorkbookError(QStringLiteral("\"%1\" is not a cell.").arg(cell));
    return value(ref->row, ref->column);
}

QString Worksheet::text(const QString& cell) const {
    const auto ref = parseCellName(cell);
    if (!ref) throw WorkbookError(QStringLiteral("\"%1\" is not a cell.").arg(cell));
    return text(ref->row, ref->column);
}

QList<CellRef> Worksheet::usedCells() const {
    QList<qint64> keys = cells_.keys();
    // Sorting the keys gives the cells row by row, left to right, because of cellKey's packing.
    std::sort(keys.begin(), keys.end());
    QList<CellRef> out;
    out.reserve(keys.size());
    for (const qint64 key : keys) out.append(CellRef{int(key / MaxColumns), int(key % MaxColumns) + 1});
    return out;
}

// ---- the application ----

void WorkbookReader::start() {
    // Sets the running and alert flags and clears any worksheet or workbook from an earlier run.
    running_ = true;
    alerts_ = true;
    sheet_.reset();
    book_.reset();
}

void WorkbookReader::openWorkbook(const QString& path) {
    if (!running_) throw WorkbookError(QStringLiteral("The spreadsheet application is not running."));
    // Both are cleared before opening, so a failed open leaves no workbook open.
    sheet_.reset();
    book_.reset();
    book_ = Workbook::open(path);
}

void WorkbookReader::selectWorksheet(const QString& name) {
    if (!book_) throw WorkbookError(QStringLiteral("No workbook is open."));
    // Cleared first, so an unknown name leaves no worksheet selected.
    sheet_.reset();
    sheet_ = book_->worksheet(name);
}

const Worksheet& WorkbookReader::sheet() const {
    if (!sheet_) throw WorkbookError(QStringLiteral("No worksheet is selected."));
    return *sheet_;
}

CellValue WorkbookReader::value(int row, int column) { return sheet().value(row, column); }

QString WorkbookReader::text(int row, int column) { return sheet().text(row, column); }

void WorkbookReader::quit() {
    // After quit, openWorkbook throws until start is called again.
    running_ = false;
    sheet_.reset();
    book_.reset();
}

}  // namespace tavolin
