#include "reports/ReportPreview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tavolin {

namespace {

// The resolution the pages are set at: the PDF export's, so the preview shows what the export writes.
constexpr int PageDpi = 300;
// Pages kept painted at the zoom shown: those in view and a few around them.
constexpr int PagesKept = 8;
// Pages of a long list laid out at each turn of the event loop once the first is shown: a few
// milliseconds of work, so the window answers while the rest is set.
constexpr int PagesPerTurn = 16;

}  // namespace

// The pages one below the other, each painted when it first comes into view and kept as an image for
// as long as it stays near the view at the same zoom.
class PreviewPages final : public QAbstractScrollArea {
public:
    enum class Fit { Width, Page, None };

    explicit PreviewPages(QWidget* parent) : QAbstractScrollArea(parent) {
        setObjectName(QStringLiteral("PreviewPages"));
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
    }

    std::function<void(int)> onTopPage;

    void setPages(ReportPages* pages) {
        pages_ = pages;
        count_ = pages ? pages->pageCount() : 0;
        painted_.clear();
        forget();
        layOut();
        verticalScrollBar()->setValue(0);
    }

    const QList<int>& painted() const { return painted_; }

    // More pages known: the scroll bars take them in. Stale: the pages painted so far are painted again
    // (their foot now counts the pages, or they were set again).
    void recount(bool stale) {
        if (!pages_) return;
        count_ = pages_->pageCount();
        if (stale) forget();
        layOut();
    }
    double zoom() const { return zoom_; }
    Fit fit() const { return fit_; }

    void setFit(Fit fit) {
        const int top = topPage();
        fit_ = fit;
        layOut();
        scrollTo(top);
    }

    void setZoom(double zoom) {
        const int top = topPage();
        fit_ = Fit::None;
        zoom = std::clamp(zoom, 0.1, 6.0);
        if (!qFuzzyCompare(zoom, zoom_)) {
            zoom_ = zoom;
            forget();
        }
        layOut();
        scrollTo(top);
    }

    int topPage() const {
        const int pitch = pageOnScreen().height() + Gap;
        return pitch <= 0 ? 0 : std::clamp(verticalScrollBar()->value() / pitch, 0, std::max(0, count_ - 1));
    }

    void scrollTo(int index) {
        verticalScrollBar()->setValue(std::clamp(index, 0, std::max(0, count_ - 1)) * (pageOnScreen().height() + Gap));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        const int top = topPage();
        layOut();
        if (fit_ != Fit::None) scrollTo(top);
    }

    void scrollContentsBy(int, int) override {
        viewport()->update();
        if (onTopPage) onTopPage(topPage());
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        if (!pages_ || count_ == 0) return;
        const QSize page = pageOnScreen();
        const int pitch = page.height() + Gap;
        const int x = std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
        const int scrolled = verticalScrollBar()->value();
        QList<int> shown;
        for (int i = std::max(0, (scrolled - Gap) / std::max(1, pitch)); i < count_; ++i) {
            const int y = Gap + i * pitch - scrolled;
            if (y >= viewport()->height()) break;
            const QRect area(QPoint(x, y), page);
            if (!area.intersects(event->rect())) continue;
            painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 60));
            painter.drawImage(area.topLeft(), pageImage(i));
            shown << i;
        }
        keepOnly(shown);
        // A page of rows carried on may have added a page.
        if (pages_->pageCount() != count_) {
            count_ = pages_->pageCount();
            layOut();
        }
        if (onTopPage) onTopPage(topPage());
    }

private:
    static constexpr int Gap = 12;

    // Screen pixels to a device pixel at the zoom shown.
    double scale() const { return zoom_ * logicalDpiX() / double(PageDpi); }

    QSize pageOnScreen() const {
        if (!pages_) return {};
        const QSizeF size = QSizeF(pages_->pageSize()) * scale();
        return {std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height())))};
    }

    // The zoom that fits, the scroll bars for the pages at the zoom shown.
    void layOut() {
        if (!pages_) return;
        const QSize device = pages_->pageSize();
        if (fit_ != Fit::None && device.width() > 0 && device.height() > 0) {
            const double real = logicalDpiX() / double(PageDpi);
            const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
            // The width left beside the vertical scroll bar, which a fitted width always needs for
            // more than one page.
            const int width = room.width() - (fit_ == Fit::Width && verticalScrollBar()->isHidden() && count_ > 1
                                                  ? style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                                  : 0);
            double zoom = std::max(width, 50) / (device.width() * real);
            if (fit_ == Fit::Page) zoom = std::min(zoom, std::max(room.height(), 50) / (device.height() * real));
            if (!qFuzzyCompare(zoom, zoom_)) {
                zoom_ = zoom;
                forget();
            }
        }
        const QSize page = pageOnScreen();
        const int height = Gap + count_ * (page.height() + Gap);
        const int width = page.width() + 2 * Gap;
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        viewport()->update();
    }

    const QImage& pageImage(int index) {
        if (const auto it = images_.constFind(index); it != images_.cend()) return *it;
        const double ratio = devicePixelRatioF();
        const QSize page = pageOnScreen();
        QImage image(page * ratio, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The image has the pages' resolution, so fonts keep the sizes they were set in.
        const int dotsPerMeter = int(std::lround(PageDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(double(image.width()) / pages_->pageSize().width(),
                          double(image.height()) / pages_->pageSize().height());
            pages_->paintPage(painter, index);
        }
        image.setDevicePixelRatio(ratio);
        painted_ << index;
        return *images_.insert(index, std::move(image));
    }

    // Lets the pages far from the view go, keeping those shown.
    void keepOnly(const QList<int>& shown) {
        if (images_.size() <= PagesKept) return;
        const int middle = shown.isEmpty() ? 0 : shown[shown.size() / 2];
        QList<int> held = images_.keys();
        std::sort(held.begin(), held.end(), [middle](int a, int b) { return std::abs(a - middle) > std::abs(b - middle); });
        for (int i = 0; i < held.size() && images_.size() > PagesKept; ++i)
            if (!shown.contains(held[i])) images_.remove(held[i]);
    }

    void forget() {
        images_.clear();
        viewport()->update();
    }

    ReportPages* pages_ = nullptr;
    int count_ = 0;
    double zoom_ = 1;
    Fit fit_ = Fit::Width;
    QHash<int, QImage> images_;
    QList<int> painted_;
};

namespace {

// A tool with the print support's own picture when there is one (under one of the names), its text otherwise.
QAction* addTool(QToolBar* bar, const char* name, const QString& text, const QStringList& icons, const QString& tip) {
    QAction* action = bar->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    for (const QString& icon : icons) {
        const QIcon shown(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png").arg(icon));
        if (shown.availableSizes().isEmpty()) continue;
        action->setIcon(shown);
        break;
    }
    return action;
}

}  // namespace

ReportPreview::ReportPreview(RenderedReport report, QWidget* parent) : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report_.title.isEmpty() ? QStringLiteral("Preview") : report_.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TBPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QAction* fitWidth = addTool(bar, "ActFitWidth", tr("Fit width"), {QStringLiteral("fit-width"), QStringLiteral("zoom-fit-width")}, tr("Fit the page's width"));
    QAction* fitPage = addTool(bar, "ActFitPage", tr("Fit page"), {QStringLiteral("fit-page"), QStringLiteral("zoom-fit-page")}, tr("Fit the whole page"));
    QAction* zoomIn = addTool(bar, "ActZoomIn", tr("Zoom in"), {QStringLiteral("zoom-in")}, tr("Zoom in"));
    QAction* zoomOut = addTool(bar, "ActZoomOut", tr("Zoom out"), {QStringLiteral("zoom-out")}, tr("Zoom out"));
    bar->addSeparator();
    QAction* portrait = addTool(bar, "ActPortrait", tr("Portrait"), {QStringLiteral("layout-portrait")}, tr("Portrait"));
    QAction* landscape = addTool(bar, "ActLandscape", tr("Landscape"), {QStringLiteral("layout-landscape")}, tr("Landscape"));
    bar->addSeparator();
    QAction* first = addTool(bar, "ActFirstPage", tr("First page"), {QStringLiteral("go-first")}, tr("First page"));
    QAction* previous = addTool(bar, "ActPreviousPage", tr("Previous page"), {QStringLiteral("go-previous")}, tr("Previous page"));
    page_ = new QSpinBox(bar);
    page_->setObjectName(QStringLiteral("SEPage"));
    page_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    page_->setAlignment(Qt::AlignRight);
    page_->setKeyboardTracking(false);
    bar->addWidget(page_);
    pages_label_ = new QLabel(bar);
    pages_label_->setObjectName(QStringLiteral("LPages"));
    bar->addWidget(pages_label_);
    QAction* next = addTool(bar, "ActNextPage", tr("Next page"), {QStringLiteral("go-next")}, tr("Next page"));
    QAction* last = addTool(bar, "ActLastPage", tr("Last page"), {QStringLiteral("go-last")}, tr("Last page"));
    bar->addSeparator();
    QAction* setup = addTool(bar, "ActPageSetup", tr("Page setup"), {QStringLiteral("page-setup")}, tr("Page setup"));
    QAction* print = addTool(bar, "ActPrint", tr("Print"), {QStringLiteral("print"), QStringLiteral("document-print")}, tr("Print"));
    bar->addSeparator();
    QAction* pdf = bar->addAction(QStringLiteral("Export to PDF"), this, &ReportPreview::askAndExportPdf);
    pdf->setObjectName(QStringLiteral("ActExportPdf"));
    pdf->setToolTip(QStringLiteral("Save the report as a PDF file"));

    view_ = new PreviewPages(this);
    view_->onTopPage = [this](int index) { pageShown(index); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    connect(fitWidth, &QAction::triggered, this, [this] { view_->setFit(PreviewPages::Fit::Width); });
    connect(fitPage, &QAction::triggered, this, [this] { view_->setFit(PreviewPages::Fit::Page); });
    connect(zoomIn, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() * 1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() / 1.25); });
    connect(portrait, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(landscape, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Landscape); });
    connect(first, &QAction::triggered, this, [this] { showPage(0); });
    connect(previous, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { showPage(pageCount() - 1); });
    connect(page_, &QSpinBox::valueChanged, this, [this](int number) {
        if (number - 1 != currentPage()) showPage(number - 1);
    });
    connect(setup, &QAction::triggered, this, &ReportPreview::askPageSetup);
    connect(print, &QAction::triggered, this, &ReportPreview::askAndPrint);

    layout_ = new QTimer(this);
    layout_->setInterval(0);
    connect(layout_, &QTimer::timeout, this, &ReportPreview::layOutMore);

    paginate();
    resize(900, 700);
}

ReportPreview::~ReportPreview() {
    // The view outlives the pages by a moment: it must not paint them meanwhile.
    view_->setPages(nullptr);
}

void ReportPreview::paginate() {
    view_->setPages(nullptr);
    pages_.reset();
    device_ = std::make_unique<QPdfWriter>(&nowhere_);
    device_->setResolution(PageDpi);
    device_->setPageLayout(report_.layout);
    // A long list shows its first page at once; the rest is laid out while the window is open.
    pages_ = std::make_unique<ReportPages>(report_, device_.get(), ReportPages::Start::FirstPage);
    const int count = pages_->pageCount();
    page_->setRange(1, std::max(1, count));
    pages_label_->setText(tr(" of %1 ").arg(count));
    toldReady_ = false;
    toldShare_ = -1;
    layout_->stop();
    view_->setPages(pages_.get());
    pageShown(0);
}

bool ReportPreview::laidOut() const { return !pages_ || pages_->laidOut(); }

void ReportPreview::layOutMore() {
    if (!pages_) {
        layout_->stop();
        return;
    }
    const int restarts = pages_->restarts();
    const bool more = pages_->layOutMore(PagesPerTurn);
    // Once all are laid out, the pages shown are painted again with the number of pages in their foot.
    view_->recount(!more || pages_->restarts() != restarts);
    if (more) {
        // How far the layout has come, a few times a percent at most.
        const auto [done, total] = pages_->layoutProgress();
        const int share = int(qint64(done) * 100 / total);
        if (progress_ && share != toldShare_) progress_(done, total);
        toldShare_ = share;
    } else {
        layout_->stop();
    }
    pageShown(currentPage());
}

int ReportPreview::pageCount() const { return pages_ ? pages_->pageCount() : 0; }

int ReportPreview::currentPage() const { return view_->topPage(); }

void ReportPreview::showPage(int index) { view_->scrollTo(index); }

double ReportPreview::zoom() const { return view_->zoom(); }

const QList<int>& ReportPreview::paintedPages() const { return view_->painted(); }

void ReportPreview::pageShown(int index) {
    const QSignalBlocker quiet(page_);
    page_->setMaximum(std::max(1, pageCount()));
    page_->setValue(index + 1);
    pages_label_->setText(tr(" of %1 ").arg(pageCount()));
    // The rest of a long list is laid out once its first view is painted.
    if (pages_ && !pages_->laidOut() && !view_->painted().isEmpty() && !layout_->isActive()) layout_->start();
    // The report is made once its first view is painted and every page is laid out.
    if (!toldReady_ && pages_ && pages_->laidOut() && !view_->painted().isEmpty()) {
        toldReady_ = true;
        if (progress_) progress_(pageCount(), pageCount());
    }
}

void ReportPreview::setPageLayout(const QPageLayout& layout) {
    if (!layout.isValid()) return;
    report_.layout = layout;
    paginate();
}

void ReportPreview::setOrientation(QPageLayout::Orientation orientation) {
    QPageLayout layout = report_.layout;
    if (layout.orientation() == orientation) return;
    layout.setOrientation(orientation);
    setPageLayout(layout);
}

void ReportPreview::askPageSetup() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report_.layout);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) setPageLayout(printer.pageLayout());
}

int ReportPreview::withProgress(const QString& label, const std::function<int(const ReportProgress&)>& work) {
    QProgressDialog bar(label, QString(), 0, std::max(1, pageCount()), this);
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(500);
    return work([this, &bar](int done, int total) {
        bar.setMaximum(total);
        bar.setValue(done);
        if (progress_) progress_(done, total);
    });
}

bool ReportPreview::printTo(QPrinter* printer) {
    printer->setDocName(report_.title);
    // Set at the resolution the pages are shown at, the printer breaks the pages where the preview does.
    printer->setResolution(PageDpi);
    return withProgress(tr("Printing..."), [this, printer](const ReportProgress& told) {
               return paintReport(report_, printer, told);
           }) > 0;
}

void ReportPreview::askAndPrint() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report_.layout);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) printTo(&printer);
}

bool ReportPreview::exportPdf(const QString& file) {
    return withProgress(tr("Exporting..."), [this, &file](const ReportProgress& told) {
               return writePdf(report_, file, told);
           }) > 0;
}

namespace {
// Kept per workstation in the user's settings folder, whichever database the program uses.
QString workstationSettingsFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("workstation.ini"));
}
const QString ExportFolderKey = QStringLiteral("Reports/PdfExportFolder");
}  // namespace

QString ReportPreview::suggestedPdfFile() const {
    QString folder = QSettings(workstationSettingsFile(), QSettings::IniFormat).value(ExportFolderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = report_.title.isEmpty() ? QStringLiteral("Report") : report_.title;
    // A caption may hold characters a file name cannot.
    return QDir(folder).filePath(QString(name).replace(u'/', u'-').replace(u'\\', u'-') + QStringLiteral(".pdf"));
}

bool ReportPreview::exportChosenPdf(const QString& file) {
    QSettings settings(workstationSettingsFile(), QSettings::IniFormat);
    settings.setValue(ExportFolderKey, QFileInfo(file).absolutePath());
    return exportPdf(file);
}

void ReportPreview::askAndExportPdf() {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export to PDF"), suggestedPdfFile(),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (!file.isEmpty()) exportChosenPdf(file);
}

void PreviewReportEngine::showPreview() {
    ReportPreview preview(render(), QApplication::activeWindow());
    preview.setProgress(progress());
    preview.exec();
}

bool PreviewReportEngine::print() {
    const RenderedReport report = render();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.layout);
    printer.setDocName(report.title);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    return paintReport(report, &printer, progress()) > 0;
}

}  // namespace tavolin
