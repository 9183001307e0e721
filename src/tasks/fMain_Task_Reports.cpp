/*
 * Collects filters for a task report in a modal dialog, turns them into a TaskReportCriteria, and
 * previews the report. The report is built from the QTask query that taskReportSelect produces
 * from those criteria. The date, status, priority, department, type, user and sort controls are
 * read only in criteria(). BtnPrintClick checks the result before it replaces the query, runs the
 * report, and closes the query again. The property comes from a status panel, not from any control
 * in the dialog.
 */
#include "tasks/fMain_Task_Reports.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"
#include "tasks/TaskWidgets.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Main_Task_Reports::Tf_Main_Task_Reports(QWidget* parent) : QDialog(parent) {
    setObjectName(s("f_Main_Task_Reports"));
    setWindowTitle(s("Task Reports"));

    // Both dates start on the service clock's today.
    const QDate today = services().clock->today();
    auto* dates = new QGroupBox(s("Dates"), this);
    DTPStart = new QDateEdit(today, dates);
    DTPStart->setObjectName(s("DTPStart"));
    DTPEnd = new QDateEdit(today, dates);
    DTPEnd->setObjectName(s("DTPEnd"));
    for (QDateEdit* d : {DTPStart, DTPEnd}) {
        d->setDisplayFormat(s("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    RGDates = new RadioGroup(QString(), {s("Single Date"), s("Date Range")}, dates);
    RGDates->setObjectName(s("RGDates"));
    RGDates->setFlat(true);
    RGDates->setItemIndex(0);
    RGDateKind = new RadioGroup(QString(), {s("Created Date"), s("Due Date")}, dates);
    RGDateKind->setObjectName(s("RGDateKind"));
    RGDateKind->setFlat(true);
    RGDateKind->setItemIndex(0);
    auto* to = new QLabel(s("to"), dates);
    auto* datesGrid = new QGridLayout(dates);
    datesGrid->addWidget(RGDates, 0, 0, 1, 3);
    datesGrid->addWidget(DTPStart, 1, 0);
    datesGrid->addWidget(to, 1, 1);
    datesGrid->addWidget(DTPEnd, 1, 2);
    datesGrid->addWidget(RGDateKind, 2, 0, 1, 3);
    // Single Date is the default, so the end date and the "to" label start out hidden and appear
    // only for Date Range (index 1).
    DTPEnd->setVisible(false);
    to->setVisible(false);
    connect(RGDates, &RadioGroup::clicked, this, [this, to](int index) {
        DTPEnd->setVisible(index == 1);
        to->setVisible(index == 1);
    });

    auto* statuses = new QGroupBox(s("Status"), this);
    CBCompleted = new QCheckBox(s("Completed"), statuses);
    CBCompleted->setObjectName(s("CBCompleted"));
    CBPending = new QCheckBox(s("Pending"), statuses);
    CBPending->setObjectName(s("CBPending"));
    CBPending->setChecked(true);
    CBCompleted->setChecked(true);
    auto* statusRow = new QVBoxLayout(statuses);
    statusRow->addWidget(CBPending);
    statusRow->addWidget(CBCompleted);

    auto* priorities = new QGroupBox(s("Priority"), this);
    CBHigh = new QCheckBox(LevelHigh, priorities);
    CBHigh->setObjectName(s("CBHigh"));
    CBMedium = new QCheckBox(LevelMedium, priorities);
    CBMedium->setObjectName(s("CBMedium"));
    CBLow = new QCheckBox(LevelLow, priorities);
    CBLow->setObjectName(s("CBLow"));
    auto* priorityRow = new QVBoxLayout(priorities);
    for (QCheckBox* c : {CBHigh, CBMedium, CBLow}) {
        c->setChecked(true);
        priorityRow->addWidget(c);
    }

    auto* who = new QGroupBox(s("Department, type and user"), this);
    // Empty fields show "All" as a placeholder and are passed on as empty strings in the criteria.
    auto field = [who](const char* name) {
        auto* e = new QLineEdit(who);
        e->setObjectName(s(name));
        e->setReadOnly(true);
        e->setPlaceholderText(s("All"));
        return e;
    };
    EDepartment = field("EDepartment");
    SBDepartment = pickerButton(who, "SBDepartment");
    EType = field("EType");
    SBType = pickerButton(who, "SBType");
    EUserID = field("EUserID");
    SBUserID = pickerButton(who, "SBUserID");
    BtnClearAll = new QPushButton(s("Clear All"), who);
    BtnClearAll->setObjectName(s("BtnClearAll"));
    auto* whoGrid = new QGridLayout(who);
    whoGrid->addWidget(new QLabel(s("Department:"), who), 0, 0);
    whoGrid->addWidget(EDepartment, 0, 1);
    whoGrid->addWidget(SBDepartment, 0, 2);
    whoGrid->addWidget(new QLabel(s("Type:"), who), 1, 0);
    whoGrid->addWidget(EType, 1, 1);
    whoGrid->addWidget(SBType, 1, 2);
    whoGrid->addWidget(new QLabel(s("User ID:"), who), 2, 0);
    whoGrid->addWidget(EUserID, 2, 1);
    whoGrid->addWidget(SBUserID, 2, 2);
    whoGrid->addWidget(BtnClearAll, 3, 1, 1, 2, Qt::AlignRight);

    RGSort = new RadioGroup(s("Sort by"), {s("Due Date"), s("Created Date"), s("Department"), s("Type")},
                            this, false);
    RGSort->setObjectName(s("RGSort"));
    RGSort->setItemIndex(0);

    BtnPrint = new QPushButton(s("Print"), this);
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnPrint->setDefault(true);
    BtnExit = new QPushButton(s("Exit"), this);
    BtnExit->setObjectName(s("BtnExit"));

    auto* grid = new QGridLayout;
    grid->addWidget(dates, 0, 0);
    grid->addWidget(who, 0, 1, 1, 2);
    grid->addWidget(statuses, 1, 0);
    grid->addWidget(priorities, 1, 1);
    grid->addWidget(RGSort, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(SBDepartment, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            // Changing the department clears the type, because pickType offers types for the
            // department shown.
            if (const auto d = pickDepartment(this)) {
                if (EDepartment->text() != *d)
                    EType->clear();
                EDepartment->setText(*d);
            }
        });
    });
    connect(SBType, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            if (const auto t = pickType(EDepartment->text(), this))
                EType->setText(*t);
        });
    });
    connect(SBUserID, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            if (const auto u = pickUser(this)) {
                // The edit shows the user's name, while the id used for filtering is held in
                // userId_.
                userId_ = u->id;
                EUserID->setText(u->name);
            }
        });
    });
    // Clear All needs no runCommand wrapper because it only clears widgets and a string.
    connect(BtnClearAll, &QPushButton::clicked, this, &Tf_Main_Task_Reports::BtnClearAllClick);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tf_Main_Task_Reports::BtnClearAllClick() {
    EDepartment->clear();
    EType->clear();
    EUserID->clear();
    // userId_ is cleared along with the name, so a hidden id cannot outlive its visible name.
    userId_.clear();
}

TaskReportCriteria Tf_Main_Task_Reports::criteria() const {
    TaskReportCriteria c;
    c.dateKind = RGDateKind->itemIndex() == 1 ? TaskReportCriteria::DateKind::Due
                                              : TaskReportCriteria::DateKind::Created;
    c.from = DTPStart->date();
    // In Single Date mode both ends are the start date, so a report for 03/10/2024 covers 03/10 to
    // 03/10.
    c.to = RGDates->itemIndex() == 1 ? DTPEnd->date() : c.from;
    c.completed = CBCompleted->isChecked();
    c.pending = CBPending->isChecked();
    c.department = EDepartment->text();
    c.type = EType->text();
    c.userId = userId_;
    c.userName = EUserID->text();
    c.high = CBHigh->isChecked();
    c.medium = CBMedium->isChecked();
    c.low = CBLow->isChecked();
    // qMax turns a missing selection (-1) into index 0. The index is cast straight to SortBy, so
    // the order of the radio items must follow SortBy's order.
    c.sortBy = TaskReportCriteria::SortBy(qMax(0, RGSort->itemIndex()));
    c.propertyId = statusPanel(7);
    return c;
}

void Tf_Main_Task_Reports::BtnPrintClick() {
    Dialogs& dialogs = *services().dialogs;
    TaskReportCriteria c = criteria();
    // With both statuses or all three priorities unchecked, no row could match, so the report is
    // refused.
    if (!c.completed && !c.pending) {
        dialogs.message(s("Please select at least one STATUS!"));
        return;
    }
    if (!c.high && !c.medium && !c.low) {
        dialogs.message(s("Please select at least one PRIORITY!"));
        return;
    }
    // This can only fail in Date Range mode, where for example a start of 03/10 and an end of
    // 03/05 is rejected and focus moves to the end date.
    if (c.to < c.from) {
        dialogs.message(s("The end date must not be before the start date!"));
        DTPEnd->setFocus();
        return;
    }
    TableObject* q = DM->QTask;
    // The shared query is closed before its SQL is replaced, and closed again after the preview,
    // so other users of DM->QTask find it closed.
    q->close();
    q->setQuery(taskReportSelect(c));
    q->open();
    std::unique_ptr<ReportEngine> reports = services().reports();
    reports->clear();
    reports->addDataset(s("QTask"), q);
    // The caption built from the same criteria is handed to the report as the "criteria" value.
    reports->setValue(s("criteria"), taskReportCaption(c));
    reports->loadFromFile(TaskReportTemplate);
    reports->showPreview();
    reports->clear();
    q->close();
}

}  // namespace tavolin
