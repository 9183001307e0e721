/*
 * Dialog that adds a petty cash row to TPaidPetty or saves changes to the current one. The caller
 * prepares it with startAdd, which stores the bank a new row will belong to, or with startModify,
 * which copies the current TPaidPetty row into the fields. BtnAddClick then checks the amount and
 * writes the row inside runCommand. Department and employee can only be chosen through the two
 * picker buttons, because their fields are read-only. leaving() cancels any insert or edit that
 * TPaidPetty still holds unposted.
 */
#include "cashier/fCashier_PettyCashAdd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "cashier/CashierCount.h"
#include "cashier/CashierDialog.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "tasks/TaskWidgets.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// Letters typed into the field come out in capitals.
void upperCase(QLineEdit* e) {
    // textEdited fires only for the user's own typing, not for setText. So values loaded by
    // startModify keep their stored case, and the setText below does not fire the handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end; putting it back lets typing in the middle of the
        // text carry on where it was.
        const int at = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(at);
    });
}
}  // namespace

Tf_Cashier_PettyCashAdd::Tf_Cashier_PettyCashAdd() : CashierDialog(false) {
    setObjectName(s("f_Cashier_PettyCashAdd"));
    setWindowTitle(s("Petty Cash Transaction"));
    auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(s(name));
        return e;
    };
    EAmount = field("EAmount");
    upperCase(EAmount);
    EDepartment = field("EDepartment");
    EDepartment->setReadOnly(true);
    SBDepartment = pickerButton(this, "SBDepartment");
    EEmployee = field("EEmployee");
    EEmployee->setReadOnly(true);
    SBEmployee = pickerButton(this, "SBEmployee");
    EGuestName = field("EGuestName");
    ERoom = field("ERoom");
    upperCase(ERoom);
    MDescription = new QPlainTextEdit(this);
    MDescription->setObjectName(s("MDescription"));
    // Tab moves on to the next field instead of inserting a tab character.
    MDescription->setTabChangesFocus(true);
    // The box is sized to show four lines at the current font, plus a fixed margin.
    MDescription->setFixedHeight(MDescription->fontMetrics().lineSpacing() * 4 + 12);

    auto withPicker = [this](QLineEdit* e, QToolButton* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(e);
        row->addWidget(b);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(s("Amount:"), EAmount);
    form->addRow(s("Department:"), withPicker(EDepartment, SBDepartment));
    form->addRow(s("Employee:"), withPicker(EEmployee, SBEmployee));
    form->addRow(s("Guest Name:"), EGuestName);
    form->addRow(s("Room #:"), ERoom);
    form->addRow(s("Description:"), MDescription);
    BtnAdd = new QPushButton(s("Add"), this);
    BtnAdd->setObjectName(s("BtnAdd"));
    BtnCancel = new QPushButton(s("Cancel"), this);
    BtnCancel->setObjectName(s("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);

    connect(BtnAdd, &QPushButton::clicked, this, command(this, &Tf_Cashier_PettyCashAdd::BtnAddClick));
    connect(BtnCancel, &QPushButton::clicked, this, command(this, &Tf_Cashier_PettyCashAdd::BtnCancelClick));
    connect(SBDepartment, &QToolButton::clicked, this,
            command(this, &Tf_Cashier_PettyCashAdd::SBDepartmentClick));
    connect(SBEmployee, &QToolButton::clicked, this,
            command(this, &Tf_Cashier_PettyCashAdd::SBEmployeeClick));
    setMinimumWidth(380);
}

void Tf_Cashier_PettyCashAdd::startAdd(const QString& bankId, const QString& bankName) {
    bankId_ = bankId;
    bankName_ = bankName;
    // Resets the caption that startModify may have changed to Save.
    BtnAdd->setText(s("Add"));
    EAmount->setFocus();
}

// Only the fields are filled here. TPaidPetty must already be in Edit state for BtnAddClick to
// update this row rather than insert a new one.
void Tf_Cashier_PettyCashAdd::startModify() {
    TableObject* p = DM->TPaidPetty;
    EDepartment->setText(p->text(s("Department")));
    ERoom->setText(p->text(s("Room")));
    EAmount->setText(p->text(s("Amount")));
    MDescription->setPlainText(p->text(s("Description")));
    EEmployee->setText(p->text(s("Employee")));
    EGuestName->setText(p->text(s("GuestName")));
    BtnAdd->setText(s("Save"));
    EAmount->setFocus();
}

void Tf_Cashier_PettyCashAdd::BtnAddClick() {
    Dialogs& dialogs = *services().dialogs;
    const QString typed = EAmount->text().trimmed();
    if (typed.isEmpty()) {
        dialogs.message(s("Please enter the amount!"));
        EAmount->setFocus();
        return;
    }
    const cashier::Figure amount = cashier::parseFigure(typed, 2, false);
    // A value that parses but is zero or negative is refused like text that does not parse at all.
    if (!amount || amount.value <= Money()) {
        // Too many decimals or too large is said as such; anything else is no amount at all.
        using cashier::FigureError;
        const bool why = amount.error == FigureError::TooPrecise || amount.error == FigureError::TooLarge;
        dialogs.message(why ? cashier::figureMessage(amount.error, typed, s("Amount"))
                            : s("Please enter a valid amount!"));
        EAmount->setFocus();
        return;
    }
    const bool saved = runCommand([&] {
        TableObject* p = DM->TPaidPetty;
        // Add or save is decided by TPaidPetty's state, not by which start method ran: any state
        // other than Edit inserts a fresh row.
        const bool adding = p->state() != TableObject::State::Edit;
        if (adding) {
            // The clock is read once, before the insert, so stampAdded gets a single moment.
            const QDateTime now = services().clock->now();
            p->insert();
            p->set(s("BankID"), bankId_);
            p->set(s("BankName"), bankName_);
            p->set(s("ItemType"), s("PETTY CASH"));
            p->set(s("Status"), s("Active"));
            // The added stamp takes its user details from status panels 1 and 2 of this dialog.
            cashier::stampAdded(*p, now, statusPanel(1), statusPanel(2));
        }
        // These fields are written on both paths, so a save overwrites each one with what the
        // dialog shows, empty fields included.
        p->set(s("Amount"), amount.value.shortest());
        p->set(s("Department"), EDepartment->text());
        p->set(s("Employee"), EEmployee->text());
        p->set(s("GuestName"), EGuestName->text());
        p->set(s("Room"), ERoom->text());
        p->set(s("Description"), MDescription->toPlainText());
        p->post();
    });
    // The dialog closes only when the post inside runCommand went through; after a failure the
    // typed values stay.
    if (saved)
        close();
}

void Tf_Cashier_PettyCashAdd::BtnCancelClick() {
    close();
}

void Tf_Cashier_PettyCashAdd::leaving() {
    // DM can be gone, for example while the application shuts down, hence the check.
    if (DM)
        DM->TPaidPetty->cancel();
}

void Tf_Cashier_PettyCashAdd::SBDepartmentClick() {
    runCommand([this] {
        if (const auto department = pickDepartment(this))
            EDepartment->setText(*department);
    });
}

void Tf_Cashier_PettyCashAdd::SBEmployeeClick() {
    runCommand([this] {
        TableObject* u = DM->TUser;
        u->open();
        // The picker lists only users whose UserStatus is "True", ordered by first name and then
        // last name.
        u->filterBy(Filter::eq(s("UserStatus"), s("True")));
        u->setOrder({Order::asc(s("UserName")), Order::asc(s("UserLastName"))});
        QList<QStringList> rows;
        for (u->first(); !u->eof(); u->next())
            rows << QStringList{u->text(s("UserName")), u->text(s("UserLastName")), u->text(s("UserTitle"))};
        // TUser is closed and its filter and order are removed before the picker shows, so other
        // code finds it unfiltered. The rows live on in the copied list.
        u->close();
        u->setFiltered(false);
        u->setOrder({});
        const auto row = PickDialog::pick(s("Employee"), {s("Name"), s("Last Name"), s("Title")}, rows, this);
        if (row)
            EEmployee->setText((rows[*row][0] + u' ' + rows[*row][1]).trimmed());
    });
}

}  // namespace tavolin
