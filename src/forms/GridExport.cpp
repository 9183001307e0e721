/*
 * Turns the rows a list view shows into a workbook (.xlsx, written through libxlsxwriter) or a CSV
 * file, and the selected rows into tab-separated text for the clipboard. exportCell sorts each
 * shown text into a number, date, time, date-time, plain text or empty cell;
 * ListFileWriter::create picks CsvWriter or XlsxWriter by the file's ending, and ListExport gives
 * the writer the headings and then every row before calling finish, which alone makes the file
 * appear under the asked name. ListExport lives as a child of its view and filters the view's key
 * and context-menu events to offer Ctrl+E and Ctrl+C. Every failure travels as an ExportError,
 * which exportTo catches and shows as a message.
 */
#include "forms/GridExport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <QTreeView>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <xlsxwriter.h>

#include "data/DbError.h"
#include "data/Money.h"
#include "data/Texts.h"
#include "platform/Services.h"

namespace tavolin {

namespace {

// Serves as both the action's caption and the save dialog's title.
const QString ExportCaption = QStringLiteral("Export to workbook…");
// The longest text a worksheet cell takes; XlsxWriter::text cuts longer texts to it.
constexpr qsizetype CellCharacters = 32767;

// Sets *time only when it returns true. For example, "03:45 PM" gives 3 % 12 + 12 = 15:45, "12:10
// AM" gives 0:10, and "12:10 PM" gives 12:10.
bool isTimeText(const QString& t, QTime* time) {
    // "hh:mm AM", as the program shows a time.
    if (t.size() != 8 || t[2] != u':' || t[5] != u' ' || t[7] != u'M' || (t[6] != u'A' && t[6] != u'P')) return false;
    // Positions 0, 1, 3 and 4 hold the digits; the fixed characters were checked above.
    for (int i : {0, 1, 3, 4})
        if (t[i] < u'0' || t[i] > u'9') return false;
    const int hour = t.left(2).toInt();
    const int minute = t.mid(3, 2).toInt();
    // Rejects hours such as 00 or 13 and minutes such as 60, which no shown time has.
    if (hour < 1 || hour > 12 || minute > 59) return false;
    *time = QTime(hour % 12 + (t[6] == u'P' ? 12 : 0), minute);
    return true;
}

// The value's type, not its text, decides whether a cell may become a number: Money counts along
// with the built-in integer and floating types.
bool isNumeric(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return true;
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return true;
        default: return false;
    }
}

// Reads errno at the moment it is called, so it must come straight after the failing call, as it
// does after std::rename in XlsxWriter::finish.
QString osError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Builds the message that every ExportError carries, with the path in the platform's own
// separators.
QString failed(const QString& path, const QString& reason) {
    return QStringLiteral("The list could not be exported to \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Days since 12/30/1899, as workbooks count dates and times.
double serial(const ExportCell& c) {
    // An invalid date counts as day 0, so a time alone becomes a fraction of a day: 06:00 AM gives
    // 0.25. A date two days after the base gives 2, and adding noon makes it 2.5.
    double days = 0;
    if (c.date.isValid()) days = double(QDate(1899, 12, 30).daysTo(c.date));
    if (c.time.isValid()) days += c.time.msecsSinceStartOfDay() / 86400000.0;
    return days;
}

// libxlsxwriter writes its zip archive through minizip, whose functions QuaZip (the workbook reader's zip
// library) exports under the same names with other arguments: in one namespace of the process the first
// one found serves both libraries, and the other crashes. libxlsxwriter is therefore loaded in a
// namespace of its own (dlmopen), where its minizip is the only one, once, and never unloaded.
struct XlsxLibrary {
// One list of every library function used: MEMBER declares a null pointer of each function's own
// type, and FIND below looks each one up by name.
#define TAVOLIN_XLSX_FUNCTIONS(F)                                                                        \
    F(workbook_new_opt) F(workbook_add_worksheet) F(workbook_add_format) F(format_set_bold)              \
    F(format_set_text_wrap) F(format_set_num_format) F(worksheet_freeze_panes) F(worksheet_write_number) \
    F(worksheet_write_string) F(workbook_close) F(lxw_strerror)
#define TAVOLIN_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
    TAVOLIN_XLSX_FUNCTIONS(TAVOLIN_XLSX_MEMBER)
#undef TAVOLIN_XLSX_MEMBER
    QString error;  // why it could not be loaded; empty when it was

    // When this fails, error holds the reason and the pointers stay null, so every user checks
    // error before calling through them.
    XlsxLibrary() {
        void* handle = dlmopen(LM_ID_NEWLM, TAVOLIN_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = QString::fromLocal8Bit(dlerror());
            return;
        }
// Only the first missing name is reported; any later missing ones are left null without a message.
#define TAVOLIN_XLSX_FIND(name)                                                   \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
    if (!name && error.isEmpty()) error = QStringLiteral("%1 lacks " #name).arg(QLatin1String(TAVOLIN_XLSXWRITER_LIBRARY));
        TAVOLIN_XLSX_FUNCTIONS(TAVOLIN_XLSX_FIND)
#undef TAVOLIN_XLSX_FIND
    }
#undef TAVOLIN_XLSX_FUNCTIONS
};

// A function-local static: the library is loaded on the first export and kept for the rest of the
// process.
const XlsxLibrary& lib() {
    static const XlsxLibrary library;
    return library;
}

// Writes through QSaveFile, so an existing file at the path is replaced only on commit. If finish
// is not reached, for example because an exception is thrown midway, the destructor cancels the
// write and the old file stays.
class CsvWriter final : public ListFileWriter {
public:
    CsvWriter(const QString& path, const QStringList& headings)
        : path_(path), file_(path), separator_(listSeparator(QLocale())), point_(QLocale().decimalPoint()) {
        if (!file_.open(QIODevice::WriteOnly)) throw ExportError(failed(path_, file_.errorString()));
        // The mark tells spreadsheets the text is UTF-8.
        write(QByteArrayLiteral("\xEF\xBB\xBF"));
        QList<ExportCell> heads;
        for (const QString& h : headings) heads << exportCell(h, h);
        line(heads, true);
    }
    ~CsvWriter() override {
        if (!done_) file_.cancelWriting();
    }
    void addRow(const QList<ExportCell>& cells) override { line(cells, false); }
    void finish() override {
        write(buffer_.toUtf8());
        buffer_.clear();
        if (!file_.commit()) throw ExportError(failed(path_, file_.errorString()));
        done_ = true;
    }

private:
    // Under a locale whose decimal point is a comma, the separator is ';', so a Number "12.50" is
    // written as 12,50 and a text "a;b" is quoted. Text is gathered in buffer_ and written out in
    // blocks of about 64K characters; finish writes whatever is left.
    void line(const QList<ExportCell>& cells, bool headings) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i) buffer_ += separator_;
            const ExportCell& c = cells[i];
            QString text = c.text;
            // Only number cells have their point changed; headings and texts are kept exactly as
            // shown.
            if (!headings && c.kind == ExportCell::Kind::Number && point_ != QLatin1String("."))
                text.replace(u'.', point_);
            buffer_ += separatedField(text, separator_);
        }
        buffer_ += QLatin1String("\r\n");
        if (buffer_.size() > 64 * 1024) {
            write(buffer_.toUtf8());
            buffer_.clear();
        }
    }
    // A short write counts as a failure, just like an error.
    void write(const QByteArray& bytes) {
        if (file_.write(bytes) != bytes.size()) throw ExportError(failed(path_, file_.errorString()));
    }

    QString path_;
    QSaveFile file_;
    QChar separator_;
    QString point_;
    QString buffer_;
    bool done_ = false;
};

// Writes a ".part" file in the same folder and renames it onto the path in finish. The workbook
// uses libxlsxwriter's constant-memory mode, which writes rows out as it goes, so rows must come
// in increasing order; the row_ counter guarantees this.
class XlsxWriter final : public ListFileWriter {
public:
    XlsxWriter(const QString& path, const QStringList& headings, const QString& sheetName) : path_(path) {
        // Written under a name of its own in the same folder and given the name asked for when whole.
        if (!lib().error.isEmpty())
            throw ExportError(failed(path_, QStringLiteral("the workbook library could not be loaded (%1)").arg(lib().error)));
        // QTemporaryFile replaces the XXXXXX with characters of its own, so several exports to one
        // name do not clash.
        part_.setFileTemplate(path + QStringLiteral(".XXXXXX.part"));
        if (!part_.open()) throw ExportError(failed(path_, part_.errorString()));
        // A temporary file is created readable by its owner only; the renamed workbook keeps its
        // permissions, so they are widened to the usual ones first.
        part_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
        // Closed so that the library can open the file by name. part_ still owns the name and
        // removes the file when it is destroyed, so a failed export leaves nothing behind.
        part_.close();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        book_ = lib().workbook_new_opt(QFile::encodeName(part_.fileName()).constData(), &options);
        if (!book_) throw ExportError(failed(path_, QStringLiteral("the workbook could not be begun")));
        const QByteArray name = sheetName.toUtf8();
        // An empty name lets the library choose its default sheet name; if the library refuses the
        // given name, the next line retries with the default.
        sheet_ = lib().workbook_add_worksheet(book_, name.isEmpty() ? nullptr : name.constData());
        if (!sheet_) sheet_ = lib().workbook_add_worksheet(book_, nullptr);
        if (!sheet_) throw ExportError(failed(path_, QStringLiteral("the worksheet could not be begun")));
        bold_ = lib().workbook_add_format(book_);
        lib().format_set_bold(bold_);
        wrap_ = lib().workbook_add_format(book_);
        lib().format_set_text_wrap(wrap_);
        date_ = numberFormat("mm/dd/yyyy");
        time_ = numberFormat("hh:mm AM/PM");
        dateTime_ = numberFormat("mm/dd/yyyy hh:mm AM/PM");
        // Freezes the first row so the headings stay in view while scrolling.
        lib().worksheet_freeze_panes(sheet_, 1, 0);
        headings_ = headings;
    }
    // (Not in the constructor: a failure there would leave the workbook open.)
    void begin() {
        // The headings go in row 0 in bold; the data rows start at row 1.
        for (int c = 0; c < headings_.size(); ++c) text(0, c, headings_[c], bold_);
        row_ = 1;
    }
    // If finish was not reached, closing here still ends the library's work, and the part file is
    // then removed along with part_.
    ~XlsxWriter() override {
        if (book_) lib().workbook_close(book_);  // frees it; the part is removed with part_
    }
    void addRow(const QList<ExportCell>& cells) override {
        // row_ includes the heading row, so the limit counts it as well.
        if (row_ >= LXW_ROW_MAX)
            throw ExportError(failed(path_, QStringLiteral("a worksheet holds %1 rows at most; a CSV file holds any number")
                                                .arg(QLocale::c().toString(LXW_ROW_MAX))));
        for (int c = 0; c < cells.size(); ++c) {
            const ExportCell& cell = cells[c];
            switch (cell.kind) {
                case ExportCell::Kind::Empty: break;
                case ExportCell::Kind::Text:
                    // Only texts with a line break get the wrap format; every other text is
                    // written without a format.
                    text(row_, c, cell.text, cell.text.contains(u'\n') ? wrap_ : nullptr);
                    break;
                case ExportCell::Kind::Number:
                    // The decimals come from exportCell; -1, used for exponent form, gives no
                    // format, which leaves the library's default.
                    check(lib().worksheet_write_number(sheet_, row_, lxw_col_t(c), cell.number, decimals(cell.decimals)));
                    break;
                case ExportCell::Kind::Date: check(lib().worksheet_write_number(sheet_, row_, lxw_col_t(c), serial(cell), date_)); break;
                case ExportCell::Kind::Time: check(lib().worksheet_write_number(sheet_, row_, lxw_col_t(c), serial(cell), time_)); break;
                case ExportCell::Kind::DateTime:
                    check(lib().worksheet_write_number(sheet_, row_, lxw_col_t(c), serial(cell), dateTime_));
                    break;
            }
        }
        ++row_;
    }
    // book_ is cleared before closing, so the destructor never closes the workbook a second time,
    // even when this close fails and throws.
    void finish() override {
        lxw_workbook* book = book_;
        book_ = nullptr;
        const lxw_error closed = lib().workbook_close(book);
        if (closed != LXW_NO_ERROR) throw ExportError(failed(path_, QString::fromUtf8(lib().lxw_strerror(closed))));
        // Moves the finished part onto the asked name; only after this succeeds does the file
        // exist under that name.
        if (std::rename(QFile::encodeName(part_.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
            throw ExportError(failed(path_, osError()));
    }

private:
    lxw_format* numberFormat(const char* code) {
        lxw_format* f = lib().workbook_add_format(book_);
        lib().format_set_num_format(f, code);
        return f;
    }
    // Creates one format per count of decimals on first use and caches it: 2 gives "0.00" and 0
    // gives "0".
    lxw_format* decimals(int n) {
        if (n < 0) return nullptr;
        lxw_format*& f = decimals_[n];
        if (!f) f = numberFormat(n == 0 ? "0" : ("0." + QByteArray(n, '0')).constData());
        return f;
    }
    void text(lxw_row_t row, int column, const QString& text, lxw_format* format) {
        // A cell holds 32,767 characters at most (a character of two units is kept whole or left out).
        qsizetype keep = text.size();
        // A text of 40,000 units keeps 32,767 of them, or only 32,766 when the last unit kept
        // would be the first half of a surrogate pair.
        if (keep > CellCharacters) keep = text[CellCharacters - 1].isHighSurrogate() ? CellCharacters - 1 : CellCharacters;
        const QByteArray utf8 = text.left(keep).toUtf8();
        check(lib().worksheet_write_string(sheet_, row, lxw_col_t(column), utf8.constData(), format));
    }
    void check(lxw_error e) {
        if (e != LXW_NO_ERROR) throw ExportError(failed(path_, QString::fromUtf8(lib().lxw_strerror(e))));
    }

    QString path_;
    QTemporaryFile part_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* wrap_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    QHash<int, lxw_format*> decimals_;
    QStringList headings_;
    lxw_row_t row_ = 0;
};

}  // namespace

// An empty shown text stays an Empty cell whatever the value. A numeric value whose text does not
// parse stays Text. "12.50" gives Number 12.5 with 2 decimals, "7" gives 0 decimals, and "1e5"
// gives -1, since counting digits after the point would not match what is shown.
ExportCell exportCell(const QVariant& value, const QString& shown) {
    ExportCell c;
    c.text = shown;
    if (shown.isEmpty()) return c;
    c.kind = ExportCell::Kind::Text;
    if (isNumeric(value)) {
        if (const auto n = parseNumber(shown)) {
            c.kind = ExportCell::Kind::Number;
            c.number = *n;
            const qsizetype point = shown.indexOf(u'.');
            if (shown.contains(u'e', Qt::CaseInsensitive))
                c.decimals = -1;
            else
                c.decimals = point < 0 ? 0 : int(shown.size() - point - 1);
        }
        return c;
    }
    // Booleans and byte arrays stay Text, even when their shown text looks like a date or a time.
    if (value.metaType().id() == QMetaType::Bool || value.metaType().id() == QMetaType::QByteArray) return c;
    // Dates and times as the program shows them: "MM/DD/YYYY", "hh:mm AM", and the two together.
    QTime time;
    // The first ten characters are tried as a date. Exactly 10 characters make a Date, and 19
    // characters (date, space and the 8 of a time) make a DateTime. Any other length after a valid
    // date stays Text.
    if (const QDate d = parseDateText(shown.left(10)); d.isValid()) {
        if (shown.size() == 10) {
            c.kind = ExportCell::Kind::Date;
            c.date = d;
        } else if (shown.size() == 19 && shown[10] == u' ' && isTimeText(shown.mid(11), &time)) {
            c.kind = ExportCell::Kind::DateTime;
            c.date = d;
            c.time = time;
        }
    } else if (isTimeText(shown, &time)) {
        c.kind = ExportCell::Kind::Time;
        c.time = time;
    }
    return c;
}

// Under a comma decimal point, fields are separated by ';' so that the commas inside numbers do
// not split them.
QChar listSeparator(const QLocale& locale) {
    return locale.decimalPoint() == QLatin1String(",") ? u';' : u',';
}

// A field is quoted only when it holds the separator, a quote or a line break, and each quote
// inside it is doubled.
QString separatedField(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Uses only the shown texts, not the cell kinds: first a heading line, then one line per row, all
// ending in CRLF and quoted by the same rule as CSV with a tab as the separator.
QString tabSeparated(const QStringList& headings, const QList<QList<ExportCell>>& rows) {
    QString out;
    const auto line = [&out](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i) out += u'\t';
            out += separatedField(fields[i], u'\t');
        }
        out += QLatin1String("\r\n");
    };
    line(headings);
    for (const QList<ExportCell>& row : rows) {
        QStringList fields;
        for (const ExportCell& c : row) fields << c.text;
        line(fields);
    }
    return out;
}

// The ending is compared without regard to case; every other ending is written as a workbook.
bool ListFileWriter::isCsv(const QString& path) { return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive); }

// The CSV writer writes its headings in its constructor. The workbook's headings are written by
// begin once the writer is whole, so a throw there destroys a built writer whose destructor closes
// the workbook.
std::unique_ptr<ListFileWriter> ListFileWriter::create(const QString& path, const QStringList& headings,
                                                       const QString& sheetName) {
    if (isCsv(path)) return std::make_unique<CsvWriter>(path, headings);
    auto writer = std::make_unique<XlsxWriter>(path, headings, sheetName);
    writer->begin();
    return writer;
}

// As a child of the view, it is deleted along with the view. Both the view and its viewport are
// filtered, because keys reach the view while context-menu events reach the viewport.
ListExport::ListExport(QAbstractItemView* view) : QObject(view), view_(view) {
    setObjectName(QStringLiteral("ListExport"));
    export_ = new QAction(ExportCaption, this);
    export_->setObjectName(QStringLiteral("ExportToWorkbook"));
    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    copy_ = new QAction(QStringLiteral("Copy"), this);
    copy_->setObjectName(QStringLiteral("CopyRows"));
    copy_->setShortcut(QKeySequence::Copy);
    // The keys are taken by the view itself (below): the entries only show them.
    for (QAction* a : {export_, copy_}) {
        // With the eventFilter taking the keys, the actions' shortcuts only serve as labels on
        // their menus.
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setShortcutVisibleInContextMenu(true);
    }
    connect(export_, &QAction::triggered, this, &ListExport::exportAsked);
    connect(copy_, &QAction::triggered, this, &ListExport::copySelection);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
}

// Finds an existing instance by its object name among the view's direct children, so asking twice
// never installs a second set of filters.
ListExport* ListExport::of(QAbstractItemView* view) {
    if (auto* e = view->findChild<ListExport*>(QStringLiteral("ListExport"), Qt::FindDirectChildrenOnly)) return e;
    return new ListExport(view);
}

void ListExport::addEntries(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(export_);
    menu->addAction(copy_);
}

bool ListExport::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride is accepted so that no shortcut of the window claims the key. The action
    // runs only on the KeyPress that follows, so it runs once.
    if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool exporting = key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E);
        const bool copying = key->matches(QKeySequence::Copy);
        if (exporting || copying) {
            // Taken here before any shortcut of the window, and before the view's own copy of one cell.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (exporting)
                    exportAsked();
                else
                    copySelection();
            }
            return true;
        }
    }
    // The event's kind first: the view is asked nothing while it goes (its children's events come
    // through here as it is destroyed).
    if (event->type() == QEvent::ContextMenu && (watched == view_ || watched == view_->viewport()) &&
        view_->contextMenuPolicy() == Qt::DefaultContextMenu) {
        // Built on the first right-click and owned by the view, then reused on every later one.
        if (!menu_) {
            menu_ = new QMenu(view_);
            menu_->setObjectName(QStringLiteral("ListExportMenu"));
            menu_->addAction(export_);
            menu_->addAction(copy_);
        }
        menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Lists columns in the order the header shows them, skipping hidden or zero-width ones. A view
// with no table or tree header gets every model column in model order.
QList<int> ListExport::shownColumns() const {
    const QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view_)) header = table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view_)) header = tree->header();
    const QAbstractItemModel* model = view_->model();
    QList<int> columns;
    if (!model) return columns;
    if (!header) {
        for (int c = 0; c < model->columnCount(); ++c) columns << c;
        return columns;
    }
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && header->sectionSize(logical) > 0) columns << logical;
    }
    return columns;
}

QStringList ListExport::headings(const QList<int>& columns) const {
    QStringList out;
    for (int c : columns) out << view_->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// A cellOf_ function, when set, decides each cell in place of the default classification of its
// display text.
QList<ExportCell> ListExport::rowCells(int row, const QList<int>& columns) const {
    QList<ExportCell> cells;
    cells.reserve(columns.size());
    const QAbstractItemModel* model = view_->model();
    for (int c : columns) {
        const QModelIndex at = model->index(row, c);
        if (cellOf_) {
            cells << cellOf_(at);
        } else {
            const QVariant v = at.data(Qt::DisplayRole);
            cells << exportCell(v, v.toString());
        }
    }
    return cells;
}

// For example, "Stock [main]" becomes "Stock  main". A name that begins or ends with an apostrophe
// is cleared, so the workbook falls back to the library's default sheet name.
QString ListExport::sheetName() const {
    // A worksheet's name: 31 characters at most, none of []:*?/\ .
    QString name = view_->window()->windowTitle();
    for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) name.replace(bad, u' ');
    name = name.trimmed().left(31).trimmed();
    if (name.startsWith(u'\'') || name.endsWith(u'\'')) name.clear();
    return name;
}

// Proposes a file in the Documents folder named after the window, with characters that file names
// refuse turned to '-', or "List" when the window has no title. Any ending other than .csv or
// .xlsx gets .xlsx added: "report.txt" becomes "report.txt.xlsx".
void ListExport::exportAsked() {
    if (!view_->model()) return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString title = view_->window()->windowTitle().trimmed();
    for (QChar bad : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) title.replace(bad, u'-');
    if (title.isEmpty()) title = QStringLiteral("List");
    QString file = services().dialogs->chooseSaveFile(
        ExportCaption, QDir(folder).filePath(title + QStringLiteral(".xlsx")),
        QStringLiteral("Workbooks (*.xlsx);;CSV files (*.csv)"));
    if (file.isEmpty()) return;
    if (!ListFileWriter::isCsv(file) && !file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    exportTo(file);
}

// Returns true only when finish succeeds. Rows a table view hides are skipped, and moreRows_ adds
// rows the model has not loaded. On an error, the scope guard is dismissed and the cursor restored
// before the message appears, so the message is not shown under the wait cursor; the writer is
// destroyed on the way out and cleans up its partial file.
bool ListExport::exportTo(const QString& file) {
    QAbstractItemModel* model = view_->model();
    if (!model) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        const QList<int> columns = shownColumns();
        const std::unique_ptr<ListFileWriter> writer = ListFileWriter::create(file, headings(columns), sheetName());
        auto* table = qobject_cast<QTableView*>(view_);
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r)
            if (!table || !table->isRowHidden(r)) writer->addRow(rowCells(r, columns));
        if (moreRows_) moreRows_(columns, [&writer](const QList<ExportCell>& cells) { writer->addRow(cells); });
        writer->finish();
        return true;
    } catch (const ExportError& e) {
        restore.dismiss();
        QGuiApplication::restoreOverrideCursor();
        services().dialogs->message(e.text(), Dialogs::Icon::Error);
    } catch (const std::exception& e) {
        restore.dismiss();
        QGuiApplication::restoreOverrideCursor();
        // A DbError supplies its own text; any other exception supplies what().
        const auto* db = dynamic_cast<const DbError*>(&e);
        services().dialogs->message(failed(file, db ? db->text() : QString::fromUtf8(e.what())), Dialogs::Icon::Error);
    }
    return false;
}

// Takes the rows of all selected cells, each row once, in model order, with every shown column of
// each row under a line of headings.
QString ListExport::selectionText() const {
    const QAbstractItemModel* model = view_->model();
    if (!model || !view_->selectionModel()) return {};
    QSet<int> selected;
    for (const QModelIndex& at : view_->selectionModel()->selectedIndexes()) selected.insert(at.row());
    QList<int> rows(selected.begin(), selected.end());
    std::sort(rows.begin(), rows.end());
    const QList<int> columns = shownColumns();
    QList<QList<ExportCell>> cells;
    for (int r : rows) cells << rowCells(r, columns);
    return tabSeparated(headings(columns), cells);
}

void ListExport::copySelection() {
    // With nothing selected, the clipboard is left as it is.
    if (!view_->selectionModel() || !view_->selectionModel()->hasSelection()) return;
    QGuiApplication::clipboard()->setText(selectionText());
}

}  // namespace tavolin
