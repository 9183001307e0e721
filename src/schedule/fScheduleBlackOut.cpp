/*
 * Manages a department's black-out date ranges in DM->TSchedule_Blackout: a list of ranges and one
 * date-selection box that serves both for adding and for modifying. editedId_ carries the mode
 * from Add Dates or Modify to Block: 0 inserts a row, and any other value locates that row by ID
 * and edits it. open must run before the commands, because it opens and orders the table. Closing
 * the window closes the table and opens a new schedule window on department_ in its place.
 */
#include "schedule/fScheduleBlackOut.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "schedule/ScheduleForm.h"
#include "schedule/fSchedule.h"

namespace tavolin {

namespace {
using scheduleform::message;
using scheduleform::named;
using scheduleform::s;

QPushButton* button(const char* name, const char* caption) {
    return scheduleform::button(name, caption, QSize(0, 30));
}

QDateEdit* datePicker(const char* name) {
    auto* picker = named(new QDateEdit, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(s("MM/dd/yyyy"));
    return picker;
}
}  // namespace

Tf_ScheduleBlackOut::Tf_ScheduleBlackOut(const QString& department)
    : QWidget(nullptr, Qt::Window), department_(department) {
    setObjectName(s("f_ScheduleBlackOut"));
    setWindowTitle(s("Manage Calendar"));
    // The window frees itself after closing, so no pointer to it may be kept past closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);

    GBBlackOut = named(new QGroupBox(s("Black-Out Dates:   ")), "GBBlackOut");
    DBGBlackOut = named(new DbGrid, "DBGBlackOut");
    // Heading clicks do not sort, so the list keeps the start, end and ID order that open sets.
    DBGBlackOut->setSortOnHeadingClick(false);
    DBGBlackOut->setTable(DM->TSchedule_Blackout, {{s("BlackOutDateStart"), s("Start Date"), 100},
                                                   {s("BlackOutDateEnd"), s("End Date"), 100},
                                                   {s("Reason"), s("Short Description"), 300}});
    BtnAddDates = button("BtnAddDates", "Add Dates");
    BtnDelete = button("BtnDelete", "Delete");
    BtnModify = button("BtnModify", "Modify");
    BtnExit = button("BtnExit", "Exit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAddDates, BtnDelete, BtnModify}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnExit);
    auto* list = new QVBoxLayout(GBBlackOut);
    list->addWidget(DBGBlackOut, 1);
    list->addLayout(commands);

    GBDateSelection = named(new QGroupBox(s("Date Selction:   ")), "GBDateSelection");
    DTPStartDate = datePicker("DTPStartDate");
    DTPEndDate = datePicker("DTPEndDate");
    MReason = named(new QPlainTextEdit, "MReason");
    MReason->setMaximumHeight(80);
    BtnBlock = button("BtnBlock", "Block");
    BtnExitSelection = button("BtnExitSelection", "Exit");
    auto* selection = new QVBoxLayout(GBDateSelection);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(s("Start Date:")));
    dates->addWidget(DTPStartDate);
    dates->addSpacing(18);
    dates->addWidget(new QLabel(s("End Date:")));
    dates->addWidget(DTPEndDate);
    dates->addStretch();
    selection->addLayout(dates);
    selection->addWidget(new QLabel(s("Short Description:")));
    selection->addWidget(MReason);
    auto* selectionCommands = new QHBoxLayout;
    selectionCommands->addStretch();
    selectionCommands->addWidget(BtnBlock);
    selectionCommands->addWidget(BtnExitSelection);
    selection->addLayout(selectionCommands);
    GBDateSelection->hide();

    // Panel 0 carries the label. closeEvent hands this bar to the new schedule window through
    // copyFrom(…, 1, 6).
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(GBBlackOut, 1);
    root->addWidget(GBDateSelection);
    root->addWidget(SBStatus);

    // Add Dates and the two Exit commands only change the form and run directly. The commands that
    // touch the table go through runCommand.
    connect(BtnAddDates, &QPushButton::clicked, this, &Tf_ScheduleBlackOut::BtnAddDatesClick);
    connect(BtnModify, &QPushButton::clicked, this, [this] { runCommand([this] { BtnModifyClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteClick(); }); });
    connect(BtnBlock, &QPushButton::clicked, this, [this] { runCommand([this] { BtnBlockClick(); }); });
    connect(BtnExitSelection, &QPushButton::clicked, this, &Tf_ScheduleBlackOut::BtnExitSelectionClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_ScheduleBlackOut::BtnExitClick);
    resize(720, 520);
}

// The grid is detached from the table, which belongs to the data module rather than to this
// window.
Tf_ScheduleBlackOut::~Tf_ScheduleBlackOut() {
    DBGBlackOut->setModel(nullptr);
}

void Tf_ScheduleBlackOut::open() {
    TableObject* ranges = DM->TSchedule_Blackout;
    // Closed and unfiltered first, so the list shows every range whatever an earlier use left
    // behind.
    ranges->close();
    ranges->setFiltered(false);
    // Ordered once open, so the list learns of its rows.
    ranges->open();
    // Ranges sort by start date, then by end date, with ID breaking ties.
    ranges->setOrder({Order::date(s("BlackOutDateStart")), Order::date(s("BlackOutDateEnd")), Order::asc(s("ID"))});
    ranges->first();
    DBGBlackOut->followCursor();
}

qint64 Tf_ScheduleBlackOut::chosenId() const {
    TableObject* ranges = DM->TSchedule_Blackout;
    // 0 means nothing is chosen: the table is closed or empty, or the grid has no selection.
    // Otherwise the result is the ID of the table's current row.
    if (!ranges->active() || ranges->isEmpty() || !DBGBlackOut->selectionModel()->hasSelection())
        return 0;
    return ranges->integer(s("ID"));
}

void Tf_ScheduleBlackOut::showSelection(const QDate& start, const QDate& end, const QString& reason) {
    DTPStartDate->setDate(start);
    DTPEndDate->setDate(end);
    MReason->setPlainText(reason);
    GBDateSelection->show();
    DTPStartDate->setFocus();
}

void Tf_ScheduleBlackOut::BtnAddDatesClick() {
    // Add mode: Block will insert a row, and both dates start at today.
    editedId_ = 0;
    const QDate today = services().clock->today();
    showSelection(today, today, QString());
}

void Tf_ScheduleBlackOut::BtnModifyClick() {
    const qint64 id = chosenId();
    if (!id) {
        message("Please select the dates to modify!");
        return;
    }
    TableObject* ranges = DM->TSchedule_Blackout;
    const QDate today = services().clock->today();
    // A stored text that is no date shows today, to be corrected here.
    const auto stored = [&](const char* column) {
        const QDate d = parseDateText(ranges->text(s(column)));
        return d.isValid() ? d : today;
    };
    // Block finds the row again by this ID rather than trusting the cursor.
    editedId_ = id;
    showSelection(stored("BlackOutDateStart"), stored("BlackOutDateEnd"), ranges->text(s("Reason")));
}

void Tf_ScheduleBlackOut::BtnBlockClick() {
    const QDate start = DTPStartDate->date();
    const QDate end = DTPEndDate->date();
    // Equal dates are allowed and block a single day. An end before the start is refused before
    // anything is written.
    if (end < start) {
        message("The End Date cannot be before the Start Date!");
        DTPEndDate->setFocus();
        return;
    }
    // A description of only whitespace counts as empty.
    if (MReason->toPlainText().trimmed().isEmpty()) {
        message("Please enter a Short Description!");
        MReason->setFocus();
        return;
    }
    TableObject* ranges = DM->TSchedule_Blackout;
    if (editedId_) {
        // The range chosen at Modify, found again: the list may have moved meanwhile.
        if (!ranges->locate(s("ID"), editedId_)) {
            message("These dates were deleted meanwhile!");
            GBDateSelection->hide();
            return;
        }
        ranges->edit();
    } else {
        ranges->insert();
    }
    // The dates are stored as texts through dateText, which BtnModifyClick reads back with
    // parseDateText.
    ranges->set(s("BlackOutDateStart"), dateText(start));
    ranges->set(s("BlackOutDateEnd"), dateText(end));
    ranges->set(s("Reason"), MReason->toPlainText());
    ranges->post();
    // The ID is taken right after post, so the row can be found again once refresh has moved the
    // cursor.
    const qint64 id = ranges->integer(s("ID"));
    editedId_ = 0;
    GBDateSelection->hide();
    ranges->refresh();
    ranges->locate(s("ID"), id);
    DBGBlackOut->followCursor();
}

void Tf_ScheduleBlackOut::BtnDeleteClick() {
    const qint64 id = chosenId();
    if (!id) {
        message("Please select the dates to delete!");
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete these Black-Out Dates!")))
        return;
    TableObject* ranges = DM->TSchedule_Blackout;
    // After the confirmation the row is located by ID again. If it is gone, nothing is removed.
    if (ranges->locate(s("ID"), id))
        ranges->remove();
    // If the deleted range is the one open for modifying, the selection box closes so that Block
    // cannot write to it.
    if (editedId_ == id) {
        editedId_ = 0;
        GBDateSelection->hide();
    }
    DBGBlackOut->followCursor();
}

void Tf_ScheduleBlackOut::BtnExitSelectionClick() {
    editedId_ = 0;
    GBDateSelection->hide();
}

void Tf_ScheduleBlackOut::BtnExitClick() {
    close();
}

void Tf_ScheduleBlackOut::closeEvent(QCloseEvent* event) {
    // Without the data module nothing is rebuilt and the window just closes.
    if (DM) {
        DM->TSchedule_Blackout->close();
        // The schedule comes back on the department it left, in the calendar's place.
        auto* schedule = new Tf_Schedule();
        // The new window takes over this window's status panels before it shows.
        schedule->SBStatus->copyFrom(*SBStatus, 1, 6);
        schedule->show();
        passAside(this, schedule);
        // If opening the department fails, runCommand returns false and the new window is closed
        // again.
        if (!runCommand([schedule, this] { schedule->open(department_); }))
            schedule->close();
    }
    QWidget::closeEvent(event);
}

}  // namespace tavolin
