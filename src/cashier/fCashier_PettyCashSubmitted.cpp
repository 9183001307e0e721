/*
 * Read-only report window showing TPaidPetty_Report in a grid of date, time, user, department,
 * employee and amount, with a single Close button. The constructor binds the grid to the table,
 * and leaving() closes that table again when the window goes away.
 */
#include "cashier/fCashier_PettyCashSubmitted.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Cashier_PettyCashSubmitted::Tf_Cashier_PettyCashSubmitted() : CashierDialog(true) {
    setObjectName(s("f_Cashier_PettyCashSubmitted"));
    setWindowTitle(s("Petty Cash Submitted Details"));
    DBGReport = new DbGrid(this);
    DBGReport->setObjectName(s("DBGReport"));
    // Amounts are right aligned so their digits line up down the column.
    DBGReport->setTable(DM->TPaidPetty_Report,
                        {{s("AddDate"), s("Date")},
                         {s("AddTime"), s("Time")},
                         {s("AddUserID"), s("#")},
                         {s("AddUserName"), s("User ID")},
                         {s("Department"), s("Department")},
                         {s("Employee"), s("Employee")},
                         {s("Amount"), s("Amount"), -1, Qt::AlignRight | Qt::AlignVCenter}});
    BtnClose = new QPushButton(s("Close"), this);
    BtnClose->setObjectName(s("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGReport);
    root->addLayout(buttons);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 320);
}

void Tf_Cashier_PettyCashSubmitted::leaving() {
    // Closing the report table is skipped when DM is already gone.
    if (DM)
        DM->TPaidPetty_Report->close();
}

}  // namespace tavolin
