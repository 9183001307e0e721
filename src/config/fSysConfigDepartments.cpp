/*
 * Departments tab of the system configuration: a list of TDepartments with a name field, in-place
 * renaming in the list, and a picker of active users for setting a department head. setMode moves
 * the tab between Browse, New and Edit, locking the list and the other buttons while a name is
 * typed and reporting busy to the window. The in-place editor and the user picker also report
 * busy. Each name written, from the field or from the list, goes through saveName, which checks
 * for an empty name and duplicates and moves the department's titles along with a rename. Before
 * each write, findRow finds the department again by ID, so one deleted meanwhile is reported
 * instead of written.
 */
#include "config/fSysConfigDepartments.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "platform/Services.h"

namespace tavolin {

using configui::hasRow;
using configui::refuse;

using configui::s;

namespace {
// The name column's field name, used in the list, the filters and the writes.
const QString Name = QStringLiteral("DepartmentName");
// The list's column that can be typed into.
constexpr int NameColumn = 1;
// The picker reads the active users a page at a time: a company has tens of thousands of them.
constexpr int UserPage = 200;
}  // namespace

DepartmentsTab::DepartmentsTab() {
    DBGDepartments = configui::grid("DBGDepartments");
    EDepartmentName = configui::edit("EDepartmentName");
    BtnNew = configui::button("BtnNew", "New");
    BtnEdit = configui::button("BtnEdit", "Edit");
    BtnCancel = configui::button("BtnCancel", "Cancel");
    BtnAssignHead = configui::button("BtnAssignHead", "Assign Department Head");
    GBUsers = new QGroupBox(s("Active Users:   "));
    GBUsers->setObjectName(s("GBUsers"));
    DBGUsers = configui::grid("DBGUsers");
    BtnSelectUser = configui::button("BtnSelectUser", "Select");
    BtnCancelUser = configui::button("BtnCancelUser", "Cancel");
    // The picker's own table object, owned by the tab and kept apart from DM->TUser.
    activeUsers_ = new TableObject(s("QActiveUsers"), DM->TavolinConnection, this);

    auto* pickerButtons = new QHBoxLayout;
    pickerButtons->addStretch();
    pickerButtons->addWidget(BtnSelectUser);
    pickerButtons->addWidget(BtnCancelUser);
    auto* picker = new QVBoxLayout(GBUsers);
    picker->addWidget(DBGUsers, 1);
    picker->addLayout(pickerButtons);
    GBUsers->hide();

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(s("Department Name")));
    field->addWidget(EDepartmentName, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnNew, BtnEdit, BtnCancel, BtnAssignHead}) buttons->addWidget(b);
    buttons->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGDepartments, 2);
    root->addLayout(field);
    root->addLayout(buttons);
    root->addWidget(GBUsers, 2);
    EDepartmentName->setReadOnly(true);

    // Every action runs inside runCommand. Activating a row in the department list starts an
    // in-place rename; activating one in the user list selects that user.
    connect(BtnNew, &QPushButton::clicked, this, [this] { runCommand([this] { BtnNewClick(); }); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { runCommand([this] { BtnEditClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCancelClick(); }); });
    connect(BtnAssignHead, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAssignHeadClick(); }); });
    connect(BtnSelectUser, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSelectUserClick(); }); });
    connect(BtnCancelUser, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCancelUserClick(); }); });
    connect(DBGDepartments, &DbGrid::rowActivated, this, [this] { runCommand([this] { editInPlace(); }); });
    connect(DBGUsers, &DbGrid::rowActivated, this, [this] { runCommand([this] { BtnSelectUserClick(); }); });
}

QList<TableObject*> DepartmentsTab::selectLists() {
    return {configui::selectList(DM->TDepartments)};
}

void DepartmentsTab::start() {
    configui::showList(DBGDepartments, DM->TDepartments,
                       {{s("ID"), s("ID")},
                        {Name, s("Department Name")},
                        {s("DepartmentHeadID"), s("ID")},
                        {s("DepartmentHeadIDName"), s("Department Head")},
                        {s("DepartmentHeadFirstName"), s("Name")},
                        {s("DepartmentHeadLastName"), s("Last Name")},
                        {s("DepartmentHeadTitle"), s("Title")}});
    // Connected here, after showList has bound the list to its table.
    connect(DBGDepartments->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSelected(); });
    showSelected();
}

void DepartmentsTab::showSelected() {
    // While a department is new or being edited, moving the list's cursor must not overwrite the
    // name being typed.
    if (mode_ != Mode::Browse)
        return;
    TableObject* t = DM->TDepartments;
    EDepartmentName->setText(hasRow(t) ? t->text(Name) : QString());
}

void DepartmentsTab::setMode(Mode mode) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browse;
    // The name field can be typed in only while a department is new or being edited, so nothing
    // typed in it ever renames the department chosen in the list.
    EDepartmentName->setReadOnly(browsing);
    BtnNew->setText(browsing ? s("New") : s("Save"));
    for (QWidget* w : {static_cast<QWidget*>(DBGDepartments), static_cast<QWidget*>(BtnEdit),
                       static_cast<QWidget*>(BtnAssignHead)})
        w->setEnabled(browsing);
    // Busy stays on while the user picker is visible, even in Browse.
    setBusy(!browsing || GBUsers->isVisible());
    if (browsing) {
        // Clearing editId_ means the next Save after New starts a new department.
        editId_.clear();
        showSelected();
    }
}

void DepartmentsTab::BtnNewClick() {
    if (mode_ == Mode::Browse) {
        // An empty list leaves the field empty: the name is checked when the department is saved.
        EDepartmentName->clear();
        setMode(Mode::New);
        EDepartmentName->setFocus();
        return;
    }
    // In New or Edit the button reads Save. editId_ is empty for New, so saveName inserts. On a
    // refusal the mode stays, so the name can be corrected.
    if (!saveName(editId_, EDepartmentName->text(), EDepartmentName))
        return;
    setMode(Mode::Browse);
    DBGDepartments->followCursor();
}

void DepartmentsTab::BtnEditClick() {
    TableObject* t = DM->TDepartments;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select a department first"));
    // The ID is kept so the save writes this department even if the list's cursor moves.
    editId_ = t->text(s("ID"));
    EDepartmentName->setText(t->text(Name));
    setMode(Mode::Edit);
    EDepartmentName->setFocus();
}

void DepartmentsTab::BtnCancelClick() {
    if (mode_ == Mode::Browse)
        return;
    setMode(Mode::Browse);
    DBGDepartments->followCursor();
}

bool DepartmentsTab::saveName(const QString& id, const QString& typed, QWidget* focus) {
    const QString name = typed.trimmed();
    // The comma operator shows the refusal and then returns false.
    if (name.isEmpty())
        return refuse(s("Please enter a department name!"), focus), false;
    TableObject* t = DM->TDepartments;
    // The duplicate check asks the database itself, not the loaded list. When renaming, it leaves
    // out the department's own ID, so keeping its own name is not a duplicate.
    Filter same = Filter::eq(Name, name);
    if (!id.isEmpty())
        same = same && Filter::ne(s("ID"), id.toLongLong());
    if (configui::rowExists(DM->TavolinConnection, s("TDepartments"), same))
        return refuse(s("The department \"%1\" exists already!").arg(name), focus), false;

    if (id.isEmpty()) {
        t->open();
        t->insert();
        t->set(Name, name);
        t->post();
        return true;
    }
    if (!configui::findRow(t, id)) {
        services().dialogs->message(s("This department was deleted meanwhile."));
        // Returns true so the caller leaves Edit mode, though nothing was written.
        return true;
    }
    const QString old = t->text(Name);
    // An unchanged name needs no write and no question.
    if (old == name)
        return true;
    // Titles belong to their department by its name: they move with it. Users and schedules keep
    // the name they were saved with.
    if (!services().dialogs->confirm(
            s("Rename the department \"%1\" to \"%2\"?\n\nIts titles move to the new name. Users and schedules "
              "keep the old department name until they are changed.")
                .arg(old, name)))
        return false;
    // The department row and its titles are written under one Transaction, committed only after
    // both.
    Transaction writes(DM->TavolinConnection);
    t->edit();
    t->set(Name, name);
    t->post();
    // Example: renaming "Front Desk" to "Reception" rewrites every TTitles row whose
    // TitleDepartment is "Front Desk".
    updateRows(*DM->TavolinConnection, s("TTitles"), Filter::eq(s("TitleDepartment"), old),
               {{s("TitleDepartment"), name}});
    writes.commit();
    // TTitles is refreshed only if it is open, so its list shows the new name.
    if (DM->TTitles->active())
        DM->TTitles->refresh();
    return true;
}

void DepartmentsTab::editInPlace() {
    TableObject* t = DM->TDepartments;
    // Only one in-place editor at a time, and only while browsing with a department chosen.
    if (mode_ != Mode::Browse || !hasRow(t) || inPlace_)
        return;
    const QModelIndex at = DBGDepartments->model()->index(DBGDepartments->currentIndex().row(), NameColumn);
    if (!at.isValid())
        return;
    // The ID is kept because the list's cursor may move before the edit finishes.
    inPlaceId_ = t->text(s("ID"));
    inPlace_ = new QLineEdit(t->text(Name));
    inPlace_->setObjectName(s("EInPlaceName"));
    DBGDepartments->setIndexWidget(at, inPlace_);
    inPlace_->selectAll();
    inPlace_->setFocus();
    // editingFinished also fires when the focus leaves the editor, so clicking elsewhere saves
    // too.
    connect(inPlace_, &QLineEdit::editingFinished, this, [this] { runCommand([this] { finishInPlace(true); }); });
    inPlace_->installEventFilter(this);
    setBusy(true);
}

bool DepartmentsTab::eventFilter(QObject* watched, QEvent* event) {
    // Enter saves what was typed in the list, Escape gives it up; neither reaches the list itself.
    if (inPlace_ && watched == inPlace_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            runCommand([this, key] { finishInPlace(key != Qt::Key_Escape); });
            return true;
        }
    }
    return SysConfigTab::eventFilter(watched, event);
}

void DepartmentsTab::finishInPlace(bool save) {
    if (!inPlace_)
        return;
    // inPlace_ is cleared first, so any call that comes back in here stops at the guard.
    QLineEdit* editor = inPlace_;
    inPlace_ = nullptr;
    // A message box taking the focus must not finish the edit a second time.
    editor->disconnect(this);
    editor->removeEventFilter(this);
    const QString typed = editor->text();
    const QString id = inPlaceId_;
    // The cell is found from where the editor sits, since the current index may have changed.
    const QModelIndex at = DBGDepartments->indexAt(editor->geometry().center());
    editor->hide();
    DBGDepartments->setIndexWidget(at, nullptr);
    // deleteLater rather than delete, because this can run from the editor's own signal or key
    // event.
    editor->deleteLater();
    setBusy(GBUsers->isVisible());
    DBGDepartments->setFocus();
    // With a null focus, a refusal only shows its message, and the typed text is dropped.
    if (save)
        saveName(id, typed, nullptr);
    // Whether the name was saved, refused or given up, the rows are reread and the cursor returns
    // to the department, so the list shows the stored name.
    configui::findRow(DM->TDepartments, id);
    DBGDepartments->followCursor();
    showSelected();
}

void DepartmentsTab::BtnAssignHeadClick() {
    TableObject* t = DM->TDepartments;
    // A department with an empty name is refused like no department at all.
    if (!hasRow(t) || t->text(Name).isEmpty())
        return services().dialogs->message(s("Please select a department first"));
    // The ID is kept because the department list is reread before the chosen user is written.
    headFor_ = t->text(s("ID"));
    Select users{s("TUser_Info"), Filter::eq(s("UserStatus"), s("True")), {Order::asc(s("ID"))}};
    users.columns = QStringList{s("UserIDName"), s("UserName"), s("UserLastName"), s("UserTitle")};
    // Active users are read 200 rows a page.
    activeUsers_->setPage(UserPage);
    activeUsers_->setQuery(users);
    activeUsers_->open();
    // Opening alone does not tell the list: the rows are read for it here.
    activeUsers_->refresh();
    // The user list's columns are bound only the first time the picker opens.
    if (!DBGUsers->tableModel())
        DBGUsers->setTable(activeUsers_, {{s("ID"), s("ID")},
                                          {s("UserIDName"), s("User ID")},
                                          {s("UserName"), s("Name")},
                                          {s("UserLastName"), s("Last Name")},
                                          {s("UserTitle"), s("Title")}});
    activeUsers_->first();
    DBGUsers->followCursor();
    GBUsers->show();
    // The department list and its buttons stay locked until the picker closes, so the chosen
    // department cannot change underneath it.
    DBGDepartments->setEnabled(false);
    for (QWidget* w : {BtnNew, BtnEdit, BtnCancel, BtnAssignHead}) w->setEnabled(false);
    setBusy(true);
    DBGUsers->setFocus();
}

void DepartmentsTab::BtnSelectUserClick() {
    // An activation in the user list while the picker is hidden does nothing.
    if (!GBUsers->isVisible())
        return;
    if (!hasRow(activeUsers_))
        return refuse(s("Please select a user from the list!"), DBGUsers);
    TableObject* t = DM->TDepartments;
    // The department is found again by ID, and the five head fields are copied from the chosen
    // user.
    if (configui::findRow(t, headFor_)) {
        t->edit();
        t->set(s("DepartmentHeadID"), activeUsers_->text(s("ID")));
        t->set(s("DepartmentHeadIDName"), activeUsers_->text(s("UserIDName")));
        t->set(s("DepartmentHeadFirstName"), activeUsers_->text(s("UserName")));
        t->set(s("DepartmentHeadLastName"), activeUsers_->text(s("UserLastName")));
        t->set(s("DepartmentHeadTitle"), activeUsers_->text(s("UserTitle")));
        t->post();
    } else {
        services().dialogs->message(s("This department was deleted meanwhile."));
    }
    // The picker closes whether the head was written or the department was gone.
    closePicker();
}

void DepartmentsTab::BtnCancelUserClick() {
    closePicker();
}

void DepartmentsTab::closePicker() {
    GBUsers->hide();
    // The users' filter goes with the picker; the rows are read again when it next opens.
    activeUsers_->close();
    headFor_.clear();
    DBGDepartments->setEnabled(true);
    for (QWidget* w : {BtnNew, BtnEdit, BtnCancel, BtnAssignHead}) w->setEnabled(true);
    setBusy(false);
    DBGDepartments->followCursor();
    DBGDepartments->setFocus();
}

}  // namespace tavolin
