/*
 * Shows the standing tasks kept for one property and lets the user turn one into a new task,
 * delete one, or keep a new one. The rows come from a cursor on TTask_List that only this window
 * owns, filtered by the property id given to the constructor. The grid, the three handlers and the
 * "keep" group all work on that one cursor. Picking a row closes the window and emits chosen()
 * with the row copied into a TaskRecord. Closing the window in any way emits closed(), and the
 * window then deletes itself.
 */
#include "tasks/fMain_Task_List.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "platform/Services.h"
#include "tasks/TaskWidgets.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Main_Task_List::Tf_Main_Task_List(const QString& propertyId) : propertyId_(propertyId) {
    setObjectName(s("f_Main_Task_List"));
    setWindowTitle(s("Add from List"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The object is deleted through the event loop after close(), so a caller must not keep the
    // pointer once closed() has been emitted.
    setAttribute(Qt::WA_DeleteOnClose);

    // The window has its own cursor, which is opened and then filtered. Rows that BtnKeepClick
    // inserts get the same PropertyID, so they stay inside the filter after refresh().
    list_ = std::make_unique<TableObject>(s("TTask_List"), s("TTask_List"), DM->RealConnection);
    list_->open();
    list_->filterBy(Filter::eq(s("PropertyID"), propertyId_));

    DBGList = new DbGrid(this);
    DBGList->setObjectName(s("DBGList"));
    DBGList->setItemDelegate(new TaskRowDelegate(DBGList));
    DBGList->setTable(list_.get(), {{s("Department"), s("Department"), 130},
                                    {s("Type"), s("Type"), 140},
                                    {s("Level"), s("Level"), 70, Qt::AlignCenter},
                                    {s("AssignedToUserName"), s("Assigned To"), 130},
                                    {s("Description"), s("Description")}});
    // A level that taskLevelColour does not recognise gives an invalid colour, and the row then
    // gets default RowColours, so it keeps the grid's normal look.
    DBGList->setRowColours([](const GridRow& row) {
        const QColor colour = taskLevelColour(row.text(s("Level")));
        return colour.isValid() ? RowColours{colour, Qt::black} : RowColours{};
    });
    BtnAddTask = new QPushButton(s("Add Task"), this);
    BtnAddTask->setObjectName(s("BtnAddTask"));
    BtnAddTask->setDefault(true);
    BtnRemove = new QPushButton(s("Remove"), this);
    BtnRemove->setObjectName(s("BtnRemove"));
    BtnExit = new QPushButton(s("Exit"), this);
    BtnExit->setObjectName(s("BtnExit"));

    auto* keep = new QGroupBox(s("Keep a new standing task"), this);
    // The fields are read-only, so department, type and assignee can only be set through the
    // picker buttons next to them.
    auto field = [keep](const char* name) {
        auto* e = new QLineEdit(keep);
        e->setObjectName(s(name));
        e->setReadOnly(true);
        return e;
    };
    EDepartment = field("EDepartment");
    SBDepartment = pickerButton(keep, "SBDepartment");
    EType = field("EType");
    SBType = pickerButton(keep, "SBType");
    EAssignedTo = field("EAssignedTo");
    EAssignedTo->setPlaceholderText(s("(anyone)"));
    SBAssignedTo = pickerButton(keep, "SBAssignedTo");
    CBLevel = new QComboBox(keep);
    CBLevel->setObjectName(s("CBLevel"));
    // The order matters, because index 0 (LevelHigh) is the value that BtnKeepClick resets to
    // after each save.
    CBLevel->addItems({LevelHigh, LevelMedium, LevelLow});
    EDescription = new QLineEdit(keep);
    EDescription->setObjectName(s("EDescription"));
    BtnKeep = new QPushButton(s("Keep in List"), keep);
    BtnKeep->setObjectName(s("BtnKeep"));
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->addWidget(new QLabel(s("Department:"), keep), 0, 0);
    keepGrid->addWidget(EDepartment, 0, 1);
    keepGrid->addWidget(SBDepartment, 0, 2);
    keepGrid->addWidget(new QLabel(s("Type:"), keep), 0, 3);
    keepGrid->addWidget(EType, 0, 4);
    keepGrid->addWidget(SBType, 0, 5);
    keepGrid->addWidget(new QLabel(s("Assigned To:"), keep), 1, 0);
    keepGrid->addWidget(EAssignedTo, 1, 1);
    keepGrid->addWidget(SBAssignedTo, 1, 2);
    keepGrid->addWidget(new QLabel(s("Priority:"), keep), 1, 3);
    keepGrid->addWidget(CBLevel, 1, 4, 1, 2);
    keepGrid->addWidget(new QLabel(s("Description:"), keep), 2, 0);
    keepGrid->addWidget(EDescription, 2, 1, 1, 5);
    keepGrid->addWidget(BtnKeep, 3, 4, 1, 2, Qt::AlignRight);
    keepGrid->setColumnStretch(1, 1);
    keepGrid->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnRemove);
    buttons->addStretch();
    buttons->addWidget(BtnAddTask);
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(s("Standing tasks of this property: pick one to add it as a new task."), this));
    layout->addWidget(DBGList, 1);
    layout->addLayout(buttons);
    layout->addWidget(keep);

    // Every handler runs through runCommand except Exit, which is a plain close().
    auto command = [](auto f) { return [f] { runCommand(f); }; };
    connect(BtnAddTask, &QPushButton::clicked, this, command([this] { BtnAddTaskClick(); }));
    // Activating a row in the grid does the same as pressing Add Task.
    connect(DBGList, &DbGrid::rowActivated, this, command([this] { BtnAddTaskClick(); }));
    connect(BtnRemove, &QPushButton::clicked, this, command([this] { BtnRemoveClick(); }));
    connect(BtnKeep, &QPushButton::clicked, this, command([this] { BtnKeepClick(); }));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(SBDepartment, &QToolButton::clicked, this, command([this] {
                // The type list depends on the department, so a new department clears the type.
                // Picking the same department again leaves the type as it is.
                if (const auto d = pickDepartment(this)) {
                    if (EDepartment->text() != *d)
                        EType->clear();
                    EDepartment->setText(*d);
                }
            }));
    connect(SBType, &QToolButton::clicked, this, command([this] {
                if (const auto t = pickType(EDepartment->text(), this))
                    EType->setText(*t);
            }));
    connect(SBAssignedTo, &QToolButton::clicked, this, command([this] {
                if (const auto u = pickUser(this)) {
                    // The line edit only shows the name, so the id and e-mail are held in members
                    // until BtnKeepClick writes them out.
                    assignedId_ = u->id;
                    assignedEmail_ = u->email;
                    EAssignedTo->setText(u->name);
                }
            }));
    resize(760, 480);
}

Tf_Main_Task_List::~Tf_Main_Task_List() = default;

void Tf_Main_Task_List::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void Tf_Main_Task_List::BtnAddTaskClick() {
    TableObject& l = *list_;
    // An empty list, or a cursor that is not on a row (recNo below 0), means nothing is selected.
    if (l.isEmpty() || l.recNo() < 0) {
        services().dialogs->message(s("Please select a task from the list!"));
        return;
    }
    TaskRecord from;
    from.department = l.text(s("Department"));
    from.type = l.text(s("Type"));
    from.level = l.text(s("Level"));
    // Every column of the row is copied, including the assignee's id and e-mail that the grid does
    // not show, so the new task starts from the whole record.
    from.assignedToId = l.text(s("AssignedToUserID"));
    from.assignedToName = l.text(s("AssignedToUserName"));
    from.assignedToEmail = l.text(s("AssignedToEmail"));
    from.description = l.text(s("Description"));
    // Closed first: the task dialog that opens next keeps the main window disabled.
    close();
    Q_EMIT chosen(from);
}

void Tf_Main_Task_List::BtnRemoveClick() {
    TableObject& l = *list_;
    if (l.isEmpty() || l.recNo() < 0) {
        services().dialogs->message(s("Please select a task from the list!"));
        return;
    }
    if (!services().dialogs->confirm(s("Remove this task from the list?")))
        return;
    // Deletes the row the cursor is on, which is the row selected in the grid.
    l.remove();
}

void Tf_Main_Task_List::BtnKeepClick() {
    // Department and description are required, while type and assignee may stay empty. A
    // description made only of spaces counts as empty because it is trimmed.
    if (EDepartment->text().isEmpty() || EDescription->text().trimmed().isEmpty()) {
        services().dialogs->message(s("Please enter at least a DEPARTMENT and a DESCRIPTION!"));
        return;
    }
    TableObject& l = *list_;
    l.insert();
    l.set(s("PropertyID"), propertyId_);
    l.set(s("Department"), EDepartment->text());
    l.set(s("Type"), EType->text());
    l.set(s("Level"), CBLevel->currentText());
    l.set(s("AssignedToUserID"), assignedId_);
    l.set(s("AssignedToUserName"), EAssignedTo->text());
    l.set(s("AssignedToEmail"), assignedEmail_);
    // Stored trimmed, to match the check above.
    l.set(s("Description"), EDescription->text().trimmed());
    l.post();
    // Refreshed so that the grid shows the new row under the current filter.
    l.refresh();
    // Everything is cleared, including the held id and e-mail, so the next standing task does not
    // inherit the last assignee.
    for (QLineEdit* e : {EDepartment, EType, EAssignedTo, EDescription}) e->clear();
    assignedId_.clear();
    assignedEmail_.clear();
    CBLevel->setCurrentIndex(0);
}

}  // namespace tavolin
