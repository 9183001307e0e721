#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class QAbstractItemView;
class QAction;
class QLocale;
class QMenu;
class QModelIndex;

namespace tavolin {

// One cell of a list as it goes to a file: its kind follows the cell's value and the text the list shows.
struct ExportCell {
    enum class Kind { Empty, Text, Number, Date, Time, DateTime };
    Kind kind = Kind::Empty;
    QString text;  // as shown
    double number = 0;
    int decimals = 0;  // shown after the point; -1: no fixed number (an exponent)
    QDate date;
    QTime time;
};

// A cell from its value (as the data gives it) and its text (as the list shows it): numbers of a
// numeric value, dates and times where the text is one, texts otherwise.
ExportCell exportCell(const QVariant& value, const QString& shown);

// A list that could not be written; the text is meant for the user.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The list separator of a locale, as spreadsheets of that locale read CSV: ";" where the decimal
// separator is a comma, "," elsewhere.
QChar listSeparator(const QLocale& locale);
// A field of a separated text, quoted (RFC 4180) when it holds the separator, a quote or a line break.
QString separatedField(const QString& text, QChar separator);
// Rows as tab-separated text under a heading line, which spreadsheets paste as cells.
QString tabSeparated(const QStringList& headings, const QList<QList<ExportCell>>& rows);

// Writes a list to a file row by row: a workbook of one worksheet, or, for a name ending in ".csv",
// UTF-8 text with the locale's list separator. Nothing is held but the row being written. The file
// appears under its name only when finished: a failure leaves no file, and one there before as it was.
class ListFileWriter {
public:
    // Throws ExportError when the file cannot be begun (an unwritable folder).
    static std::unique_ptr<ListFileWriter> create(const QString& path, const QStringList& headings,
                                                  const QString& sheetName = {});
    static bool isCsv(const QString& path);
    virtual ~ListFileWriter() = default;
    // Throw ExportError.
    virtual void addRow(const QList<ExportCell>& cells) = 0;
    virtual void finish() = 0;
};

// "Export to workbook…" (Ctrl+E) and Ctrl+C for a list view: the export writes every row the view's
// model lists (and, through moreRows, those its source has not read yet), the visible columns in the
// order shown, under their headings; Ctrl+C copies the selected rows. A view with its own right-click
// menu adds the entry to it with addEntries; others get a menu of their own.
class ListExport : public QObject {
    Q_OBJECT
public:
    using RowSink = std::function<void(const QList<ExportCell>&)>;

    explicit ListExport(QAbstractItemView* view);
    // The export of a view, made on first use.
    static ListExport* of(QAbstractItemView* view);

    // The cell of a model index (default: from the model's display data).
    void setCellReader(std::function<ExportCell(const QModelIndex&)> reader) { cellOf_ = std::move(reader); }
    // The rows after those of the model, for the given model columns (default: none).
    void setMoreRows(std::function<void(const QList<int>& columns, const RowSink& row)> more) {
        moreRows_ = std::move(more);
    }
    // A separator and the export's entries at the end of a menu.
    void addEntries(QMenu* menu);
    QAction* exportAction() const { return export_; }
    QAction* copyAction() const { return copy_; }

    // Asks for the file through the services' save-file chooser and writes it; a failure is told.
    void exportAsked();
    // Writes the list to a file; false (and the reason told) when it could not.
    bool exportTo(const QString& file);
    // The selected rows as tab-separated text with headings, onto the clipboard.
    void copySelection();
    QString selectionText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> shownColumns() const;
    QStringList headings(const QList<int>& columns) const;
    QList<ExportCell> rowCells(int row, const QList<int>& columns) const;
    QString sheetName() const;

    QAbstractItemView* view_;
    QAction* export_;
    QAction* copy_;
    QMenu* menu_ = nullptr;
    std::function<ExportCell(const QModelIndex&)> cellOf_;
    std::function<void(const QList<int>&, const RowSink&)> moreRows_;
};

}  // namespace tavolin
