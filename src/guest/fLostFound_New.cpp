/*
 * Adds a new lost-and-found item or edits an existing one, across item, guest and shipping
 * columns. A caller first runs startNew or startEdit, which set mode_, clear every field, reload
 * the lookup lists and then fill in defaults or the selected row. BtnSaveClick checks the entries
 * with refuseMissing, writes the TLostFound row with Save, and e-mails the guest if asked. It then
 * closes and emits saved with the row's ID. The discard and pick-up dates are held as text in
 * discard_ and pickUp_, where empty means unset, and claimSeen_ carries the row's ClaimedBy value
 * into the e-mail claim.
 */
#include "guest/fLostFound_New.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "forms/StatusPanels.h"
#include "guest/GuestLogs.h"
#include "host/LoginState.h"
#include "mail/MailAccounts.h"
#include "mail/MailSender.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Builds an editable combo that never adds typed text to its list, so a value outside the lookup
// table can still be entered and saved as free text. Callers that must restrict choices to the
// list switch editing off afterwards.
QComboBox* lookup(const char* name) {
    auto* c = named(new QComboBox, name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(180);
    return c;
}

// A card or account number typed as "*" per character, with a button that shows it as typed.
QPushButton* masking(QLineEdit* edit, const char* button) {
    // Masks the typed text at once; the button is checkable and takes no focus, so tabbing through
    // the form skips it. The lambda is bound to the edit's lifetime, so it goes away with the
    // edit.
    edit->setEchoMode(QLineEdit::Password);
    auto* b = named(new QPushButton(s("Show")), button);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QPushButton::toggled, edit, [edit, b](bool on) {
        edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        b->setText(on ? s("Hide") : s("Show"));
    });
    return b;
}

// Reloads a combo from every row of a lookup table while keeping whatever the user had typed. For
// example, "Wallet" typed in CBItem is still shown after the refill, but no list entry is
// selected. On a non-editable combo the restored text has nothing to show it, so that combo ends
// up blank.
void fill(QComboBox* combo, TableObject* table, const QString& column) {
    const QString typed = combo->currentText();
    combo->clear();
    table->open();
    // Drops any filter left on the shared table, so no lookup entry is hidden.
    table->setFiltered(false);
    for (table->first(); !table->eof(); table->next()) combo->addItem(table->text(column));
    table->close();
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

// These exact strings are written to the flag columns and compared against them. Any other
// spelling read from a row, such as "true", counts as unchecked.
const QString True = QStringLiteral("True");
const QString False = QStringLiteral("False");
}  // namespace

// Builds the three columns. Both calendars and the shipping box start hidden and appear only
// through Edit Date, the pick-up check box and the ship check box.
Tf_LostFound_New::Tf_LostFound_New() {
    setObjectName(s("f_LostFound_New"));
    setWindowTitle(s("Lost & Found"));

    EItemNumber = named(new QLineEdit, "EItemNumber");
    // Stays empty for a new item, whose ID comes from the database when the row is posted. When
    // editing, it holds the ID that Save uses to find the row again.
    EItemNumber->setReadOnly(true);
    DTPDateFound = named(new QDateEdit, "DTPDateFound");
    DTPDateFound->setDisplayFormat(s("MM/dd/yyyy"));
    DTPDateFound->setCalendarPopup(true);
    CBCategory = lookup("CBCategory");
    CBItem = lookup("CBItem");
    MDescription = named(new QPlainTextEdit, "MDescription");
    MDescription->setTabChangesFocus(true);
    // Fixes the height at three text lines plus 12 pixels of padding.
    MDescription->setFixedHeight(MDescription->fontMetrics().lineSpacing() * 3 + 12);
    CBLocationFound = lookup("CBLocationFound");
    CBLocationDetail = lookup("CBLocationDetail");
    CBStoredAt = lookup("CBStoredAt");
    EFoundBy = named(new QLineEdit, "EFoundBy");
    LDiscardDate = named(new QLabel, "LDiscardDate");
    BtnEditDate = named(new QPushButton(s("Edit Date")), "BtnEditDate");
    CalDiscard = named(new QCalendarWidget, "CalDiscard");
    CalDiscard->hide();
    CBGuestPickUp = named(new QCheckBox(s("Guest will pick it up")), "CBGuestPickUp");
    CalPickUp = named(new QCalendarWidget, "CalPickUp");
    CalPickUp->hide();
    LPickUpDate = named(new QLabel(s("(Not Scheduled)")), "LPickUpDate");
    CBShipItem = named(new QCheckBox(s("Ship item to guest")), "CBShipItem");

    auto* item = new QGroupBox(s("Item information: "));
    auto* itemForm = new QFormLayout(item);
    itemForm->addRow(s("ITEM NUMBER:"), EItemNumber);
    // The fields marked "*" are the ones refuseMissing insists on.
    itemForm->addRow(s("Date Found: *"), DTPDateFound);
    itemForm->addRow(s("Item Category: *"), CBCategory);
    itemForm->addRow(s("Item: *"), CBItem);
    itemForm->addRow(s("Item Description:  "), MDescription);
    itemForm->addRow(s("Location Found: *"), CBLocationFound);
    itemForm->addRow(s("Location Detail:"), CBLocationDetail);
    itemForm->addRow(s("Location where item is Stored: *"), CBStoredAt);
    itemForm->addRow(s("Found By: *"), EFoundBy);
    auto* discard = new QHBoxLayout;
    discard->addWidget(LDiscardDate);
    discard->addWidget(BtnEditDate);
    discard->addStretch();
    itemForm->addRow(s("Lost & Found will be discarded if not picked up by:"), discard);
    // A row with an empty label, so the hidden calendar lines up under the discard date it edits.
    itemForm->addRow(QString(), CalDiscard);
    auto* pickUp = new QHBoxLayout;
    pickUp->addWidget(CBGuestPickUp);
    pickUp->addWidget(LPickUpDate);
    pickUp->addStretch();
    pickUp->addWidget(CBShipItem);
    itemForm->addRow(pickUp);
    itemForm->addRow(QString(), CalPickUp);
    itemForm->addRow(new QLabel(s("* Required field")));

    EGuestName = named(new QLineEdit, "EGuestName");
    EReservation = named(new QLineEdit, "EReservation");
    EGuestRoom = named(new QLineEdit, "EGuestRoom");
    EGuestPhone = named(new QLineEdit, "EGuestPhone");
    EGuestEmail = named(new QLineEdit, "EGuestEmail");
    CBGuestPayment = lookup("CBGuestPayment");
    // Payment can only be picked from the list; startEdit selects the stored value with findText.
    CBGuestPayment->setEditable(false);
    EGuestCC = named(new QLineEdit, "EGuestCC");
    BtnRevealGuestCC = masking(EGuestCC, "BtnRevealGuestCC");
    EGuestExp = named(new QLineEdit, "EGuestExp");
    EAddress1 = named(new QLineEdit, "EAddress1");
    EAddress2 = named(new QLineEdit, "EAddress2");
    ECity = named(new QLineEdit, "ECity");
    EState = named(new QLineEdit, "EState");
    EZip = named(new QLineEdit, "EZip");
    ECountry = named(new QLineEdit, "ECountry");
    MMessage = named(new QPlainTextEdit, "MMessage");
    MMessage->setTabChangesFocus(true);
    MMessage->setFixedHeight(MMessage->fontMetrics().lineSpacing() * 3 + 12);
    CBPrintLabel = named(new QCheckBox(s("Print Label")), "CBPrintLabel");
    CBSendEmail = named(new QCheckBox(s("Send Guest Email")), "CBSendEmail");
    CBSubmitReview =
        named(new QCheckBox(s("Submit Information to Front Office for Review")), "CBSubmitReview");

    auto* guest = new QGroupBox(s("Guest Information:  "));
    auto* guestForm = new QFormLayout(guest);
    guestForm->addRow(s("Name:"), EGuestName);
    guestForm->addRow(s("Reservation#"), EReservation);
    guestForm->addRow(s("Room:"), EGuestRoom);
    guestForm->addRow(s("Phone#:"), EGuestPhone);
    guestForm->addRow(s("Email:"), EGuestEmail);
    guestForm->addRow(s("Payment:"), CBGuestPayment);
    auto* cc = new QHBoxLayout;
    cc->addWidget(EGuestCC);
    cc->addWidget(BtnRevealGuestCC);
    guestForm->addRow(s("Account Number:"), cc);
    guestForm->addRow(s("Exp. Date:"), EGuestExp);
    guestForm->addRow(s("Address:"), EAddress1);
    guestForm->addRow(QString(), EAddress2);
    guestForm->addRow(s("City:"), ECity);
    guestForm->addRow(s("State:"), EState);
    guestForm->addRow(s("Zip Code:"), EZip);
    guestForm->addRow(s("Country:"), ECountry);
    guestForm->addRow(s("Remarks:"), MMessage);
    for (QCheckBox* c : {CBPrintLabel, CBSendEmail, CBSubmitReview}) {
        auto* line = new QHBoxLayout;
        line->addWidget(c);
        line->addStretch();
        guestForm->addRow(line);
    }

    GBShipping = named(new QGroupBox(s("Shipping")), "GBShipping");
    CBShippingCompany = lookup("CBShippingCompany");
    CBShippingCompany->setEditable(false);
    // Button ids 0 to 2 follow the order of the payments texts.
    shippingPayment = new QButtonGroup(this);
    const char* payments[] = {"User Guest's Payment Information on file", "Method of Payment",
                              "Charge to Acct#"};
    CBShippingMOP = lookup("CBShippingMOP");
    CBShippingMOP->setEditable(false);
    EShippingAcct = named(new QLineEdit, "EShippingAcct");
    BtnRevealShippingAcct = masking(EShippingAcct, "BtnRevealShippingAcct");
    EShippingExp = named(new QLineEdit, "EShippingExp");
    EAmount = named(new QLineEdit, "EAmount");
    ETrackingNum = named(new QLineEdit, "ETrackingNum");
    upperCase(ETrackingNum);
    BtnSaveShipping = named(new QPushButton(s("Save")), "BtnSaveShipping");
    auto* shipForm = new QFormLayout(GBShipping);
    shipForm->addRow(s("Shipping Company:"), CBShippingCompany);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(s(payments[i]));
        b->setObjectName(s("RBShippingPayment%1").arg(i));
        shippingPayment->addButton(b, i);
        // The second choice shares its line with the method-of-payment combo it relies on.
        if (i == 1) {
            auto* mop = new QHBoxLayout;
            mop->addWidget(b);
            mop->addWidget(CBShippingMOP);
            shipForm->addRow(mop);
        } else {
            shipForm->addRow(b);
        }
    }
    auto* acct = new QHBoxLayout;
    acct->addWidget(EShippingAcct);
    acct->addWidget(BtnRevealShippingAcct);
    shipForm->addRow(s("Account Number:"), acct);
    shipForm->addRow(s("Exp. Date:"), EShippingExp);
    shipForm->addRow(s("Cost:"), EAmount);
    shipForm->addRow(s("Tracking Number:"), ETrackingNum);
    shipForm->addRow(BtnSaveShipping);
    GBShipping->hide();

    BtnSave = named(new QPushButton(s("Save")), "BtnSave");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    // Panel 0 is the fixed "User ID:" caption. Panels 1 and 2 are copied from the calling window
    // by startNew and startEdit, and Save stores them as the inserting user's id and name.
    SBStatus = new StatusPanels(3, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* columns = new QHBoxLayout;
    columns->addWidget(item, 1);
    columns->addWidget(guest, 1);
    columns->addWidget(GBShipping, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);
    root->addWidget(SBStatus);

    connect(BtnEditDate, &QPushButton::clicked, this, &Tf_LostFound_New::BtnEditDateClick);
    // Picking a day sets the discard date and closes the calendar in one click.
    connect(CalDiscard, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        setDiscardDate(d);
        CalDiscard->hide();
    });
    // Unchecking pick-up also wipes the scheduled date, so a stale pick-up date is never saved.
    connect(CBGuestPickUp, &QCheckBox::toggled, this, [this](bool on) {
        // The guest picks the item up or has it shipped, never both.
        if (on)
            CBShipItem->setChecked(false);
        else
            setPickUpDate({});
        CalPickUp->setVisible(on);
    });
    connect(CalPickUp, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        setPickUpDate(d);
        CalPickUp->hide();
    });
    // Checking ship unchecks pick-up, and the handler above then clears the pick-up date as well.
    connect(CBShipItem, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CBGuestPickUp->setChecked(false);
        GBShipping->setVisible(on);
    });
    connect(BtnSave, &QPushButton::clicked, this, &Tf_LostFound_New::BtnSaveClick);
    // The shipping box's Save saves the whole item, not just the shipping fields.
    connect(BtnSaveShipping, &QPushButton::clicked, this, &Tf_LostFound_New::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1180, 700);
}

// Both payment combos read from the same payment table.
void Tf_LostFound_New::fillLookups() {
    fill(CBCategory, DM->TLostFound_Item_Category, s("CategoryName"));
    fill(CBItem, DM->TLostFound_Item, s("ItemName"));
    fill(CBLocationFound, DM->TLostFound_Location_Type, s("LocationType"));
    fill(CBLocationDetail, DM->TLostFound_Location, s("Location"));
    fill(CBStoredAt, DM->TLostFound_Location_Current, s("LocationName"));
    fill(CBGuestPayment, DM->TTransportation_Payment, s("MOP"));
    fill(CBShippingMOP, DM->TTransportation_Payment, s("MOP"));
    fill(CBShippingCompany, DM->TDeliveryCia, s("CiaName"));
}

// findChildren reaches every combo, including the lookup combos made non-editable.
void Tf_LostFound_New::clear() {
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {EItemNumber, EFoundBy, EGuestName, EReservation, EGuestRoom, EGuestPhone,
                         EGuestEmail, EGuestCC, EGuestExp, EAddress1, EAddress2, ECity, EState, EZip,
                         ECountry, EShippingAcct, EShippingExp, EAmount, ETrackingNum})
        e->clear();
    MDescription->clear();
    MMessage->clear();
    for (QCheckBox* c : {CBGuestPickUp, CBShipItem, CBPrintLabel, CBSendEmail, CBSubmitReview})
        c->setChecked(false);
    // Unchecking the reveal buttons fires their toggled handlers, which mask the numbers again and
    // reset the captions to "Show".
    for (QPushButton* b : {BtnRevealGuestCC, BtnRevealShippingAcct}) b->setChecked(false);
    // An exclusive group will not let its checked button be unchecked. Exclusivity is therefore
    // switched off just long enough to leave no payment choice selected.
    if (QAbstractButton* b = shippingPayment->checkedButton()) {
        shippingPayment->setExclusive(false);
        b->setChecked(false);
        shippingPayment->setExclusive(true);
    }
    CalDiscard->hide();
    CalPickUp->hide();
    // Also puts the labels back to "(Not Set)" and "(Not Scheduled)".
    setDiscardDate({});
    setPickUpDate({});
}

void Tf_LostFound_New::setDiscardDate(const QDate& date) {
    // An invalid date stores empty text; refuseMissing reads an empty discard_ as "not set".
    discard_ = date.isValid() ? dateText(date) : QString();
    LDiscardDate->setText(date.isValid() ? discard_ : s("(Not Set)"));
}

void Tf_LostFound_New::setPickUpDate(const QDate& date) {
    pickUp_ = date.isValid() ? dateText(date) : QString();
    LPickUpDate->setText(date.isValid() ? pickUp_ : s("(Not Scheduled)"));
}

// Opens the calendar at the current discard date, or at today when none can be parsed. A second
// click hides it again.
void Tf_LostFound_New::BtnEditDateClick() {
    const QDate shown = parseDateText(discard_);
    CalDiscard->setSelectedDate(shown.isValid() ? shown : services().clock->today());
    CalDiscard->setVisible(!CalDiscard->isVisible());
}

// Steps run in this order: mode, user panels, clear, lookups, then defaults. clear must come
// before the defaults, or it would wipe them. claimSeen_ is emptied because a new item has no
// earlier claim.
void Tf_LostFound_New::startNew(const StatusPanels& window, bool mayReveal) {
    mode_ = Mode::New;
    claimSeen_.clear();
    SBStatus->copyFrom(window, 1, 2);
    clear();
    fillLookups();
    const QDate today = services().clock->today();
    // The found date cannot be set past today, and the pick-up calendar cannot go before it.
    DTPDateFound->setMaximumDate(today);
    DTPDateFound->setDate(today);
    CalPickUp->setMinimumDate(today);
    // Users not allowed to see numbers get no reveal buttons, so the card and account fields stay
    // masked.
    for (QPushButton* b : {BtnRevealGuestCC, BtnRevealShippingAcct}) b->setVisible(mayReveal);
    TableObject* config = DM->TSysConfig;
    config->open();
    config->setFiltered(false);
    config->first();
    // An empty configuration table gives empty days text, and the proposal is then skipped.
    const QString days = config->isEmpty() ? QString() : config->text(s("LostFoundDiscardDate"));
    // When guest::proposedDiscardDate yields no date, the date stays unset and the user is warned.
    // The save is refused until a date is set with Edit Date.
    if (const auto proposed = guest::proposedDiscardDate(today, days)) {
        setDiscardDate(*proposed);
    } else {
        setDiscardDate({});
        services().dialogs->message(s("No discard date is proposed: the number of days an item is kept "
                                      "(LostFoundDiscardDate) is not set "
                                      "in the System Configuration. Please set the date with \"Edit Date\"."),
                                    Dialogs::Icon::Warning);
    }
}

// Follows the same order as startNew, then copies the row's columns into the fields. claimSeen_
// takes the row's ClaimedBy value for the e-mail claim.
void Tf_LostFound_New::startEdit(const StatusPanels& window, const TableObject& row, bool mayReveal) {
    mode_ = Mode::Edit;
    SBStatus->copyFrom(window, 1, 2);
    clear();
    fillLookups();
    const QDate today = services().clock->today();
    auto t = [&](const char* column) { return row.text(s(column)); };
    EItemNumber->setText(t("ID"));
    claimSeen_ = t("ClaimedBy");
    DTPDateFound->setMaximumDate(today);
    const QDate found = parseDateText(t("DateFound"));
    // A found date that cannot be parsed falls back to today.
    DTPDateFound->setDate(found.isValid() ? found : today);
    CalPickUp->setMinimumDate(today);
    CBCategory->setEditText(t("ItemCategory"));
    CBItem->setEditText(t("Item"));
    CBLocationFound->setEditText(t("ItemFoundLocation"));
    CBLocationDetail->setEditText(t("ItemFoundSubLocation"));
    MDescription->setPlainText(t("ItemComments"));
    CBStoredAt->setEditText(t("ItemLocation"));
    EFoundBy->setText(t("UserNameFound"));
    // Checking pick-up fires its handler, which unchecks ship and shows the calendar. The next
    // lines hide the calendar and set ship from the row, so the row's own values win.
    if (t("GuestPickUp") == True) {
        CBGuestPickUp->setChecked(true);
        setPickUpDate(parseDateText(t("GuestPickUpDate")));
    }
    CalPickUp->hide();
    CBShipItem->setChecked(t("ShipItem") == True);
    setDiscardDate(parseDateText(t("DateToDiscard")));
    EGuestName->setText(t("GuestName"));
    EReservation->setText(t("GuestReservation"));
    EGuestRoom->setText(t("GuestRoom"));
    EGuestPhone->setText(t("GuestPhone"));
    EGuestEmail->setText(t("GuestEmail"));
    // A stored value missing from the lookup list gives index -1, which leaves the combo with no
    // selection.
    CBGuestPayment->setCurrentIndex(CBGuestPayment->findText(t("GuestPayment")));
    EGuestCC->setText(t("GuestCC"));
    EGuestExp->setText(t("GuestExp"));
    EAddress1->setText(t("GuestAddress1"));
    EAddress2->setText(t("GuestAddress2"));
    EState->setText(t("GuestState"));
    ECity->setText(t("GuestCity"));
    EZip->setText(t("GuestZip"));
    ECountry->setText(t("GuestCountry"));
    MMessage->setPlainText(t("Message"));
    CBShippingCompany->setCurrentIndex(CBShippingCompany->findText(t("CompanyShipped")));
    CBShippingMOP->setCurrentIndex(CBShippingMOP->findText(t("ShippingMOP")));
    EShippingAcct->setText(t("ShippingAcctNum"));
    EShippingExp->setText(t("ShippingExp"));
    ETrackingNum->setText(t("TrackingNum"));
    EAmount->setText(t("Amount"));
    // This only checks the box for a flagged row. Save in edit mode writes FOReview only as True,
    // so unchecking the box here leaves the stored flag unchanged.
    CBSubmitReview->setChecked(t("FOReview") == True);
    for (QPushButton* b : {BtnRevealGuestCC, BtnRevealShippingAcct}) b->setVisible(mayReveal);
}

// Checks the entries in a fixed order and stops at the first failure. It shows a warning, moves
// focus to the offending field and returns true, which BtnSaveClick takes as "do not save".
bool Tf_LostFound_New::refuseMissing() {
    auto refuse = [](QWidget* field, const QString& text) {
        services().dialogs->message(text, Dialogs::Icon::Warning);
        field->setFocus();
        return true;
    };
    const struct {
        QWidget* field;
        QString value;
        const char* name;
    } required[] = {
        {CBCategory, CBCategory->currentText(), "Item Category"},
        {CBItem, CBItem->currentText(), "Item"},
        {CBLocationFound, CBLocationFound->currentText(), "Location Found"},
        {CBStoredAt, CBStoredAt->currentText(), "Location where item is Stored"},
        {EFoundBy, EFoundBy->text(), "Found By"},
    };
    // Text made only of spaces counts as missing.
    for (const auto& r : required)
        if (r.value.trimmed().isEmpty())
            return refuse(r.field, s("Please fill in the required field \"%1\"!").arg(s(r.name)));
    const QDate today = services().clock->today();
    if (DTPDateFound->date() > today)
        return refuse(DTPDateFound, s("The Date Found cannot be later than today!"));
    if (discard_.isEmpty())
        return refuse(BtnEditDate, s("Please set the discard date with \"Edit Date\"!"));
    // The toggle handlers already keep these two apart, but the check still guards the save.
    if (CBGuestPickUp->isChecked() && CBShipItem->isChecked())
        return refuse(CBShipItem,
                      s("An item is either picked up by the guest or shipped to the guest, not both!"));
    if (CBGuestPickUp->isChecked() && pickUp_.isEmpty())
        return refuse(CBGuestPickUp, s("Please choose the date the guest will pick the item up!"));
    // Applies only to new items: an edited item may keep a pick-up date that has since passed.
    if (mode_ == Mode::New && !pickUp_.isEmpty() && parseDateText(pickUp_) < today)
        return refuse(CBGuestPickUp, s("The pick-up date cannot be earlier than today!"));
    // An empty cost is allowed. Otherwise the text must parse as Money and must not compare below
    // a default Money.
    if (!EAmount->text().trimmed().isEmpty()) {
        const auto amount = Money::parse(EAmount->text().trimmed());
        if (!amount || *amount < Money())
            return refuse(EAmount, s("The shipping cost must be an amount in US dollars, such as 12.50!"));
    }
    // Sending an e-mail needs an address; the box may stay checked while the address is empty only
    // if no e-mail is wanted.
    if (CBSendEmail->isChecked() && EGuestEmail->text().trimmed().isEmpty())
        return refuse(EGuestEmail, s("Please enter the guest's e-mail address to send the e-mail!"));
    return false;
}

// Runs Save inside runCommand and stops if it reports failure, so nothing is e-mailed for an
// unsaved row. The e-mail goes out with the ID Save returned. The form closes before saved is
// emitted.
void Tf_LostFound_New::BtnSaveClick() {
    if (refuseMissing())
        return;
    qint64 id = 0;
    if (!runCommand([&] { id = Save(); }))
        return;
    if (CBSendEmail->isChecked())
        EmailGuest(id);
    close();
    Q_EMIT saved(id);
}

// Writes the form to TLostFound and returns the row's ID. A new row gets insert stamps and starts
// as STORED. An edited row is found by ID, keeps the status it had, and is then overwritten field
// by field.
qint64 Tf_LostFound_New::Save() {
    TableObject* t = DM->TLostFound;
    t->open();
    const QDateTime now = services().clock->now();
    QString status;
    if (mode_ == Mode::New) {
        t->insert();
        t->set(s("DateInserted"), dateText(now.date()));
        t->set(s("TimeInserted"), timeText(now.time()));
        t->set(s("UserIDInserted"), SBStatus->panel(1));
        t->set(s("UserNameInserted"), SBStatus->panel(2));
        t->set(s("FOReview"), CBSubmitReview->isChecked() ? True : False);
        status = s("STORED");
    } else {
        // Non-numeric item-number text converts to 0, which finds no row and raises the DbError
        // below.
        t->filterBy(Filter::eq(s("ID"), EItemNumber->text().toLongLong()));
        if (t->isEmpty())
            throw DbError(s("Item %1 is no longer in the log.").arg(EItemNumber->text()));
        status = t->text(s("Status"));
        t->edit();
        // FOReview can be raised here but never cleared.
        if (CBSubmitReview->isChecked())
            t->set(s("FOReview"), True);
    }
    // What is planned for an item still held follows the choices; an item already gone keeps its status.
    if (status == QLatin1String("STORED") || status == QLatin1String("PICK-UP") ||
        status == QLatin1String("SHIP"))
        t->set(s("Status"), CBGuestPickUp->isChecked() ? s("PICK-UP")
                            : CBShipItem->isChecked()  ? s("SHIP")
                                                       : s("STORED"));
    t->set(s("DateFound"), dateText(DTPDateFound->date()));
    t->set(s("ItemCategory"), CBCategory->currentText().trimmed());
    t->set(s("Item"), CBItem->currentText().trimmed());
    t->set(s("ItemComments"), MDescription->toPlainText());
    t->set(s("ItemFoundLocation"), CBLocationFound->currentText().trimmed());
    t->set(s("ItemFoundSubLocation"), CBLocationDetail->currentText().trimmed());
    t->set(s("ItemLocation"), CBStoredAt->currentText().trimmed());
    t->set(s("UserNameFound"), EFoundBy->text().trimmed());
    t->set(s("DateToDiscard"), discard_);
    t->set(s("GuestPickUp"), CBGuestPickUp->isChecked() ? True : False);
    // The pick-up date is kept only while pick-up is checked, so unchecking it clears the stored
    // date.
    t->set(s("GuestPickUpDate"), CBGuestPickUp->isChecked() ? pickUp_ : QString());
    t->set(s("ShipItem"), CBShipItem->isChecked() ? True : False);
    t->set(s("GuestName"), EGuestName->text());
    t->set(s("GuestReservation"), EReservation->text());
    t->set(s("GuestRoom"), EGuestRoom->text());
    t->set(s("GuestPhone"), EGuestPhone->text());
    t->set(s("GuestEmail"), EGuestEmail->text().trimmed());
    t->set(s("GuestPayment"), CBGuestPayment->currentText());
    t->set(s("GuestCC"), EGuestCC->text());
    t->set(s("GuestExp"), EGuestExp->text());
    t->set(s("GuestAddress1"), EAddress1->text());
    t->set(s("GuestAddress2"), EAddress2->text());
    t->set(s("GuestCity"), ECity->text());
    t->set(s("GuestState"), EState->text());
    t->set(s("GuestZip"), EZip->text());
    t->set(s("GuestCountry"), ECountry->text());
    t->set(s("Message"), MMessage->toPlainText());
    t->set(s("CompanyShipped"), CBShippingCompany->currentText());
    t->set(s("ShippingMOP"), CBShippingMOP->currentText());
    t->set(s("ShippingAcctNum"), EShippingAcct->text());
    t->set(s("ShippingExp"), EShippingExp->text());
    t->set(s("TrackingNum"), ETrackingNum->text().trimmed());
    // refuseMissing has already rejected text that does not parse, so the optional dereferenced
    // here holds a value.
    t->set(s("Amount"), EAmount->text().trimmed().isEmpty()
                            ? QString()
                            : Money::parse(EAmount->text().trimmed())->twoDecimals());
    t->post();
    // Read after post, so a new row returns the ID the database just gave it. Removing the ID
    // filter leaves the shared table unfiltered for its other users.
    const qint64 id = t->integer(s("ID"));
    t->setFiltered(false);
    return id;
}

// Builds the system mail account from the login state and a message about the item, without card
// or account numbers. It claims the row so that only one workstation sends the e-mail, sends it,
// then ends the claim with an EMailedGuest stamp.
void Tf_LostFound_New::EmailGuest(qint64 id) {
    const LoginState& state = login();
    DefaultSystemEmail values;
    values.SystemEmailHost = state.SystemEmailHost;
    values.SystemEmailUsername = state.SystemEmailUsername;
    values.SystemEmailPassword = state.SystemEmailPassword;
    values.SystemEmailPort = state.SystemEmailPort;
    values.SystemEmailFromAddress = state.SystemEmailFromAddress;
    values.SystemEmailFromName = state.SystemEmailFromName;
    values.SystemEmailAuthType = state.SystemEmailAuthType;
    MailMessage m;
    m.fromAddress = state.SystemEmailFromAddress;
    // The hotel's licensed name is preferred over the configured sender name when it is set.
    m.fromName = state.HotelIDLicensesName.isEmpty() ? state.SystemEmailFromName : state.HotelIDLicensesName;
    m.recipients = {EGuestEmail->text().trimmed()};
    m.subject = s("Lost & Found - Item #%1").arg(id);
    // What was found and what happens next; never a card or account number.
    m.body << s("Dear %1,")
                  .arg(EGuestName->text().trimmed().isEmpty() ? s("Guest") : EGuestName->text().trimmed())
           << QString()
           << s("We have found an item that may be yours: %1 (%2).")
                  .arg(CBItem->currentText(), CBCategory->currentText());
    // Lines are appended as paragraphs; empty QStrings give blank lines between them.
    if (!MDescription->toPlainText().isEmpty())
        m.body << s("Description: %1").arg(MDescription->toPlainText());
    // Exactly one next-step line is written. Pick-up is tested first, and refuseMissing forbids
    // pick-up and ship together, so the order cannot hide a shipping line.
    if (CBGuestPickUp->isChecked())
        m.body << s("It is kept for you to pick up on %1.").arg(pickUp_);
    else if (CBShipItem->isChecked())
        m.body << s("It will be shipped to you%1.")
                      .arg(CBShippingCompany->currentText().isEmpty()
                               ? QString()
                               : s(" by ") + CBShippingCompany->currentText());
    else
        m.body << s("It is kept for you until %1.").arg(discard_);
    if (!MMessage->toPlainText().isEmpty())
        m.body << QString() << MMessage->toPlainText();
    m.body << QString()
           << s("Please quote item number %1 when you contact us%2.")
                  .arg(id)
                  .arg(state.HotelPhone.isEmpty() ? QString() : s(" at ") + state.HotelPhone)
           << QString() << state.HotelIDLicensesName;
    // Claimed first: of workstations saving the item with its e-mail together, one sends it.
    Services& sv = services();
    // If creating or taking the claim fails inside runCommand, the method returns without sending
    // and without a second message.
    std::optional<RowClaim> claim;
    bool won = false;
    if (!runCommand([&] {
            claim.emplace(*DM->HotelConnection, s("TLostFound"), id);
            won = claim->take(sv.workstation->computerName(), sv.clock->now(), {}, claimSeen_);
        }))
        return;
    // take returned false: the message tells the user the e-mail was sent from another workstation
    // after this form was opened, or is being sent now. The item stays saved and no mail is sent.
    if (!won) {
        sv.dialogs->message(s("The item was saved, but the e-mail to the guest was not sent: it was e-mailed from "
                              "another workstation after this form was opened, or is being sent now. Open the item "
                              "again to see when it was e-mailed."),
                            Dialogs::Icon::Warning);
        return;
    }
    try {
        // Sends with implicit TLS through the system account built from the login values.
        outside::sendMail(this, defaultSystemAccount(values, MailTls::Implicit), m);
    } catch (const MailError& e) {
        // Releasing the claim after a failed send lets a later save try again.
        runCommand([&] { claim->release(); });
        sv.dialogs->message(s("The item was saved, but the e-mail to the guest could not be sent: ") + e.text(),
                            Dialogs::Icon::Error);
        return;
    }
    // Recorded only once the server has taken the message, with the claim's end.
    runCommand([&] {
        const QDateTime now = sv.clock->now();
        // The stamp is stored as the date text, a space, then the time text.
        claim->finish({{s("EMailedGuest"), dateText(now.date()) + u' ' + timeText(now.time())}});
        // Keeps claimSeen_ equal to the row's current claim token, so a later take from this same
        // form compares against the claim it just finished.
        claimSeen_ = claim->token();
        // Marks the list's table stale, so the new EMailedGuest stamp is not hidden behind rows
        // loaded earlier.
        DM->TLostFound->markStale();
    });
}

}  // namespace tavolin
