/*
 * Lets the user pick a date range, an optional certificate name and one of the report choices,
 * then builds that report's rows and previews them. start puts both dates on today and hides the
 * picker. SBReportSelectClick creates the picker's table on first use, reopens and filters it to
 * active types on every call, and shows the grid; pickType copies the chosen name into the field
 * and closes the picker again, as does the grid losing focus. BtnPrintClick loads the chosen
 * template, reads the rows and either previews them or reports no data, and Cancel restores the
 * defaults before returning to the list.
 */
#include "loyalty/fCertificateReports.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "loyalty/CertificateRules.h"
#include "loyalty/fCertificate.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// Every date field gets a calendar popup and shows month, day and year, e.g. 03/07/2024.
QDateEdit* dateField(const char* name) {
    auto* d = new QDateEdit;
    d->setObjectName(s(name));
    d->setDisplayFormat(s("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
}  // namespace

CertificateReportsPanel::CertificateReportsPanel(Tf_Certificate& window)
    : QGroupBox(s("Reports: ")), window_(window) {
    setObjectName(s("GBReports"));
    DTPFrom = dateField("DTPFrom");
    DTPTo = dateField("DTPTo");
    ECertificateReport = new QLineEdit;
    ECertificateReport->setObjectName(s("ECertificateReport"));
    ECertificateReport->setReadOnly(true);
    SBReportSelect = new QToolButton;
    SBReportSelect->setObjectName(s("SBReportSelect"));
    SBReportSelect->setText(s("..."));
    SBReportSelect->setFocusPolicy(Qt::NoFocus);
    SBReportClear = new QToolButton;
    SBReportClear->setObjectName(s("SBReportClear"));
    SBReportClear->setText(s("X"));
    SBReportClear->setFocusPolicy(Qt::NoFocus);

    // Button ids are positions in reportChoices(), so checkedId() in BtnPrintClick indexes that
    // same list.
    Choices = new QButtonGroup(this);
    auto* choiceBox = new QVBoxLayout;
    int id = 0;
    for (const certificates::ReportChoice& c : certificates::reportChoices()) {
        auto* b = new QRadioButton(c.caption);
        // The name is "RBReport" plus the caption with its spaces removed, so a caption "A B"
        // gives "RBReportAB".
        b->setObjectName(s("RBReport") + QString(c.caption).remove(u' '));
        Choices->addButton(b, id++);
        ChoiceButtons << b;
        choiceBox->addWidget(b);
    }
    // The last choice is the default; BtnReportCancelClick checks it again.
    ChoiceButtons.last()->setChecked(true);

    BtnPrint = new QPushButton(s("Print"));
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnReportCancel = new QPushButton(s("Cancel"));
    BtnReportCancel->setObjectName(s("BtnReportCancel"));
    for (QPushButton* b : {BtnPrint, BtnReportCancel}) b->setAutoDefault(false);

    GBReportPicker = new QGroupBox(s("Certificate:"));
    GBReportPicker->setObjectName(s("GBReportPicker"));
    DBGReportPicker = new DbGrid;
    DBGReportPicker->setObjectName(s("DBGReportPicker"));
    // Lets eventFilter see the grid lose focus and close the picker.
    DBGReportPicker->installEventFilter(this);
    DBGReportPicker->setMinimumHeight(240);
    auto* pickerLayout = new QVBoxLayout(GBReportPicker);
    pickerLayout->addWidget(DBGReportPicker);
    GBReportPicker->hide();

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(s("From:")), 0, 0);
    form->addWidget(DTPFrom, 0, 1);
    form->addWidget(new QLabel(s("To:")), 1, 0);
    form->addWidget(DTPTo, 1, 1);
    form->addWidget(new QLabel(s("Certificate:")), 2, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(ECertificateReport, 1);
    name->addWidget(SBReportSelect);
    name->addWidget(SBReportClear);
    form->addLayout(name, 2, 1);
    form->addLayout(choiceBox, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnReportCancel);
    buttons->addStretch();
    form->addLayout(buttons, 4, 1);
    form->setRowStretch(5, 1);
    ECertificateReport->setMinimumWidth(220);
    GBReportPicker->setMaximumWidth(460);
    auto* root = new QHBoxLayout(this);
    root->addLayout(form);
    root->addWidget(GBReportPicker, 1, Qt::AlignTop);
    root->addStretch();

    connect(SBReportSelect, &QToolButton::clicked, this,
            [this] { runCommand([this] { SBReportSelectClick(); }); });
    // An empty name is passed to reportRows just as it stands.
    connect(SBReportClear, &QToolButton::clicked, ECertificateReport, &QLineEdit::clear);
    connect(DBGReportPicker, &QTableView::clicked, this, [this] { runCommand([this] { pickType(); }); });
    connect(DBGReportPicker, &DbGrid::rowActivated, this, [this] { runCommand([this] { pickType(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnReportCancel, &QPushButton::clicked, this,
            [this] { runCommand([this] { BtnReportCancelClick(); }); });
}

CertificateReportsPanel::~CertificateReportsPanel() = default;

void CertificateReportsPanel::start() {
    const QDate today = services().clock->today();
    DTPFrom->setDate(today);
    DTPTo->setDate(today);
    closePicker();
}

void CertificateReportsPanel::SBReportSelectClick() {
    // The table is made once, parented to this panel, and reused; only its open, filter and close
    // repeat.
    const bool first = !types_;
    if (first)
        types_ =
            new TableObject(s("TCertificateReportTypes"), s("TCertificate_List"), DM->HotelConnection, this);
    types_->open();
    // Only rows whose Status is the text "True" are offered; with none, the table is closed again
    // and the picker stays hidden.
    types_->filterBy(Filter::eq(s("Status"), s("True")));
    if (types_->isEmpty()) {
        services().dialogs->message(s("There are no active certificates !"));
        types_->close();
        return;
    }
    // The grid is bound only on the first call, since later calls reopen the same table object it
    // already shows.
    if (first)
        DBGReportPicker->setTable(types_,
                                  {{s("ID"), s("ID")}, {s("CertificateName"), s("Certificate Name")}});
    GBReportPicker->show();
    DBGReportPicker->setFocus();
}

void CertificateReportsPanel::pickType() {
    // Ignores clicks when the picker's table is closed, empty or has no current row.
    if (!types_ || !types_->active() || types_->isEmpty() || types_->recNo() < 0)
        return;
    ECertificateReport->setText(types_->text(s("CertificateName")));
    closePicker();
}

// Closing the table as well means the next select reopens and refilters it, so its rows stay
// current.
void CertificateReportsPanel::closePicker() {
    GBReportPicker->hide();
    if (types_)
        types_->close();
}

bool CertificateReportsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the list closes it, as a click elsewhere would.
    if (watched == DBGReportPicker && event->type() == QEvent::FocusOut && GBReportPicker->isVisible())
        QMetaObject::invokeMethod(
            this, [this] { closePicker(); }, Qt::QueuedConnection);
    return QGroupBox::eventFilter(watched, event);
}

void CertificateReportsPanel::BtnPrintClick() {
    // checkedId() is -1 when no button is checked; the clamp falls back to choice 0.
    const int choice = std::max(0, Choices->checkedId());
    const certificates::ReportChoice& c = certificates::reportChoices().at(choice);
    // The template first: the rows are read once, with only the columns it prints.
    std::unique_ptr<ReportEngine> report = services().reports();
    report->clear();
    report->loadFromFile(c.templateName);
    DatasetRows rows = certificates::reportRows(*DM, c, DTPFrom->date(), DTPTo->date(), ECertificateReport->text(),
                                                report->templateNames());
    // The result counts as empty when there are no rows or the first row has a blank
    // CertificateNumber.
    if (!rows.rows.isEmpty() && !rows.text(0, s("CertificateNumber")).isEmpty())
        certificates::previewCertificates(*DM, std::move(rows), *report);
    else
        services().dialogs->message(s("Report returned no data!"));
    // Runs after both the preview and the no-data message.
    window_.ViewUpdate();
}

// Restores the state the constructor and start leave: both dates today and the last choice
// checked.
void CertificateReportsPanel::BtnReportCancelClick() {
    const QDate today = services().clock->today();
    DTPFrom->setDate(today);
    DTPTo->setDate(today);
    ChoiceButtons.last()->setChecked(true);
    closePicker();
    window_.returnToList();
}

}  // namespace tavolin
