/*
 * Adds a miscellaneous item to a bank's drawer, or sets the quantity on the line being edited, by
 * writing TBankMisc from the TMisc catalogue and the typed quantity. When TBankMisc is inserting,
 * the catalogue's current item supplies the description and unit value; otherwise the line keeps
 * its own unit value. The dialog closes once the line is posted, and leaving cancels any line
 * still unposted and closes the catalogue.
 */
#include "cashier/fCashier_Misc.h"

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

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Cashier_Misc::Tf_Cashier_Misc() : CashierDialog(false) {
    setObjectName(s("f_Cashier_Misc"));
    setWindowTitle(s("Miscellaneous Items"));
    DBGItems = new DbGrid(this);
    DBGItems->setObjectName(s("DBGItems"));
    DBGItems->setTable(DM->TMisc, {{s("ID"), s("ID"), 40},
                                   {s("Description"), s("Description"), 200},
                                   {s("UnitValue"), s("Value"), -1, Qt::AlignRight | Qt::AlignVCenter}});
    EQty = new QLineEdit(this);
    EQty->setObjectName(s("EQty"));
    EQty->setFixedWidth(70);
    EQty->setAlignment(Qt::AlignRight);
    BtnAdd = new QPushButton(s("Add"), this);
    BtnAdd->setObjectName(s("BtnAdd"));
    BtnAdd->setDefault(true);
    BtnCancel = new QPushButton(s("Cancel"), this);
    BtnCancel->setObjectName(s("BtnCancel"));
    auto* qty = new QFormLayout;
    qty->addRow(s("Qty:"), EQty);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(qty);
    buttons->addStretch();
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnCancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGItems);
    root->addLayout(buttons);
    connect(BtnAdd, &QPushButton::clicked, this, command(this, &Tf_Cashier_Misc::BtnAddClick));
    connect(EQty, &QLineEdit::returnPressed, this, command(this, &Tf_Cashier_Misc::BtnAddClick));
    connect(BtnCancel, &QPushButton::clicked, this, command(this, &Tf_Cashier_Misc::BtnCancelClick));
    resize(420, 300);
}

void Tf_Cashier_Misc::BtnAddClick() {
    Dialogs& dialogs = *services().dialogs;
    TableObject* catalogue = DM->TMisc;
    TableObject* line = DM->TBankMisc;
    const QString typed = EQty->text().trimmed();
    // The quantity must parse and be above zero. Empty, invalid, zero or negative input gets the
    // generic message, and only a figure that is too large names that cause.
    const cashier::Figure qty = cashier::parseFigure(typed, 0, false);
    const auto refuse = [&](const QString& message) {
        dialogs.message(message);
        EQty->setFocus();
        EQty->selectAll();
    };
    if (!qty || qty.value <= Money()) {
        refuse(qty.error == cashier::FigureError::TooLarge
                   ? cashier::figureMessage(qty.error, typed, s("Qty"))
                   : s("Please enter a valid quantity!"));
        return;
    }
    const bool saved = runCommand([&] {
        const bool adding = line->state() == TableObject::State::Insert;
        if (adding && catalogue->isEmpty()) {
            dialogs.message(s("Please select an item!"));
            return;
        }
        // A new line takes the catalogue's unit value; an edited line keeps the unit value already
        // stored on it.
        const Money unit = adding ? catalogue->currency(s("UnitValue")) : line->currency(s("UnitValue"));
        // Checked for overflow: e.g. unit 2.50 times qty 4 gives 10.00, while a product too large
        // for Money gives no value and is refused below.
        const auto total = unit.checkedTimes(qty.value);
        if (!total) {
            refuse(cashier::figureMessage(cashier::FigureError::TooLarge, typed, s("Qty")));
            return;
        }
        if (adding) {
            const QDateTime now = services().clock->now();
            line->set(s("BankID"), bankId_);
            line->set(s("Description"), catalogue->text(s("Description")));
            line->set(s("UnitValue"), QVariant::fromValue(unit));
            line->set(s("AddDate"), dateText(now.date()));
            line->set(s("AddTime"), timeText(now.time()));
            line->set(s("UserID"), statusPanel(1));
            line->set(s("UserName"), statusPanel(2));
        }
        // Amount stores the quantity itself in its shortest form, and Total stores the checked
        // product.
        line->set(s("Amount"), qty.value.shortest());
        line->set(s("Total"), QVariant::fromValue(*total));
        line->post();
    });
    // An early return inside the command leaves the line unposted, so the Browse check keeps the
    // dialog open for another try.
    if (saved && line->state() == TableObject::State::Browse)
        close();
}

void Tf_Cashier_Misc::BtnCancelClick() {
    close();
}

void Tf_Cashier_Misc::leaving() {
    if (!DM)
        return;
    // Discards any line left unposted by Cancel or by a refused entry.
    DM->TBankMisc->cancel();
    // The catalogue is read again, unfiltered, when the dialog opens next.
    DM->TMisc->close();
    DM->TMisc->setFiltered(false);
}

}  // namespace tavolin
