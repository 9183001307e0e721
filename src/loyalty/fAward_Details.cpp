/*
 * Two windows opened from the awards list. Tf_Award_Details shows one request read-only from the
 * TAwards row given to showRequest and keeps its ID; printing reads that request again by ID into
 * a ticket preview and then emits printed. Tf_Award_Reports sets a period and loads department and
 * type lists, and prints the requests that TAwards' current filter selects within that period.
 * Both windows delete themselves when closed.
 */
#include "loyalty/fAward_Details.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "host/LoginState.h"
#include "loyalty/AwardRules.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// Bold value label whose text can be selected with the mouse for copying.
QLabel* value(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(s(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(s("font-weight: 600;"));
    return l;
}

// Joins caption, date, time, " - ", ID and name, e.g. "[SUBMITTED: <date> <time> - 12 <name>]";
// the caption carries the opening bracket and this adds the closing one.
QString stamp(const char* caption, const QString& date, const QString& time, const QString& id, const QString& name) {
    return s(caption) + date + u' ' + time + s(" - ") + id + u' ' + name + u']';
}
}  // namespace

// Only a title and a close button on the frame; Escape also closes.
Tf_Award_Details::Tf_Award_Details()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(s("f_Award_Details"));
    setWindowTitle(s("Request Details"));
    setAttribute(Qt::WA_DeleteOnClose);
    closeOnEscape(this);
    LBanner = value("LBanner");
    LBanner->setAlignment(Qt::AlignCenter);
    LGuestName = value("LGuestName");
    LRoom = value("LRoom");
    LSPGNumber = value("LSPGNumber");
    LOrigin = value("LOrigin");
    LDepartment = value("LDepartment");
    LType = value("LType");
    LPoints = value("LPoints");
    LPointsPrice = value("LPointsPrice");
    LTotalCost = value("LTotalCost");
    LExtraCaption = new QLabel;
    LExtraCaption->setObjectName(s("LExtraCaption"));
    LExtra = value("LExtra");
    LHistory = new QLabel;
    LHistory->setObjectName(s("LHistory"));
    LHistory->setWordWrap(true);
    MDetails = new QPlainTextEdit;
    MDetails->setObjectName(s("MDetails"));
    MDetails->setReadOnly(true);
    tabMovesOn(MDetails);
    BtnPrint = new QPushButton(s("Print"));
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));

    // Two-column grid: headings span both columns, and each line puts a caption, or the given
    // label, left and its value right.
    auto* g = new QGridLayout;
    int row = 0;
    auto heading = [&](const char* text) {
        auto* l = new QLabel(s(text));
        l->setStyleSheet(s("font-weight: 700; color: navy;"));
        g->addWidget(l, row++, 0, 1, 2);
    };
    auto line = [&](const char* caption, QWidget* v, QWidget* label = nullptr) {
        g->addWidget(label ? label : new QLabel(s(caption)), row, 0);
        g->addWidget(v, row++, 1);
    };
    heading("GUEST DETAILS");
    line("Guest Name:", LGuestName);
    line("Room Number:", LRoom);
    line("SPG Number:", LSPGNumber);
    heading("REQUEST DETAILS");
    line("Origin:", LOrigin);
    line("Department:", LDepartment);
    line("Type:", LType);
    line("Amount of Points:", LPoints);
    line("Points Price:", LPointsPrice);
    line("Total Cost:", LTotalCost);
    // This row uses LExtraCaption as its label, so showRequest can change the caption for each
    // origin.
    line("", LExtra, LExtraCaption);
    g->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addWidget(LBanner);
    root->addLayout(g);
    root->addWidget(LHistory);
    auto* details = new QLabel(s("DETAILS"));
    details->setStyleSheet(s("font-weight: 700; color: navy;"));
    root->addWidget(details);
    root->addWidget(MDetails, 1);
    root->addLayout(buttons);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 600);
}

// The extra row is filled only for the CSF and MAGC origins and hidden otherwise. The history
// grows with the status, and the banner follows it: any status other than Not Submitted or
// Submitted shows PROCESSED.
void Tf_Award_Details::showRequest(const TableObject& r) {
    auto t = [&](const char* column) { return r.text(s(column)); };
    // Kept for printing, which reads the request again by ID instead of relying on the list's
    // cursor.
    id_ = r.integer(s("ID"));
    LGuestName->setText(t("GuestName") + u' ' + t("GuestLastName"));
    LSPGNumber->setText(t("AwardsNumber"));
    LRoom->setText(t("Room"));
    LOrigin->setText(t("CompaintReceivedMethod"));
    LDepartment->setText(t("ComplaintType"));
    LType->setText(t("ComplaintDescription"));
    LPoints->setText(t("AmountPoints"));
    LPointsPrice->setText(s("US$ ") + t("UnitValue"));
    LTotalCost->setText(s("US$ ") + t("TotalCost"));
    MDetails->setPlainText(t("Description"));
    const QString origin = t("CompaintReceivedMethod");
    LExtraCaption->clear();
    LExtra->clear();
    if (origin == awards::StoredCsf) {
        LExtraCaption->setText(s("CSF File:"));
        LExtra->setText(t("CSFNum"));
    } else if (origin == awards::StoredMagc) {
        LExtraCaption->setText(s("MAGC Date:"));
        LExtra->setText(t("MAGCDate") + s("     MAGC Nights: ") + t("MAGCCards"));
    }
    LExtraCaption->setVisible(!LExtraCaption->text().isEmpty());
    // Both visibilities follow the caption, so a value is never shown without its caption.
    LExtra->setVisible(!LExtraCaption->text().isEmpty());
    const QString status = t("SubmitEmail");
    QStringList history{stamp("[REQUESTED: ", t("AwardDate"), t("AwardTime"), t("UserID"), t("UserName"))};
    // Submitted requests get the submission stamp, and processed ones get both it and the
    // processing stamp.
    if (status == awards::Submitted || status == awards::Received)
        history << stamp("[SUBMITTED: ", t("SubmittedDate"), t("SubmittedTime"), t("SubmittedUserID"),
                         t("SubmittedUserName"));
    if (status == awards::Received)
        history << stamp("[PROCESSED: ", t("ReceivedDate"), t("ReceivedTime"), t("ReceivedUserID"),
                         t("ReceivedUserName"));
    LHistory->setText(history.join(s("     ")));
    if (status == awards::NotSubmitted) {
        LBanner->setText(s("WAITING FOR APPROVAL"));
        LBanner->setStyleSheet(s("font-size: 14pt; font-weight: 700; color: white; background: red; padding: 6px;"));
    } else if (status == awards::Submitted) {
        LBanner->setText(s("SUBMITTED"));
        LBanner->setStyleSheet(s("font-size: 14pt; font-weight: 700; color: navy; background: yellow; padding: 6px;"));
    } else {
        LBanner->setText(s("PROCESSED"));
        LBanner->setStyleSheet(s("font-size: 14pt; font-weight: 700; color: black; background: lime; padding: 6px;"));
    }
}

// Offline it only warns. The ticket reads a local one-row TableObject; the dataset is removed
// after the preview because that table goes out of scope when the method returns.
void Tf_Award_Details::BtnPrintClick() {
    if (!services().network->isConnected()) {
        services().dialogs->message(NoConnection);
        return;
    }
    TableObject one(s("TAwardsTicket"), s("TAwards"), DM->HotelConnection);
    one.open();
    one.filterBy(Filter::eq(s("ID"), id_));
    std::unique_ptr<ReportEngine> report = services().reports();
    report->clear();
    report->addDataset(s("DBFRAwards"), &one);
    report->loadFromFile(s("AwardTicketRPT.fr3"));
    report->showPreview();
    report->removeDataset(s("DBFRAwards"));
    // The awards list reloads on this signal.
    Q_EMIT printed();
}

// Report window: two dates shown as MM/dd/yyyy, department and type lists, and an origin box that
// starts with nothing chosen.
Tf_Award_Reports::Tf_Award_Reports()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(s("f_Award_Reports"));
    setWindowTitle(s("Reports"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto date = [](const char* name) {
        auto* d = new QDateEdit;
        d->setObjectName(s(name));
        d->setDisplayFormat(s("MM/dd/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DTPFrom = date("DTPFrom");
    DTPTo = date("DTPTo");
    LBDepartment = new QListWidget;
    LBDepartment->setObjectName(s("LBDepartment"));
    LBType = new QListWidget;
    LBType->setObjectName(s("LBType"));
    CBOrigin = new QComboBox;
    CBOrigin->setObjectName(s("CBOrigin"));
    CBOrigin->addItems(awards::origins());
    CBOrigin->setCurrentIndex(-1);
    BtnPrint = new QPushButton(s("Print"));
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(s("From:")), 0, 0);
    g->addWidget(DTPFrom, 0, 1);
    g->addWidget(new QLabel(s("To:")), 0, 2);
    g->addWidget(DTPTo, 0, 3);
    g->addWidget(new QLabel(s("Department:")), 1, 0, 1, 2);
    g->addWidget(new QLabel(s("Type:")), 1, 2, 1, 2);
    g->addWidget(LBDepartment, 2, 0, 1, 2);
    g->addWidget(LBType, 2, 2, 1, 2);
    g->addWidget(new QLabel(s("Origin:")), 3, 0);
    g->addWidget(CBOrigin, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    g->addLayout(buttons, 4, 0, 1, 4);
    connect(LBDepartment, &QListWidget::itemClicked, this, [this] { runCommand([this] { LBDepartmentClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 420);
}

// Both dates start today. The department list gets every ComplaintType row, with the table's
// filter turned off first.
void Tf_Award_Reports::FormShow() {
    const QDate today = services().clock->today();
    DTPFrom->setDate(today);
    DTPTo->setDate(today);
    TableObject* types = DM->TComplaint_Type;
    types->open();
    types->setFiltered(false);
    LBDepartment->clear();
    for (int r = 0; r < types->recordCount(); ++r) LBDepartment->addItem(types->textAt(r, s("ComplaintType")));
}

// The type list is emptied and refilled with the clicked department's descriptions; with no
// current item it stays empty.
void Tf_Award_Reports::LBDepartmentClick() {
    QListWidgetItem* item = LBDepartment->currentItem();
    LBType->clear();
    if (!item)
        return;
    TableObject* d = DM->TComplaint_Description;
    d->open();
    d->filterBy(Filter::eq(s("ComplaintType"), item->text()));
    for (int r = 0; r < d->recordCount(); ++r) LBType->addItem(d->textAt(r, s("ComplaintDescription")));
}

// The award window's filter on TAwards (tab status and any prefixes) is combined with AwardDate
// between From and To, both inclusive and compared as dates. From equal to To lists that one day's
// requests; an empty result only shows a message.
void Tf_Award_Reports::BtnPrintClick() {
    // The requests the window lists, within the period.
    TableObject rows(s("TAwardsReport"), s("TAwards"), DM->HotelConnection);
    rows.open();
    rows.filterBy(DM->TAwards->filter() &&
                  Filter::dateCompare(s("AwardDate"), Filter::Op::Ge, dateText(DTPFrom->date())) &&
                  Filter::dateCompare(s("AwardDate"), Filter::Op::Le, dateText(DTPTo->date())));
    if (rows.isEmpty()) {
        services().dialogs->message(s("There are no items to print!"));
        return;
    }
    std::unique_ptr<ReportEngine> report = services().reports();
    report->clear();
    // Bound under the same dataset name as the ticket and removed after the preview, before the
    // local table goes out of scope.
    report->addDataset(s("DBFRAwards"), &rows);
    report->loadFromFile(s("Reports\\AwardRPT.fr3"));
    report->showPreview();
    report->removeDataset(s("DBFRAwards"));
}

}  // namespace tavolin
