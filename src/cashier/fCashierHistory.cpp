/*
 * Shows every bank close from TCashierList in a grid, newest first and read a page at a time, with
 * the full count of the selected close beneath it. The constructor builds one right-aligned label
 * per stored column and files each in details_ under its column name, or under "Totals" plus the
 * column for the totals box. showDetails walks that hash and fills each label from the current
 * row, and it runs whenever the grid's current row changes. Print loads the current close into
 * TCashier and shows its report, and leaving closes every table the window used.
 */
#include "cashier/fCashierHistory.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "cashier/CashierCount.h"
#include "cashier/CashierDialog.h"
#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/FrameStyle.h"
#include "platform/Services.h"

namespace tavolin {

using cashier::Group;

namespace {
using tavolin::forms::s;
// Right-aligns money and count values so their digits line up in grid columns and detail labels.
constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
// More than a tall screen shows; the next page is read as the list is scrolled.
constexpr int ClosesPerPage = 50;
}  // namespace

Tf_CashierHistory::Tf_CashierHistory() : CashierDialog(true) {
    setObjectName(s("f_CashierHistory"));
    setWindowTitle(s("Cashier History"));
    DBGHistory = new DbGrid(this);
    DBGHistory->setObjectName(s("DBGHistory"));

    auto* details = new QGroupBox(s("Details:  "), this);
    auto* detailsRow = new QHBoxLayout(details);
    // One box per count group: the inner loop keeps only that group's denominations, so each box
    // lists its own lines in the order denominations() gives them, with count and amount labels
    // keyed by the denomination's column names.
    for (const Group group : {Group::Wrapped, Group::Unwrapped, Group::Currency}) {
        auto* box = new QGroupBox(cashier::groupName(group) + s(": "), details);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const cashier::Denomination& d : cashier::denominations()) {
            if (d.group != group)
                continue;
            grid->addWidget(new QLabel(s(d.caption), box), row, 0);
            grid->addWidget(detailLabel(s(d.countColumn)), row, 1);
            grid->addWidget(detailLabel(s(d.amountColumn)), row, 2);
            ++row;
        }
        // A stretch row under the last line keeps the lines at the top when a box has fewer
        // denominations than its neighbours.
        grid->setRowStretch(row, 1);
        detailsRow->addWidget(box, 0, Qt::AlignTop);
    }
    auto* others = new QVBoxLayout;
    auto* misc = new QGroupBox(s("Miscellaneous: "), details);
    auto* miscGrid = new QGridLayout(misc);
    // TotalMisc and TotalPaidPetty also appear in the totals box. Here they are keyed by the bare
    // column, and the totals box uses prefixed keys, so both labels stay in details_ rather than
    // one replacing the other.
    miscGrid->addWidget(detailLabel(s("TotalMisc")), 0, 0);
    auto* pettyTotal = detailLabel(s("TotalPaidPetty"));
    miscGrid->addWidget(new QLabel(s("Petty Cash / Due Backs:"), misc), 1, 0);
    miscGrid->addWidget(pettyTotal, 1, 1);
    others->addWidget(misc);
    auto* totals = new QGroupBox(s("Totals: "), details);
    auto* totalsGrid = new QGridLayout(totals);
    int row = 0;
    for (const auto& [caption, column] :
         {std::pair{"Wrapped Coins:", "TotalWrapped"}, std::pair{"Unwrapped Coins:", "TotalUnwrapped"},
          std::pair{"Currency:", "TotalCurrency"}, std::pair{"Miscellaneous:", "TotalMisc"},
          std::pair{"Petty Cash / Paid Out:", "TotalPaidPetty"}, std::pair{"Total:", "TotalBank"},
          std::pair{"Bank Set Amount:", "BankSetAmount"}, std::pair{"Over / Short:", "OverShort"}}) {
        auto* value = new QLabel(totals);
        // Example: the "Totals" prefix makes TotalsTotalMisc, and showDetails strips those six
        // letters again to read the TotalMisc column.
        value->setObjectName(s("Totals") + s(column));
        value->setAlignment(Right);
        value->setMinimumWidth(70);
        details_.insert(value->objectName(), value);
        totalsGrid->addWidget(new QLabel(s(caption), totals), row, 0);
        totalsGrid->addWidget(value, row, 1);
        ++row;
    }
    others->addWidget(totals);
    detailsRow->addLayout(others);
    MRemarks = new QPlainTextEdit(details);
    MRemarks->setObjectName(s("MRemarks"));
    MRemarks->setReadOnly(true);
    auto* remarks = new QVBoxLayout;
    remarks->addWidget(new QLabel(s("Remarks / Comments:"), details));
    remarks->addWidget(MRemarks);
    detailsRow->addLayout(remarks, 1);

    BtnPrint = new QPushButton(s("Print"), this);
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnExit = new QPushButton(s("Exit"), this);
    BtnExit->setObjectName(s("BtnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGHistory, 1);
    root->addWidget(details);
    root->addLayout(buttons);
    connect(BtnPrint, &QPushButton::clicked, this, command(this, &Tf_CashierHistory::BtnPrintClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    drawFramesPlainly(this);
    resize(1040, 640);
}

// Keys the label by column in details_ so showDetails can fill it; the grid it is added to becomes
// its parent.
QLabel* Tf_CashierHistory::detailLabel(const QString& column) {
    auto* l = new QLabel;
    l->setObjectName(column);
    l->setAlignment(Right);
    l->setMinimumWidth(60);
    details_.insert(column, l);
    return l;
}

void Tf_CashierHistory::FormShow() {
    // Newest first by the key (which its index serves), a page of closes at a time as the list is
    // scrolled: years of closes open as fast as a week's. Each close is read whole, so selecting it
    // shows its count without asking the server again.
    const QList<GridColumn> columns{{s("Date"), s("Date")},
                                    {s("Time"), s("Time")},
                                    {s("UserID"), s("ID#")},
                                    {s("UserName"), s("User Name")},
                                    {s("BankID"), s("Bank ID")},
                                    {s("BankName"), s("Bank Name")},
                                    {s("BankSetAmount"), s("Set Amount"), -1, Right},
                                    {s("TotalBank"), s("Total Closed"), -1, Right},
                                    {s("OverShort"), s("Over / Short"), -1, Right},
                                    {s("SystemDrop"), s("System Drop"), -1, Right}};
    TableObject* closes = DM->TCashierList;
    closes->open();
    closes->setFiltered(false);
    // Sorting by ID descending puts the newest close first, and setPage makes the list read
    // ClosesPerPage rows at a time instead of the whole table.
    closes->setQuery(Select{s("TCashier"), {}, {Order::desc(s("ID"))}});
    closes->setPage(ClosesPerPage);
    DBGHistory->setTable(closes, columns);
    // Row changes go through runCommand, as the buttons do, and showDetails reads whichever row is
    // now current.
    connect(DBGHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runCommand([this] { showDetails(); }); });
    // Moves to the newest close and makes the grid follow it before the first showDetails, so the
    // details match the highlighted row from the start.
    closes->first();
    DBGHistory->followCursor();
    showDetails();
}

void Tf_CashierHistory::showDetails() {
    TableObject* c = DM->TCashierList;
    for (auto it = details_.begin(); it != details_.end(); ++it) {
        // Example: TotalsOverShort loses its prefix and reads OverShort; a key without the prefix,
        // such as TotalMisc or a denomination column, is read as it stands.
        const QString column = it.key().startsWith(QLatin1String("Totals")) ? it.key().mid(6) : it.key();
        it.value()->setText(c->text(column));
    }
    MRemarks->setPlainText(c->text(s("Remarks")));
}

void Tf_CashierHistory::BtnPrintClick() {
    TableObject* c = DM->TCashierList;
    // With no closes there is no ID to select, so the report is not run.
    if (c->isEmpty()) {
        services().dialogs->message(s("There are no bank closes to print!"));
        return;
    }
    runCommand([c] {
        // TCashier holds the selected close only, as the report wants it.
        cashier::selectClose(*DM, c->integer(s("ID")), c->text(s("PettyCashClosedID")));
        cashier::showReport(*DM, s("Reports\\CashierRPT.fr3"));
    });
}

void Tf_CashierHistory::leaving() {
    if (!DM)
        return;
    // Closes every table the window or its report used, then clears TCashier's filter so it is not
    // left narrowed to one close.
    for (TableObject* t : {DM->TCashierList, DM->TCashier, DM->TPaidPetty_ClosedReport, DM->TBankMisc_Report})
        t->close();
    DM->TCashier->setFiltered(false);
}

}  // namespace tavolin
