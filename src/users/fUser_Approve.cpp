/*
 * Shows the rows of the data module's shared TUser table in a grid and lets the operator approve
 * or deny the current one. Both buttons go through decide, which sets the row's status and a stamp
 * set named by a prefix, posts it and reads the table again. The buttons follow the table's
 * rowsChanged and rowChanged signals and are enabled only while it has rows. The window stays on
 * top and deletes itself on close, where it closes TUser and emits closed.
 */
#include "users/fUser_Approve.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"

namespace tavolin {

Tf_User_Approve::Tf_User_Approve(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("f_User_Approve"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Approve New Users"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    DBGUsers = new DbGrid;
    DBGUsers->setObjectName(QStringLiteral("DBGUsers"));
    DBGUsers->setTable(DM->TUser, {
                                      {QStringLiteral("ID"), QStringLiteral("ID"), 50, Qt::AlignRight | Qt::AlignVCenter},
                                      {QStringLiteral("UserHomeProperty"), QStringLiteral("Prop."), 60},
                                      {QStringLiteral("UserIDName"), QStringLiteral("User ID"), 100},
                                      {QStringLiteral("UserName"), QStringLiteral("Name"), 100},
                                      {QStringLiteral("UserLastName"), QStringLiteral("Last Name"), 110},
                                      {QStringLiteral("UserDepartment"), QStringLiteral("Department"), 120},
                                      {QStringLiteral("UserTitle"), QStringLiteral("Title"), 140},
                                      {QStringLiteral("UserHotelEmail"), QStringLiteral("Email")},
                                  });
    root->addWidget(DBGUsers, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnDeny = new QPushButton(QStringLiteral("Deny"));
    BtnDeny->setObjectName(QStringLiteral("BtnDeny"));
    BtnApprove = new QPushButton(QStringLiteral("Approve"));
    BtnApprove->setObjectName(QStringLiteral("BtnApprove"));
    BtnExit = new QPushButton(QStringLiteral("Exit"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton* b : {BtnDeny, BtnApprove, BtnExit}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    connect(BtnDeny, &QPushButton::clicked, this, &Tf_User_Approve::BtnDenyClick);
    connect(BtnApprove, &QPushButton::clicked, this, &Tf_User_Approve::BtnApproveClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_User_Approve::BtnExitClick);
    connect(DM->TUser, &TableObject::rowsChanged, this, &Tf_User_Approve::updateButtons);
    connect(DM->TUser, &TableObject::rowChanged, this, &Tf_User_Approve::updateButtons);
    resize(880, 380);
}

void Tf_User_Approve::showEvent(QShowEvent* event) {
    // The grid is moved to the table's current row and the buttons are set once on showing, since
    // the table may already hold rows before any change signal arrives.
    QWidget::showEvent(event);
    DBGUsers->followCursor();
    updateButtons();
}

void Tf_User_Approve::updateButtons() {
    // Both decision buttons need a current row, so both are off when TUser is closed or empty, or
    // when the data module is gone.
    const bool any = DM && DM->TUser->active() && !DM->TUser->isEmpty();
    BtnDeny->setEnabled(any);
    BtnApprove->setEnabled(any);
}

// Writes the status and four stamp columns named by the prefix. With "Approved" they are
// ApprovedByID, ApprovedByIDName, ApprovedDate and ApprovedTime; with "NotApproved" they are
// NotApprovedByID and so on. It does nothing without a row or when the question is declined.
void Tf_User_Approve::decide(const QString& question, const QString& status, const QString& stampPrefix) {
    TableObject* t = DM->TUser;
    if (!t->active() || t->isEmpty()) return;
    if (!services().dialogs->confirm(question)) return;
    runCommand([&] {
        const QDateTime now = services().clock->now();
        t->edit();
        t->set(QStringLiteral("UserStatus"), status);
        // The who-stamps come from status panels 1 and 2, as Save does in the user window.
        t->set(stampPrefix + QStringLiteral("ByID"), statusPanel(1));
        t->set(stampPrefix + QStringLiteral("ByIDName"), statusPanel(2));
        t->set(stampPrefix + QStringLiteral("Date"), dateText(now.date()));
        t->set(stampPrefix + QStringLiteral("Time"), timeText(now.time()));
        t->post();
        // The list holds pending requests only: read it again so the decided one leaves it.
        t->refresh();
    });
}

void Tf_User_Approve::BtnDenyClick() {
    decide(QStringLiteral("Would you like to DENY this request!"), QStringLiteral("Not Approved"),
           QStringLiteral("NotApproved"));
}

void Tf_User_Approve::BtnApproveClick() {
    decide(QStringLiteral("Would you like to APPROVE this request!"), QStringLiteral("Approved"),
           QStringLiteral("Approved"));
}

void Tf_User_Approve::BtnExitClick() { close(); }

void Tf_User_Approve::closeEvent(QCloseEvent* event) {
    if (DM) DM->TUser->close();
    QWidget::closeEvent(event);
    // closed is emitted after the base handling, so listeners hear of it once TUser is already
    // closed.
    Q_EMIT closed();
}

}  // namespace tavolin
