#pragma once

#include <QBuffer>
#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <memory>

#include "reports/HtmlReport.h"

class QAction;
class QLabel;
class QPdfWriter;
class QPrinter;
class QSpinBox;
class QTimer;

namespace tavolin {

class PreviewPages;

// The preview of one report: zoom, page set-up, print, and export to PDF. The report is broken into pages
// once, as the PDF export sets them; only the pages scrolled into view are painted, so a long report opens
// at once.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(RenderedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const RenderedReport& report() const { return report_; }
    int pageCount() const;
    // The page set up now; a new one breaks the report into pages again.
    const QPageLayout& pageLayout() const { return report_.layout; }
    void setPageLayout(const QPageLayout& layout);
    // Writes the report, as currently set up, to a PDF file; false when it cannot be written.
    bool exportPdf(const QString& file);
    // What Export to PDF offers: the report's caption as the file's name, in the folder of the last
    // export from this workstation, or else in the user's documents folder.
    QString suggestedPdfFile() const;
    // Exports to a file the user chose and remembers its folder for the next export.
    bool exportChosenPdf(const QString& file);
    // Prints every page of the report, as currently set up, on a printer already chosen; false when
    // nothing could be printed.
    bool printTo(QPrinter* printer);
    // Told how far the report has come: the rows of a long list laid out of its rows while its pages
    // are set (after the first page is shown), every page done once the first view is painted and the
    // pages are all laid out (the other pages wait to be scrolled to), and page by page while it is
    // printed or exported.
    void setProgress(ReportProgress progress) { progress_ = std::move(progress); }
    // Whether every page is laid out: a long list shows its first page before the others are set, and
    // sets them a few at a time while the window is open.
    bool laidOut() const;

    // The page shown at the top of the view (from 0), and scrolling to one.
    int currentPage() const;
    void showPage(int index);
    // How large a page is shown: 1 is the page's real size on the screen.
    double zoom() const;
    // The pages painted since the report was broken into pages, in the order they were painted (a page
    // painted again at another zoom is listed again).
    const QList<int>& paintedPages() const;

private:
    void paginate();
    void layOutMore();
    void pageShown(int index);
    void askPageSetup();
    void askAndPrint();
    void askAndExportPdf();
    void setOrientation(QPageLayout::Orientation orientation);
    // Paints every page through `work` with a progress window, and tells the progress as it goes.
    int withProgress(const QString& label, const std::function<int(const ReportProgress&)>& work);

    RenderedReport report_;
    ReportProgress progress_;
    // The device the pages are set for: a PDF writer never painted on, with the export's resolution.
    QBuffer nowhere_;
    std::unique_ptr<QPdfWriter> device_;
    std::unique_ptr<ReportPages> pages_;
    PreviewPages* view_ = nullptr;
    QSpinBox* page_ = nullptr;
    QLabel* pages_label_ = nullptr;
    QTimer* layout_ = nullptr;  // sets the rest of a long list's pages, turn after turn of the event loop
    bool toldReady_ = false;
    int toldShare_ = -1;  // the percent of the layout told last
};

// The program's report engine: the report opens in the preview window, prints through the print dialog.
class PreviewReportEngine final : public HtmlReportEngine {
public:
    explicit PreviewReportEngine(QStringList templateFolders = defaultTemplateFolders())
        : HtmlReportEngine(std::move(templateFolders)) {}

    void showPreview() override;
    bool print() override;
};

}  // namespace tavolin
