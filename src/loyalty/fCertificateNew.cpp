/*
 * Issues one new certificate inside the certificate window. start reserves a number by inserting a
 * row holding only CertificateNumber and keeps its ID in newId_. The user picks an active type
 * from the picker grid, whose fields pickType copies into chosen_. BtnCreateClick fills that same
 * row, marks it Active, and can e-mail it under a RowClaim and preview it before finish returns to
 * the list. Cancel and the window's close call discard, which deletes the reserved row only while
 * its Status is still empty.
 */
#include "loyalty/fCertificateNew.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "loyalty/CertificateRules.h"
#include "loyalty/fCertificate.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// Read-only text box of a fixed number of lines, plus 12 pixels, for the chosen type's texts.
QPlainTextEdit* shownText(const char* name, int lines) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(s(name));
    m->setReadOnly(true);
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
    tabMovesOn(m);
    return m;
}
}  // namespace

CertificateNewPanel::CertificateNewPanel(Tf_Certificate& window)
    : QGroupBox(s("New Certificate: ")), window_(window) {
    setObjectName(s("GBNewCertificate"));
    EFirstName = new QLineEdit;
    EFirstName->setObjectName(s("EFirstName"));
    // Guest names are typed in upper case and the e-mail address in lower case; BtnCreateClick
    // applies the same case again when it writes them.
    forceCase(EFirstName, true);
    ELastName = new QLineEdit;
    ELastName->setObjectName(s("ELastName"));
    forceCase(ELastName, true);
    EEmail = new QLineEdit;
    EEmail->setObjectName(s("EEmail"));
    forceCase(EEmail, false);
    ENewCertificateNumber = new QLineEdit;
    ENewCertificateNumber->setObjectName(s("ENewCertificateNumber"));
    // Filled by start with the reserved number; never typed.
    ENewCertificateNumber->setReadOnly(true);
    ESelectedCertificate = new QLineEdit;
    ESelectedCertificate->setObjectName(s("ESelectedCertificate"));
    ESelectedCertificate->setReadOnly(true);
    SBSelectCertificate = new QToolButton;
    SBSelectCertificate->setObjectName(s("SBSelectCertificate"));
    SBSelectCertificate->setText(s("..."));
    SBSelectCertificate->setFocusPolicy(Qt::NoFocus);
    DTPExpiration = new QDateEdit;
    DTPExpiration->setObjectName(s("DTPExpiration"));
    DTPExpiration->setDisplayFormat(s("MM/dd/yyyy"));
    DTPExpiration->setCalendarPopup(true);
    CBEmailCertificate = new QCheckBox(s("e-mail Certificate"));
    CBEmailCertificate->setObjectName(s("CBEmailCertificate"));
    // E-mail starts checked. clearFields resets only the print box, so the e-mail box keeps the
    // user's last choice.
    CBEmailCertificate->setChecked(true);
    CBPrintCertificate = new QCheckBox(s("Print / Save Certificate"));
    CBPrintCertificate->setObjectName(s("CBPrintCertificate"));

    auto* guest = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row.
    auto line = [&](const char* caption, QWidget* field, QWidget* extra = nullptr) {
        guest->addWidget(new QLabel(s(caption)), row, 0);
        guest->addWidget(field, row, 1);
        if (extra)
            guest->addWidget(extra, row, 2);
        ++row;
    };
    line("First Name: ", EFirstName);
    line("Last Name:", ELastName);
    line("e-mail:", EEmail);
    line("Certificate Number", ENewCertificateNumber);
    line("Select a Certificate:", ESelectedCertificate, SBSelectCertificate);
    line("Expiration Date:", DTPExpiration);
    guest->addWidget(CBEmailCertificate, row++, 1);
    guest->addWidget(CBPrintCertificate, row++, 1);
    guest->setColumnStretch(1, 1);

    GBTypePicker = new QGroupBox(s("Select a Certificate:"));
    GBTypePicker->setObjectName(s("GBTypePicker"));
    DBGTypePicker = new DbGrid;
    DBGTypePicker->setObjectName(s("DBGTypePicker"));
    auto* pickerLayout = new QVBoxLayout(GBTypePicker);
    pickerLayout->addWidget(DBGTypePicker);
    // Shown by SBSelectCertificateClick and hidden again once a type is picked.
    GBTypePicker->hide();

    auto* type = new QGroupBox(s("Certificate Description: "));
    type->setObjectName(s("GBCertificateDescription"));
    LTypeName = new QLabel;
    LTypeName->setObjectName(s("LTypeName"));
    LTypeValue = new QLabel;
    LTypeValue->setObjectName(s("LTypeValue"));
    MTypeDescription = shownText("MTypeDescription", 2);
    MTypePolicy = shownText("MTypePolicy", 3);
    MTypeBlackout = shownText("MTypeBlackout", 2);
    MFreeText = new QPlainTextEdit;
    MFreeText->setObjectName(s("MFreeText"));
    MFreeText->setFixedHeight(MFreeText->fontMetrics().lineSpacing() * 3 + 12);
    tabMovesOn(MFreeText);
    auto* t = new QGridLayout(type);
    t->addWidget(new QLabel(s("Name:")), 0, 0);
    t->addWidget(LTypeName, 0, 1);
    t->addWidget(new QLabel(s("Value:")), 1, 0);
    t->addWidget(LTypeValue, 1, 1);
    t->addWidget(new QLabel(s("Description:")), 2, 0, Qt::AlignTop);
    t->addWidget(MTypeDescription, 2, 1);
    t->addWidget(new QLabel(s("Policy:")), 3, 0, Qt::AlignTop);
    t->addWidget(MTypePolicy, 3, 1);
    t->addWidget(new QLabel(s("Blackout Dates:")), 4, 0, Qt::AlignTop);
    t->addWidget(MTypeBlackout, 4, 1);
    t->addWidget(new QLabel(s("Extra Information to be Printed on Certificate:")), 5, 0, 1, 2);
    t->addWidget(MFreeText, 6, 0, 1, 2);
    t->setRowStretch(7, 1);
    t->setColumnStretch(1, 1);

    BtnCreate = new QPushButton(s("Create"));
    BtnCreate->setObjectName(s("BtnCreate"));
    BtnCancel = new QPushButton(s("Cancel"));
    BtnCancel->setObjectName(s("BtnCancel"));
    for (QPushButton* b : {BtnCreate, BtnCancel}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCreate);
    buttons->addWidget(BtnCancel);

    auto* left = new QVBoxLayout;
    left->addLayout(guest);
    left->addWidget(GBTypePicker, 1);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(type, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);

    connect(SBSelectCertificate, &QToolButton::clicked, this,
            [this] { runCommand([this] { SBSelectCertificateClick(); }); });
    // A single click and an activation both pick, so either chooses the type.
    connect(DBGTypePicker, &QTableView::clicked, this, [this] { runCommand([this] { pickType(); }); });
    connect(DBGTypePicker, &DbGrid::rowActivated, this, [this] { runCommand([this] { pickType(); }); });
    connect(BtnCreate, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCreateClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCancelClick(); }); });
}

CertificateNewPanel::~CertificateNewPanel() = default;

// The number comes from the user ID and the current time. The table is first filtered on ID -1 so
// that it opens with no rows before the insert. After post, the new ID is read and the table is
// refiltered to that row alone, which BtnCreateClick later edits.
void CertificateNewPanel::start() {
    Services& sv = services();
    clearFields();
    number_ = certificates::certificateNumber(window_.SBStatus->panel(1), sv.clock->now());
    row_ = std::make_unique<TableObject>(s("TCertificateNew"), s("TCertificate"), DM->HotelConnection);
    row_->open();
    row_->filterBy(Filter::eq(s("ID"), -1));
    row_->insert();
    row_->set(s("CertificateNumber"), number_);
    row_->post();
    newId_ = row_->integer(s("ID"));
    row_->filterBy(Filter::eq(s("ID"), newId_));
    ENewCertificateNumber->setText(number_);
    DTPExpiration->setDate(sv.clock->today());
    EFirstName->setFocus();
}

// A separate table object is used, so the row can be removed even after row_ is gone. newId_ is
// zeroed first, so a second call does nothing. row_ is always released.
void CertificateNewPanel::discard() {
    if (newId_ != 0) {
        const qint64 id = newId_;
        newId_ = 0;
        TableObject row(s("TCertificateDiscarded"), s("TCertificate"), DM->HotelConnection);
        row.open();
        row.filterBy(Filter::eq(s("ID"), id));
        // Only the bare number: a row Create completed stays, whatever happens to the panel.
        if (!row.isEmpty() && row.text(s("Status")).isEmpty())
            row.remove();
        row.close();
    }
    row_.reset();
}

// Clears the guest's fields, the type shown and the chosen type. number_ and newId_ are left for
// finish or discard to handle.
void CertificateNewPanel::clearFields() {
    for (QLineEdit* e : {EFirstName, ELastName, EEmail, ENewCertificateNumber, ESelectedCertificate})
        e->clear();
    for (QPlainTextEdit* m : {MTypeDescription, MTypePolicy, MTypeBlackout, MFreeText}) m->clear();
    LTypeName->clear();
    LTypeValue->clear();
    CBPrintCertificate->setChecked(false);
    GBTypePicker->hide();
    // The picker's table is closed; the next select reopens it.
    if (types_)
        types_->close();
    hasType_ = false;
    chosen_ = {};
}

// The types table is created once, parented to the panel, and reopened and refiltered to Status
// "True" on each select. The grid is bound only the first time because it keeps showing the same
// object.
void CertificateNewPanel::SBSelectCertificateClick() {
    const bool first = !types_;
    if (first)
        types_ = new TableObject(s("TCertificateTypes"), s("TCertificate_List"), DM->HotelConnection, this);
    types_->open();
    types_->filterBy(Filter::eq(s("Status"), s("True")));
    if (types_->isEmpty()) {
        services().dialogs->message(s("There are no active certificates!"));
        types_->close();
        return;
    }
    if (first)
        DBGTypePicker->setTable(types_, {{s("ID"), s("ID")},
                                         {s("CertificateName"), s("Certificate Name")},
                                         {s("Value"), s("Value")},
                                         {s("StandardExpiration"), s("Expiration")},
                                         {s("CertificateType"), s("Certificate Type")}});
    GBTypePicker->show();
    DBGTypePicker->setFocus();
}

// Ignored without a current type row. The expiration becomes today plus StandardExpiration days:
// 90 on a day in March gives a date in June.
void CertificateNewPanel::pickType() {
    if (!types_ || !types_->active() || types_->isEmpty() || types_->recNo() < 0)
        return;
    const TableObject& t = *types_;
    chosen_ = {t.text(s("CertificateName")), t.text(s("Value")),         t.text(s("Description")),
               t.text(s("Policy")),          t.text(s("BlackoutDates")), t.text(s("EmailGreeting")),
               t.text(s("EmailSubject"))};
    hasType_ = true;
    ESelectedCertificate->setText(chosen_.name);
    LTypeName->setText(chosen_.name);
    LTypeValue->setText(chosen_.value);
    MTypeDescription->setPlainText(chosen_.description);
    MTypePolicy->setPlainText(chosen_.policy);
    MTypeBlackout->setPlainText(chosen_.blackout);
    DTPExpiration->setDate(services().clock->today().addDays(t.integer(s("StandardExpiration"))));
    GBTypePicker->hide();
    types_->close();
}

// Checks run in order (type, first name, last name, e-mail, date), and each refusal sends focus to
// the field at fault. refuse returns void, so "return refuse(...)" ends the click.
void CertificateNewPanel::BtnCreateClick() {
    Services& sv = services();
    auto refuse = [&](const char* text, QWidget* focus) {
        sv.dialogs->message(s(text));
        focus->setFocus();
    };
    if (!hasType_ || ESelectedCertificate->text().isEmpty())
        return refuse("Please Select a Certificate form the List", SBSelectCertificate);
    if (EFirstName->text().trimmed().isEmpty())
        return refuse("Please enter Name", EFirstName);
    if (ELastName->text().trimmed().isEmpty())
        return refuse("Please enter guest Last Name!", ELastName);
    if (EEmail->text().trimmed().isEmpty())
        return refuse("Please enter an email address!", EEmail);
    const QDate today = sv.clock->today();
    // Today itself is allowed; only earlier dates are refused.
    if (DTPExpiration->date() < today)
        return refuse("The expiration date cannot be before today!", DTPExpiration);

    const QDateTime now = sv.clock->now();
    const bool email = CBEmailCertificate->isChecked();
    const QString address = EEmail->text().trimmed().toLower();
    // When row_ has been released, the row is reopened by newId_.
    if (!row_) {
        row_ = std::make_unique<TableObject>(s("TCertificateNew"), s("TCertificate"), DM->HotelConnection);
        row_->open();
        row_->filterBy(Filter::eq(s("ID"), newId_));
    }
    // Refreshed to see changes other workstations made to the reserved row.
    row_->refresh();
    if (row_->isEmpty()) {
        // Another workstation removed the number's row meanwhile: take a new one with the same number.
        row_->insert();
        row_->set(s("CertificateNumber"), number_);
        row_->post();
        newId_ = row_->integer(s("ID"));
        row_->filterBy(Filter::eq(s("ID"), newId_));
    }
    row_->first();
    // A certificate whose e-mail the server already took is not e-mailed again by a second Create.
    const bool emailed = row_->text(s("Emailed")) == QLatin1String("Yes");
    row_->edit();
    row_->set(s("UserID"), window_.SBStatus->panel(1));
    row_->set(s("UserName"), window_.SBStatus->panel(2));
    row_->set(s("DateIssued"), dateText(now.date()));
    row_->set(s("TimeIssued"), timeText(now.time()));
    // "Yes" only once the server has taken the e-mail.
    if (!emailed)
        row_->set(s("Emailed"), s("No"));
    // Active marks the row as issued, which is what makes discard leave it.
    row_->set(s("Status"), certificates::Active);
    row_->set(s("GuestName"), EFirstName->text().trimmed().toUpper());
    row_->set(s("GuestLastName"), ELastName->text().trimmed().toUpper());
    // Stored trimmed and lower-cased; the same address is what the e-mail goes to.
    row_->set(s("GuestEmail"), address);
    row_->set(s("CertificateName"), chosen_.name);
    row_->set(s("Description"), chosen_.description);
    row_->set(s("Policy"), chosen_.policy);
    row_->set(s("Value"), chosen_.value);
    row_->set(s("BlackoutDates"), chosen_.blackout);
    row_->set(s("EmailGreeting"), chosen_.greeting);
    row_->set(s("EmailSubject"), chosen_.subject);
    row_->set(s("FreeText"), MFreeText->toPlainText());
    row_->set(s("ExpirationDate"), dateText(DTPExpiration->date()));
    row_->post();

    if (email && !emailed) {
        // Claimed first, so a Create pressed again after a send whose mark was lost does not send twice.
        RowClaim claim(*DM->HotelConnection, s("TCertificate"), newId_);
        if (!claim.take(sv.workstation->computerName(), now, Filter::eq(s("Emailed"), s("No")))) {
            row_->refresh();
            // If ClaimedAt gives no valid time, the message shows the current time instead.
            const QDateTime lapses = RowClaim::lapses(row_->text(s("ClaimedAt")));
            sv.dialogs->message(
                s("The certificate was not e-mailed again: its e-mail is being sent, or its last sending was cut "
                  "off before it was recorded. If the guest has not received it, press Create again after %1.")
                    .arg(timeText((lapses.isValid() ? lapses : now).toLocalTime().time())),
                Dialogs::Icon::Warning);
            return;
        }
        const certificates::EmailOutcome sent =
            certificates::emailCertificate(*DM, *row_, window_.SBStatus->panel(1), address);
        if (!sent.sent) {
            // The claim is released so a later Create can take it again.
            claim.release();
            // The certificate stays issued; the panel stays open so Create can try the e-mail again.
            sv.dialogs->message(sent.failure, Dialogs::Icon::Error);
            return;
        }
        // Writing "Yes" with the claim finished keeps a second Create from sending again.
        claim.finish({{s("Emailed"), s("Yes")}});
        // Refreshed so the preview below sees the Emailed mark.
        row_->refresh();
    }
    // The preview uses the issued row, after any e-mail.
    if (CBPrintCertificate->isChecked())
        certificates::previewCertificates(*DM, *row_, s("Certificate.fr3"));
    finish();
}

// newId_ is zeroed before returning, so the window's close does not try to discard the issued row.
void CertificateNewPanel::finish() {
    newId_ = 0;
    row_.reset();
    clearFields();
    window_.returnToList();
}

// Removes the reserved row if it is still bare, clears the fields and goes back to the list.
void CertificateNewPanel::BtnCancelClick() {
    discard();
    clearFields();
    window_.returnToList();
}

}  // namespace tavolin
