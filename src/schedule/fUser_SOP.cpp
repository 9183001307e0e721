/*
 * Manages the SOPs issued to one associate, using the shared `DM->TUser_SOP` table filtered on
 * that user's ID. `Tf_User_SOP` lists them and shows who issued the current one and when. It
 * prints the SOP itself from `TSOP`, deletes an issue after confirmation and opens at most one
 * `Tf_User_SOP_Issue`. The issue window lists the SOPs of a department, or all SOPs, and hands the
 * chosen one back through `issue`, which inserts the row and moves the cursor to it. Because the
 * table is shared, closing the main window closes the issue window, then closes the table and
 * lifts its filter.
 */
#include "schedule/fUser_SOP.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "schedule/ScheduleForm.h"
#include "schedule/SOPParts.h"
#include "schedule/ScheduleParts.h"

namespace tavolin {

namespace {
using scheduleform::message;
using scheduleform::named;
using scheduleform::s;

// Every command button in both windows is 90 by 28 pixels.
QPushButton* button(const char* name, const char* caption) {
    return scheduleform::button(name, caption, QSize(90, 28));
}
}  // namespace

Tf_User_SOP::Tf_User_SOP() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_User_SOP"));
    setWindowTitle(s("User's SOP"));
    setAttribute(Qt::WA_DeleteOnClose);

    DBGUserSOP = named(new DbGrid, "DBGUserSOP");
    // The grid works on the shared table, not on a table of its own.
    DBGUserSOP->setTable(DM->TUser_SOP, {{s("IssuedDate"), s("Presented"), 90},
                                         {s("SOPID"), s("SOP#"), 60},
                                         {s("SOPName"), s("SOP Name"), 260}});
    auto* details = new QGroupBox(s("Details"));
    auto* form = new QFormLayout(details);
    auto label = [](const char* name) { return named(new QLabel, name); };
    DBTIssuedByID = label("DBTIssuedByID");
    DBTIssuedByIDName = label("DBTIssuedByIDName");
    DBTIssuedDate = label("DBTIssuedDate");
    DBTIssuedTime = label("DBTIssuedTime");
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch();
        return row;
    };
    form->addRow(s("Issued By:"), pair(DBTIssuedByID, DBTIssuedByIDName));
    form->addRow(s("Date / Time:"), pair(DBTIssuedDate, DBTIssuedTime));

    BtnPrint = button("BtnPrint", "Print");
    BtnIssue = button("BtnIssue", "Issue SOP");
    BtnDelete = button("BtnDelete", "Delete");
    BtnExit = button("BtnExit", "Exit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnPrint, BtnIssue, BtnDelete}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGUserSOP, 1);
    root->addWidget(details);
    root->addLayout(commands);

    // Selection moves, row reloads and single-row changes all refresh the details, so the labels
    // always show the current row.
    connect(DBGUserSOP->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetails(); });
    connect(DM->TUser_SOP, &TableObject::rowsChanged, this, [this] { showDetails(); });
    connect(DM->TUser_SOP, &TableObject::rowChanged, this, [this] { showDetails(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnIssue, &QPushButton::clicked, this, [this] { runCommand([this] { BtnIssueClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 480);
}

Tf_User_SOP::~Tf_User_SOP() {
    // Only the model is dropped here. The table belongs to the data module and is not deleted.
    DBGUserSOP->setModel(nullptr);
}

void Tf_User_SOP::showFor(const QString& userId) {
    userId_ = userId;
    // This local query ends with `showFor`. If no user is found, `department_` is empty and the
    // issue window starts on an empty department.
    TableObject user(s("QSOPAssociate"), DM->TavolinConnection);
    Select who{s("TUser_Info"), Filter::eq(s("ID"), userId.toLongLong()), {}};
    who.columns = QStringList{s("UserDepartment")};
    user.setQuery(who);
    user.open();
    department_ = user.isEmpty() ? QString() : user.text(s("UserDepartment"));

    TableObject* issued = DM->TUser_SOP;
    // The shared table is closed, ordered by issue date and then ID, reopened, and only then
    // filtered to this associate.
    issued->close();
    issued->setOrder({Order::date(s("IssuedDate")), Order::asc(s("ID"))});
    issued->open();
    issued->filterBy(Filter::eq(s("UserID"), userId));
    issued->first();
    DBGUserSOP->followCursor();
    showDetails();
}

qint64 Tf_User_SOP::chosenId() const {
    TableObject* issued = DM->TUser_SOP;
    if (!issued->active() || issued->isEmpty() || issued->recNo() < 0)
        return 0;
    return issued->integer(s("ID"));
}

void Tf_User_SOP::showDetails() {
    const bool any = chosenId() != 0;
    TableObject* issued = DM->TUser_SOP;
    const auto text = [&](const char* column) { return any ? issued->text(s(column)) : QString(); };
    DBTIssuedByID->setText(text("IssuedByID"));
    DBTIssuedByIDName->setText(text("IssuedByIDName"));
    DBTIssuedDate->setText(text("IssuedDate"));
    DBTIssuedTime->setText(text("IssuedTime"));
}

void Tf_User_SOP::BtnPrintClick() {
    if (!chosenId()) {
        message("Select an SOP to print!");
        return;
    }
    // The SOP as it stands now, on a cursor of its own: the SOP window's list is not moved.
    const auto sopId = parseInteger(DM->TUser_SOP->text(s("SOPID")));
    TableObject sop(s("frxDSTSOP"), DM->HotelConnection);
    sop.setQuery({s("TSOP"), Filter::eq(s("ID"), sopId.value_or(0)), {}});
    sop.open();
    if (!sopId || sop.isEmpty()) {
        message("This SOP no longer exists!");
        return;
    }
    sop.first();
    printSOP(&sop);
}

void Tf_User_SOP::BtnIssueClick() {
    // Only one issue window exists at a time, and a second click brings the existing one to the
    // front.
    if (issue_) {
        issue_->raise();
        return;
    }
    // The issue window is a top-level window that keeps this list as `list_`, so it can report its
    // choice back through `issue`.
    issue_ = new Tf_User_SOP_Issue(this);
    issue_->showDepartment(department_);
    showOverDisabled(issue_, this);
}

void Tf_User_SOP::issue(qint64 sopId, const QString& sopName) {
    const QDateTime now = services().clock->now();
    TableObject* issued = DM->TUser_SOP;
    issued->insert();
    issued->set(s("UserID"), userId_);
    issued->set(s("SOPID"), QString::number(sopId));
    issued->set(s("SOPName"), sopName);
    issued->set(s("IssuedDate"), dateText(now.date()));
    issued->set(s("IssuedTime"), timeText(now.time()));
    issued->set(s("IssuedByID"), statusPanel(1));
    issued->set(s("IssuedByIDName"), statusPanel(2));
    issued->post();
    // The new ID is read straight after `post`, before `refresh` can move the cursor, and `locate`
    // then brings the cursor back to the new row.
    const qint64 id = issued->integer(s("ID"));
    issued->refresh();
    issued->locate(s("ID"), id);
    DBGUserSOP->followCursor();
    showDetails();
}

void Tf_User_SOP::BtnDeleteClick() {
    // The chosen row's ID is taken before the question is asked. `locate` finds that row again, so
    // the row removed is the one confirmed, even if the cursor moved meanwhile.
    const qint64 id = chosenId();
    if (!id) {
        message("Please select an SOP to delete!");
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this SOP from the associate's record!")))
        return;
    TableObject* issued = DM->TUser_SOP;
    if (issued->locate(s("ID"), id))
        issued->remove();
    DBGUserSOP->followCursor();
    showDetails();
}

void Tf_User_SOP::closeEvent(QCloseEvent* event) {
    // The issue window closes first, so it cannot call `issue` on a table that has been closed.
    if (issue_)
        issue_->close();
    if (DM) {
        // The shared table is closed and its filter lifted, so other users of `TUser_SOP` do not
        // inherit this associate's filter.
        DM->TUser_SOP->close();
        DM->TUser_SOP->setFiltered(false);
    }
    QWidget::closeEvent(event);
}

Tf_User_SOP_Issue::Tf_User_SOP_Issue(Tf_User_SOP* list) : QWidget(nullptr, Qt::Window), list_(list) {
    setObjectName(s("f_User_SOP_Issue"));
    setWindowTitle(s("Issue New SOP to selected associate"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Both tables are parented to this window and are freed along with it.
    sops_ = new TableObject(s("QIssueSOPs"), s("TSOP"), DM->HotelConnection, this);
    departments_ = new TableObject(s("QIssueDepartments"), s("TDepartments"), DM->TavolinConnection, this);

    EDepartment = named(new QLineEdit, "EDepartment");
    EDepartment->setReadOnly(true);
    Button1 = named(new QPushButton(s("...")), "Button1");
    Button1->setAutoDefault(false);
    Button1->setMaximumWidth(36);
    CBViewAll = named(new QCheckBox(s("View all SOP's")), "CBViewAll");
    DBGDepartments = named(new DbGrid, "DBGDepartments");
    DBGDepartments->setTable(departments_, {{s("DepartmentName"), s("Department"), 240}});
    DBGDepartments->setFixedHeight(155);
    // The department list stays hidden until the "..." button opens it.
    DBGDepartments->hide();
    DBGSOPs = named(new DbGrid, "DBGSOPs");
    DBGSOPs->setTable(sops_, {{s("ID"), s("SOP ID"), 60, Qt::AlignRight | Qt::AlignVCenter},
                              {s("SOPName"), s("SOP Name"), 280}});
    BtnSelect = button("BtnSelect", "Select");
    BtnExit = button("BtnExit", "Exit");

    auto* department = new QHBoxLayout;
    department->addWidget(new QLabel(s("Department:")));
    department->addWidget(EDepartment, 1);
    department->addWidget(Button1);
    department->addSpacing(12);
    department->addWidget(CBViewAll);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(BtnSelect);
    commands->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(department);
    root->addWidget(DBGDepartments);
    root->addWidget(DBGSOPs, 1);
    root->addLayout(commands);

    connect(Button1, &QPushButton::clicked, this, [this] { runCommand([this] { Button1Click(); }); });
    connect(DBGDepartments, &QTableView::clicked, this, [this] { runCommand([this] { departmentChosen(); }); });
    connect(CBViewAll, &QCheckBox::toggled, this, [this] { runCommand([this] { listSOPs(); }); });
    connect(BtnSelect, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSelectClick(); }); });
    // Activating a row does the same as Select.
    connect(DBGSOPs, &DbGrid::rowActivated, this, [this] { runCommand([this] { BtnSelectClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(520, 460);
}

Tf_User_SOP_Issue::~Tf_User_SOP_Issue() {
    DBGSOPs->setModel(nullptr);
    DBGDepartments->setModel(nullptr);
}

void Tf_User_SOP_Issue::showDepartment(const QString& department) {
    EDepartment->setText(department);
    // Errors while listing are reported by `runCommand`.
    runCommand([this] { listSOPs(); });
}

void Tf_User_SOP_Issue::listSOPs() {
    Filter where;
    // Unless View All is checked, an SOP is listed when its department matches or its
    // `AllDepartments` field is "True". An empty `Filter` lists every SOP.
    if (!CBViewAll->isChecked())
        where = Filter::eq(s("Department"), EDepartment->text()) || Filter::eq(s("AllDepartments"), s("True"));
    Select select{s("TSOP"), where, {Order::asc(s("ID"))}};
    select.columns = QStringList{s("SOPName")};
    sops_->open();
    sops_->setQuery(select);
    DBGSOPs->followCursor();
}

void Tf_User_SOP_Issue::Button1Click() {
    // The "..." button toggles the list, and a second click simply hides it.
    if (DBGDepartments->isVisible()) {
        DBGDepartments->hide();
        return;
    }
    Select names{s("TDepartments"), {}, {Order::asc(s("DepartmentName"))}};
    names.columns = QStringList{s("DepartmentName")};
    departments_->open();
    departments_->setQuery(names);
    // When there are no departments, a message is shown and the list stays hidden.
    if (departments_->isEmpty()) {
        message("There are no departments available");
        return;
    }
    DBGDepartments->show();
}

void Tf_User_SOP_Issue::departmentChosen() {
    if (departments_->isEmpty() || departments_->recNo() < 0)
        return;
    EDepartment->setText(departments_->text(s("DepartmentName")));
    DBGDepartments->hide();
    listSOPs();
}

void Tf_User_SOP_Issue::BtnSelectClick() {
    // Select needs a valid cursor and a visible selection in the grid, so an SOP has to be picked
    // explicitly.
    if (sops_->isEmpty() || sops_->recNo() < 0 || !DBGSOPs->selectionModel()->hasSelection()) {
        message("Please select an SOP to issue!");
        return;
    }
    // The chosen SOP's ID and name go back to the owning list, which records the issue before this
    // window closes.
    list_->issue(sops_->integer(s("ID")), sops_->text(s("SOPName")));
    close();
}

Tf_User_SOP* openUserSOPs(QWidget* over, const QString& userId) {
    // No window is made when there is no data module or no user ID.
    if (!DM || userId.isEmpty())
        return nullptr;
    auto* window = new Tf_User_SOP();
    // If filling fails, the window is deleted and null is returned, so the shared table is only
    // set up for windows that actually open.
    if (!runCommand([window, userId] { window->showFor(userId); })) {
        delete window;
        return nullptr;
    }
    showOverDisabled(window, over);
    return window;
}

}  // namespace tavolin
