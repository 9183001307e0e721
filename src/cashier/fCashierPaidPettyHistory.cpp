/*
 * Lists deleted paid outs and petty cash items from TPaidPettyOld, newest first, with the current
 * item's fields in a details panel, and lets a deleted item be put back into a bank. Below the
 * list are two hidden areas that showArea shows one at a time: the bank list, opened by Transfer,
 * and the submitted petty cash of a report, opened by double-clicking a REPORT item. While either
 * area shows, the list and Transfer are disabled. A transfer copies the item into TPaidPetty as
 * Active for the chosen bank and then removes it from the deleted list; FormShow binds the three
 * grids, so it comes before any of this.
 */
#include "cashier/fCashierPaidPettyHistory.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "cashier/CashierCount.h"
#include "cashier/CashierDialog.h"
#include "data/DataModule.h"
#include "forms/FormText.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
// Right-aligns the Amount column.
constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;

// The button is not auto-default, so in a dialog, giving it focus does not make it the button
// Enter presses.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(s(caption), parent);
    b->setObjectName(s(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

Tf_CashierPaidPettyHistory::Tf_CashierPaidPettyHistory() : CashierDialog(true) {
    setObjectName(s("f_CashierPaidPettyHistory"));
    setWindowTitle(s("Cashier Register - Deleted  Paid Outs and Petty Cash"));
    DBGDeleted = new DbGrid(this);
    DBGDeleted->setObjectName(s("DBGDeleted"));

    auto* details = new QGroupBox(s("Details:  "), this);
    auto* form = new QFormLayout(details);
    // Each pair is a caption and the key its label shows. AddUser and DelUser are not columns;
    // showDetails builds each of them from two columns.
    for (const auto& [caption, column] :
         {std::pair{"Date Added:", "AddDate"}, std::pair{"Time Added:", "AddTime"},
          std::pair{"User ID:", "AddUser"}, std::pair{"Type:", "ItemType"},
          std::pair{"Department:", "Department"}, std::pair{"Guest Name:", "GuestName"},
          std::pair{"Room #:", "Room"}, std::pair{"Employee:", "Employee"}, std::pair{"Amount:", "Amount"},
          std::pair{"Description:", "Description"}, std::pair{"Date Deleted:", "DelDate"},
          std::pair{"Time Deleted:", "DelTime"}, std::pair{"User ID:", "DelUser"},
          std::pair{"Bank ID:", "BankID"}}) {
        auto* value = new QLabel(details);
        value->setObjectName(s(column));
        value->setWordWrap(true);
        value->setMinimumWidth(180);
        // Keyed by the object name, which showDetails reads back to know which field each label
        // shows.
        details_.insert(value->objectName(), value);
        form->addRow(s(caption), value);
    }
    auto* options = new QGroupBox(s("Options"), this);
    BtnTransfer = button(options, "BtnTransfer", "Transfer");
    BtnExit = button(options, "BtnExit", "Exit");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(BtnTransfer);
    optionsLayout->addWidget(BtnExit);

    GBBanks = new QGroupBox(s("Bank IDs Available: "), this);
    GBBanks->setObjectName(s("GBBanks"));
    DBGBanks = new DbGrid(GBBanks);
    DBGBanks->setObjectName(s("DBGBanks"));
    BtnBankTransfer = button(GBBanks, "BtnBankTransfer", "Transfer");
    BtnBankCancel = button(GBBanks, "BtnBankCancel", "Cancel");
    auto* banksLayout = new QVBoxLayout(GBBanks);
    banksLayout->addWidget(DBGBanks);
    auto* banksButtons = new QHBoxLayout;
    banksButtons->addStretch();
    banksButtons->addWidget(BtnBankTransfer);
    banksButtons->addWidget(BtnBankCancel);
    banksLayout->addLayout(banksButtons);

    GBSubmitted = new QGroupBox(s("Petty Cash Submitted:   "), this);
    GBSubmitted->setObjectName(s("GBSubmitted"));
    DBGSubmitted = new DbGrid(GBSubmitted);
    DBGSubmitted->setObjectName(s("DBGSubmitted"));
    BtnSubmittedClose = button(GBSubmitted, "BtnSubmittedClose", "Close");
    auto* submittedLayout = new QVBoxLayout(GBSubmitted);
    submittedLayout->addWidget(DBGSubmitted);
    submittedLayout->addWidget(BtnSubmittedClose, 0, Qt::AlignRight);

    auto* side = new QVBoxLayout;
    side->addWidget(details);
    side->addWidget(options);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(DBGDeleted, 1);
    top->addLayout(side);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addWidget(GBBanks);
    root->addWidget(GBSubmitted);
    // Both areas start hidden; showArea shows at most one and locks the list while it does.
    GBBanks->hide();
    GBSubmitted->hide();

    connect(BtnTransfer, &QPushButton::clicked, this,
            command(this, &Tf_CashierPaidPettyHistory::BtnTransferClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnBankTransfer, &QPushButton::clicked, this,
            command(this, &Tf_CashierPaidPettyHistory::BtnBankTransferClick));
    // Cancel and Close both return to the list alone, with nothing changed.
    connect(BtnBankCancel, &QPushButton::clicked, this, [this] { showArea(nullptr); });
    connect(BtnSubmittedClose, &QPushButton::clicked, this, [this] { showArea(nullptr); });
    // Activating a row reaches DBGDeletedDblClick, which acts only on REPORT items.
    connect(DBGDeleted, &DbGrid::rowActivated, this,
            command(this, &Tf_CashierPaidPettyHistory::DBGDeletedDblClick));
    resize(1000, 560);
}

void Tf_CashierPaidPettyHistory::FormShow() {
    TableObject* old = DM->TPaidPettyOld;
    // Unfiltered and ordered newest first by ID; leaving clears this order again.
    old->setFiltered(false);
    old->setOrder({Order::desc(s("ID"))});
    DBGDeleted->setTable(old, {{s("AddDate"), s("Added")},
                               {s("AddUserID"), s("ID")},
                               {s("DelDate"), s("Deleted")},
                               {s("AddUserName"), s("User Name")},
                               {s("ItemType"), s("Type")},
                               {s("Department"), s("Department")},
                               {s("Employee"), s("Employee")},
                               {s("Amount"), s("Amount"), -1, Right}});
    connect(DBGDeleted->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runCommand([this] { showDetails(); }); });
    // The banks a deleted item can be moved to, listed unfiltered.
    DM->TBankIDMove->open();
    DM->TBankIDMove->setFiltered(false);
    DBGBanks->setTable(
        DM->TBankIDMove,
        {{s("ID"), s("ID"), 40}, {s("Department"), s("Department"), 130}, {s("BankName"), s("Name")}});
    // Opened here; DBGDeletedDblClick narrows it to a single report's rows before the area is
    // shown.
    DM->TPaidPetty_Report->open();
    DBGSubmitted->setTable(DM->TPaidPetty_Report, {{s("AddDate"), s("Date")},
                                                   {s("AddTime"), s("Time")},
                                                   {s("AddUserID"), s("#")},
                                                   {s("AddUserName"), s("User ID")},
                                                   {s("Department"), s("Department")},
                                                   {s("Employee"), s("Employee")},
                                                   {s("Amount"), s("Amount"), -1, Right}});
    old->first();
    DBGDeleted->followCursor();
    showDetails();
}

void Tf_CashierPaidPettyHistory::showDetails() {
    TableObject* old = DM->TPaidPettyOld;
    for (auto it = details_.begin(); it != details_.end(); ++it) {
        const QString& column = it.key();
        if (column == QLatin1String("AddUser") || column == QLatin1String("DelUser"))
            it.value()->setText(
                (old->text(column + s("ID")) + u' ' + old->text(column + s("Name"))).trimmed());
        else
            it.value()->setText(old->text(column));
    }
}

void Tf_CashierPaidPettyHistory::showArea(QGroupBox* area) {
    // With nullptr both areas hide and the list and Transfer work again. With an area it shows
    // alone and both are locked, so the current item cannot change while a transfer or report view
    // is open.
    GBBanks->setVisible(area == GBBanks);
    GBSubmitted->setVisible(area == GBSubmitted);
    DBGDeleted->setEnabled(area == nullptr);
    BtnTransfer->setEnabled(area == nullptr);
}

void Tf_CashierPaidPettyHistory::BtnTransferClick() {
    // An empty list has no item to move, so the bank list is not opened.
    if (DM->TPaidPettyOld->isEmpty()) {
        services().dialogs->message(s("Please select an item to transfer!"));
        return;
    }
    showArea(GBBanks);
}

void Tf_CashierPaidPettyHistory::BtnBankTransferClick() {
    TableObject* banks = DM->TBankIDMove;
    TableObject* old = DM->TPaidPettyOld;
    // Without a bank there is no ID to give the moved item.
    if (banks->isEmpty()) {
        services().dialogs->message(s("Please select a bank!"));
        return;
    }
    runCommand([&] {
        TableObject* petty = DM->TPaidPetty;
        petty->open();
        petty->insert();
        // Copies the item's original fields, including ReportNum, so a moved REPORT item still
        // leads to its submitted rows; the deletion columns are not copied.
        cashier::copyColumns(*old, *petty,
                             {"AddDate", "AddTime", "AddUserID", "AddUserName", "Amount", "Description",
                              "Employee", "ItemType", "Department", "GuestName", "Room", "ReportNum"});
        // The item moves to the chosen bank and becomes Active again there.
        petty->set(s("BankID"), banks->text(s("ID")));
        petty->set(s("BankName"), banks->text(s("BankName")));
        petty->set(s("Status"), s("Active"));
        petty->post();
        // The original row is removed only after post returns, so the copy is written first;
        // showDetails then shows whichever row becomes current.
        old->remove();
        showDetails();
    });
    // Runs whether or not the transfer went through, and returns to the list.
    showArea(nullptr);
}

void Tf_CashierPaidPettyHistory::DBGDeletedDblClick() {
    TableObject* old = DM->TPaidPettyOld;
    // Only REPORT items have submitted petty cash behind them; every other type does nothing here.
    if (old->text(s("ItemType")) != QLatin1String("REPORT"))
        return;
    runCommand([this, old] {
        DM->TPaidPetty_Report->filterBy(Filter::eq(s("ReportNum"), old->text(s("ReportNum"))));
        showArea(GBSubmitted);
    });
}

void Tf_CashierPaidPettyHistory::leaving() {
    if (!DM)
        return;
    // Closes the three tables and clears the descending order FormShow set on TPaidPettyOld.
    for (TableObject* t : {DM->TPaidPettyOld, DM->TBankIDMove, DM->TPaidPetty_Report}) t->close();
    DM->TPaidPettyOld->setOrder({});
}

}  // namespace tavolin
