/*
 * Keeps the job-title list and, per title, its standard shifts, both edited in place on this tab.
 * The title list is always visible; Add and Edit open a group where the department is picked from
 * a drop-down list, and a second click on Add (then reading "Save") checks and writes the row.
 * Double-clicking a title picks its row colour, and Delete Color clears it. Schedule Shifts opens
 * a lower group whose shift list is filtered to the selected title; while it is open the title
 * controls are locked, and Exit unlocks them and drops the filter.
 */
#include "config/fSysConfigTitles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "platform/Services.h"

namespace tavolin {

using configui::hasRow;
using configui::refuse;
using configui::s;
using configui::buttonRow;
using configui::fieldGrid;

namespace {
const QString TitleName = QStringLiteral("TitleName");
const QString TitleDepartment = QStringLiteral("TitleDepartment");
const QString TitleColor = QStringLiteral("TitleColor");
}  // namespace

TitlesTab::TitlesTab() {
    // Widgets are only built and wired here; the data tables are bound later, in start() and on
    // the first Schedule Shifts.
    DBGTitles = configui::grid("DBGTitles");
    BtnAddTitle = configui::button("BtnAddTitle", "Add");
    BtnEditTitle = configui::button("BtnEditTitle", "Edit");
    BtnCancelTitle = configui::button("BtnCancelTitle", "Cancel");
    BtnDeleteTitle = configui::button("BtnDeleteTitle", "Delete");
    BtnDeleteColor = configui::button("BtnDeleteColor", "Delete Color");
    BtnScheduleShifts = configui::button("BtnScheduleShifts", "Schedule Shifts");

    GBTitle = new QGroupBox(s("Add / Edit Departments:   "));
    GBTitle->setObjectName(s("GBTitle"));
    ETitleDepartment = configui::edit("ETitleDepartment");
    ETitleDepartment->setReadOnly(true);
    SBDepartments = new QToolButton;
    SBDepartments->setObjectName(s("SBDepartments"));
    SBDepartments->setText(s("..."));
    SBDepartments->setAutoRaise(true);
    SBDepartments->setFocusPolicy(Qt::NoFocus);
    LBDepartments = new QListWidget;
    LBDepartments->setObjectName(s("LBDepartments"));
    LBDepartments->hide();
    // The list pops up under the department field; eventFilter hides it again when it loses focus.
    LBDepartments->installEventFilter(this);
    ETitleName = configui::edit("ETitleName");
    EShortTitle = configui::edit("EShortTitle");
    auto* department = new QHBoxLayout;
    department->addWidget(ETitleDepartment, 1);
    department->addWidget(SBDepartments);
    auto* departmentField = new QWidget;
    departmentField->setLayout(department);
    department->setContentsMargins(0, 0, 0, 0);
    QGridLayout* titleForm = fieldGrid({{"Department:", departmentField}});
    GBTitle->setLayout(titleForm);
    titleForm->addWidget(LBDepartments, 1, 1);
    titleForm->addWidget(new QLabel(s("Title:")), 2, 0);
    titleForm->addWidget(ETitleName, 2, 1);
    titleForm->addWidget(new QLabel(s("Title Abreviation:")), 3, 0);
    titleForm->addWidget(EShortTitle, 3, 1);
    // Shown by showTitleEditor(true) when Add or Edit starts.
    GBTitle->hide();

    GBShifts = new QGroupBox(s("Standar Scheduled Shifts:   "));
    GBShifts->setObjectName(s("GBShifts"));
    LShiftTitle = new QLabel;
    LShiftTitle->setObjectName(s("LShiftTitle"));
    DBGShifts = configui::grid("DBGShifts");
    EShiftName = configui::edit("EShiftName");
    EShiftHours = configui::edit("EShiftHours");
    EPostAs = configui::edit("EPostAs");
    BtnAddShifts = configui::button("BtnAddShifts", "Add");
    BtnEditShifts = configui::button("BtnEditShifts", "Edit");
    BtnDeleteShifts = configui::button("BtnDeleteShifts", "Delete");
    BtnCancelShifts = configui::button("BtnCancelShifts", "Cancel");
    BtnExitShifts = configui::button("BtnExitShifts", "Exit");
    auto* titleLine = new QHBoxLayout;
    titleLine->addWidget(new QLabel(s("Title:")));
    titleLine->addWidget(LShiftTitle, 1);
    auto* shiftsRight = new QVBoxLayout;
    shiftsRight->addLayout(titleLine);
    shiftsRight->addLayout(fieldGrid({{"Shift Name:", EShiftName}, {"Shift Hours:", EShiftHours}, {"Post As:", EPostAs}}));
    shiftsRight->addLayout(buttonRow({BtnAddShifts, BtnEditShifts, BtnDeleteShifts, BtnCancelShifts, BtnExitShifts}));
    shiftsRight->addStretch();
    auto* shifts = new QHBoxLayout(GBShifts);
    shifts->addWidget(DBGShifts, 3);
    shifts->addLayout(shiftsRight, 2);
    GBShifts->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(DBGTitles, 1);
    left->addLayout(buttonRow(
        {BtnAddTitle, BtnEditTitle, BtnCancelTitle, BtnDeleteTitle, BtnDeleteColor, BtnScheduleShifts}));
    auto* right = new QVBoxLayout;
    right->addWidget(GBTitle);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 3);
    root->addWidget(GBShifts, 2);

    // Every click runs through runCommand; Add and Save share one button, so each handler checks
    // its own mode first.
    const auto on = [this](QAbstractButton* b, void (TitlesTab::*click)()) {
        connect(b, &QAbstractButton::clicked, this, [this, click] { runCommand([this, click] { (this->*click)(); }); });
    };
    on(BtnAddTitle, &TitlesTab::BtnAddTitleClick);
    on(BtnEditTitle, &TitlesTab::BtnEditTitleClick);
    on(BtnCancelTitle, &TitlesTab::BtnCancelTitleClick);
    on(BtnDeleteTitle, &TitlesTab::BtnDeleteTitleClick);
    on(BtnDeleteColor, &TitlesTab::BtnDeleteColorClick);
    on(BtnScheduleShifts, &TitlesTab::BtnScheduleShiftsClick);
    on(SBDepartments, &TitlesTab::SBDepartmentsClick);
    on(BtnAddShifts, &TitlesTab::BtnAddShiftsClick);
    on(BtnEditShifts, &TitlesTab::BtnEditShiftsClick);
    on(BtnDeleteShifts, &TitlesTab::BtnDeleteShiftsClick);
    on(BtnCancelShifts, &TitlesTab::BtnCancelShiftsClick);
    on(BtnExitShifts, &TitlesTab::BtnExitShiftsClick);
    connect(LBDepartments, &QListWidget::itemClicked, this, [this] { LBDepartmentsClick(); });
    connect(DBGTitles, &DbGrid::rowActivated, this, [this] { runCommand([this] { DBGTitlesDblClick(); }); });
    // Starts the shift fields read-only, with the button reading "Add".
    setShiftEditing(false);
}

QList<TableObject*> TitlesTab::selectLists() {
    return {configui::selectList(DM->TTitles)};
}

void TitlesTab::start() {
    configui::showList(DBGTitles, DM->TTitles,
                       {{s("ID"), s("ID")},
                        {TitleDepartment, s("Department")},
                        {TitleName, s("Title")},
                        {s("ShortTitle"), s("Abrev.")}});
    // A title is painted only when it has a name and its colour text parses; an empty or
    // unreadable colour leaves the default background.
    DBGTitles->setRowColours([](const GridRow& row) {
        RowColours colours;
        if (!row.text(TitleName).isEmpty() && !row.text(TitleColor).isEmpty())
            if (const auto c = colourFromText(row.text(TitleColor)))
                colours.background = *c;
        return colours;
    });
}

void TitlesTab::updateBusy() {
    // The tab counts as busy while a title is open in the editor or while the shift group is
    // shown.
    setBusy(titleEditing_ || GBShifts->isVisible());
}

void TitlesTab::repaintTitles() {
    // The colours are cached per row, so after a colour or row change they must be forgotten or
    // the grid keeps painting the old ones.
    DBGTitles->tableModel()->forgetRowColours();
    DBGTitles->viewport()->update();
    DBGTitles->followCursor();
}

// Titles.

void TitlesTab::showTitleEditor(bool on) {
    // Closing the editor empties titleId_, so the next Add starts with no ID and inserts a new
    // row.
    titleEditing_ = on;
    GBTitle->setVisible(on);
    LBDepartments->hide();
    BtnAddTitle->setText(on ? s("Save") : s("Add"));
    // Delete and Schedule Shifts stay off while a title is open, so the row being edited cannot be
    // removed or given shifts meanwhile.
    for (QWidget* w : {BtnDeleteTitle, BtnScheduleShifts}) w->setEnabled(!on);
    if (!on)
        titleId_.clear();
    updateBusy();
}

bool TitlesTab::checkTitle() {
    // Each refusal shows its message, puts focus on the given widget and returns false through the
    // comma operator; the checks run in the order the fields appear.
    if (ETitleDepartment->text().trimmed().isEmpty())
        return refuse(s("Please select a department!"), SBDepartments), false;
    if (ETitleName->text().trimmed().isEmpty())
        return refuse(s("Please enter Title name"), ETitleName), false;
    if (EShortTitle->text().trimmed().isEmpty())
        return refuse(s("Please enter title abreviation!"), EShortTitle), false;
    // The title name is compared trimmed and the department as picked from the list. Example: with
    // "Cook" in "Kitchen" stored as ID 3, saving "Cook " in "Kitchen" as a new title is refused,
    // and so is editing ID 7 into it; editing ID 3 itself passes, because its own ID is excluded.
    Filter same = Filter::eq(TitleName, ETitleName->text().trimmed()) &&
                  Filter::eq(TitleDepartment, ETitleDepartment->text());
    if (!titleId_.isEmpty())
        same = same && Filter::ne(s("ID"), titleId_.toLongLong());
    if (configui::rowExists(DM->TavolinConnection, s("TTitles"), same))
        return refuse(s("The title \"%1\" exists already in %2!").arg(ETitleName->text().trimmed(), ETitleDepartment->text()),
                      ETitleName),
               false;
    return true;
}

void TitlesTab::BtnAddTitleClick() {
    // First click: clears the fields and opens the editor with no ID; the second click, on the
    // button now reading "Save", goes on below.
    if (!titleEditing_) {
        for (QLineEdit* e : {ETitleDepartment, ETitleName, EShortTitle}) e->clear();
        showTitleEditor(true);
        ETitleName->setFocus();
        return;
    }
    if (!checkTitle())
        return;
    TableObject* t = DM->TTitles;
    // An empty titleId_ means Add opened the editor. Otherwise the row is found again by its ID,
    // since the cursor may have moved while the editor was open.
    if (titleId_.isEmpty()) {
        t->open();
        t->insert();
    } else if (configui::findRow(t, titleId_)) {
        t->edit();
    } else {
        // The row opened for editing is gone, so the editor is closed without writing anything.
        services().dialogs->message(s("This title was deleted meanwhile."));
        return BtnCancelTitleClick();
    }
    t->set(TitleDepartment, ETitleDepartment->text());
    t->set(TitleName, ETitleName->text().trimmed());
    t->set(s("ShortTitle"), EShortTitle->text().trimmed());
    t->post();
    // Saving closes the editor and clears titleId_ before the grid is repainted.
    showTitleEditor(false);
    repaintTitles();
}

void TitlesTab::BtnEditTitleClick() {
    // A second Edit while the editor is open does nothing; Cancel or Save must close it first.
    if (titleEditing_)
        return;
    TableObject* t = DM->TTitles;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select a title to edit!"));
    ETitleDepartment->setText(t->text(TitleDepartment));
    ETitleName->setText(t->text(TitleName));
    EShortTitle->setText(t->text(s("ShortTitle")));
    showTitleEditor(true);
    // Kept after the editor opens; a later Save uses this ID to find the row again.
    titleId_ = t->text(s("ID"));
    ETitleName->setFocus();
}

void TitlesTab::BtnCancelTitleClick() {
    showTitleEditor(false);
    DBGTitles->followCursor();
}

void TitlesTab::BtnDeleteTitleClick() {
    TableObject* t = DM->TTitles;
    // A row without an ID is refused as well as no row at all. The row is removed at once, with no
    // confirmation.
    if (!hasRow(t) || t->text(s("ID")).isEmpty())
        return services().dialogs->message(s("Please select a title to delete!"));
    t->remove();
    repaintTitles();
}

void TitlesTab::setColour(const std::optional<QString>& colour) {
    // With no colour given, only these refusals run; the double-click relies on that to show its
    // message before the chooser opens.
    if (titleEditing_)
        return services().dialogs->message(
            s("Please save or cancel the title being added or edited before changing a colour."));
    TableObject* t = DM->TTitles;
    if (!hasRow(t) || t->text(s("ID")).isEmpty())
        return services().dialogs->message(s("Please select a title from the list!"));
    // std::nullopt ends here without writing. An empty string is written, which clears the colour,
    // because start() paints no background for empty colour text.
    if (!colour)
        return;
    t->edit();
    t->set(TitleColor, *colour);
    t->post();
    repaintTitles();
}

void TitlesTab::DBGTitlesDblClick() {
    TableObject* t = DM->TTitles;
    // The same refusals as the colour itself, before the chooser opens.
    if (titleEditing_ || !hasRow(t) || t->text(s("ID")).isEmpty())
        return setColour(std::nullopt);
    const std::optional<QColor> chosen =
        services().dialogs->chooseColour(colourFromText(t->text(TitleColor)).value_or(QColor(Qt::white)));
    if (chosen)
        setColour(colourToText(*chosen));
}

void TitlesTab::BtnDeleteColorClick() {
    // Writes an empty colour text, which the grid paints as no colour.
    setColour(QString());
}

void TitlesTab::SBDepartmentsClick() {
    // The "..." button toggles the list: a second click hides it.
    if (LBDepartments->isVisible()) {
        LBDepartments->hide();
        return;
    }
    LBDepartments->clear();
    // Reads the department names fresh on every opening, through a local table on the Tavolin
    // connection, in ID order.
    TableObject names(s("QTitleDepartments"), DM->TavolinConnection);
    Select all{s("TDepartments"), {}, {Order::asc(s("ID"))}};
    all.columns = QStringList{s("DepartmentName")};
    names.setQuery(all);
    names.open();
    for (names.first(); !names.eof(); names.next()) LBDepartments->addItem(names.text(s("DepartmentName")));
    LBDepartments->show();
    // The list takes focus so that the FocusOut caught by eventFilter can close it when the user
    // clicks elsewhere.
    LBDepartments->setFocus();
}

void TitlesTab::LBDepartmentsClick() {
    // The department field is read-only, so this is the only way it gets a value; a click that
    // leaves no current item only hides the list.
    if (QListWidgetItem* item = LBDepartments->currentItem())
        ETitleDepartment->setText(item->text());
    LBDepartments->hide();
}

bool TitlesTab::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on; hiding the list does not consume it.
    if (watched == LBDepartments && event->type() == QEvent::FocusOut)
        LBDepartments->hide();
    return SysConfigTab::eventFilter(watched, event);
}

// Standard shifts.

void TitlesTab::BtnScheduleShiftsClick() {
    TableObject* t = DM->TTitles;
    // Shifts hang on the title's name, so a title without one is refused.
    if (!hasRow(t) || t->text(TitleName).isEmpty())
        return services().dialogs->message(s("please select a title form the list"));
    // The shift group keeps the title and department it was opened for; every shift saved there
    // gets these two values.
    shiftTitle_ = t->text(TitleName);
    shiftDepartment_ = t->text(TitleDepartment);
    LShiftTitle->setText(shiftTitle_);
    // The grid is bound to the shift table only on the first opening, so the row-change connection
    // is also made only once.
    if (!DBGShifts->tableModel()) {
        DBGShifts->setTable(DM->TSchedule_Shifts, {{s("ShiftName"), s("Shift Name")},
                                                   {s("ShiftHours"), s("Shift Hours")},
                                                   {s("PostAs"), s("Post As")}});
        connect(DBGShifts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showShift(); });
    }
    filterShifts();
    // The group writes the title it shows: the title list stays where it is meanwhile.
    for (QWidget* w : {static_cast<QWidget*>(DBGTitles), static_cast<QWidget*>(BtnAddTitle),
                       static_cast<QWidget*>(BtnEditTitle), static_cast<QWidget*>(BtnCancelTitle),
                       static_cast<QWidget*>(BtnDeleteTitle), static_cast<QWidget*>(BtnDeleteColor),
                       static_cast<QWidget*>(BtnScheduleShifts)})
        w->setEnabled(false);
    GBShifts->show();
    // Opening always starts in browse mode, with the fields read-only.
    setShiftEditing(false);
    updateBusy();
}

void TitlesTab::filterShifts() {
    TableObject* shifts = DM->TSchedule_Shifts;
    // The shifts are matched by title name only; the department is written on save but is not part
    // of this filter.
    shifts->open();
    shifts->setOrder({Order::asc(s("ID"))});
    shifts->filterBy(Filter::eq(s("AssociateTitle"), shiftTitle_));
    // Moves to the first matching shift and shows it in the grid and the fields; with no shifts
    // the fields are emptied.
    shifts->first();
    DBGShifts->followCursor();
    showShift();
}

void TitlesTab::showShift() {
    if (shiftEditing_)
        return;
    TableObject* shifts = DM->TSchedule_Shifts;
    const bool any = hasRow(shifts);
    EShiftName->setText(any ? shifts->text(s("ShiftName")) : QString());
    EShiftHours->setText(any ? shifts->text(s("ShiftHours")) : QString());
    EPostAs->setText(any ? shifts->text(s("PostAs")) : QString());
}

void TitlesTab::setShiftEditing(bool on) {
    shiftEditing_ = on;
    BtnAddShifts->setText(on ? s("Save") : s("Add"));
    for (QLineEdit* e : {EShiftName, EShiftHours, EPostAs}) e->setReadOnly(!on);
    // The grid, Edit and Delete are off while a shift is typed, so the cursor cannot move away
    // from the shift being edited.
    for (QWidget* w : {static_cast<QWidget*>(DBGShifts), static_cast<QWidget*>(BtnEditShifts),
                       static_cast<QWidget*>(BtnDeleteShifts)})
        w->setEnabled(!on);
    if (!on) {
        // Leaving the edit drops the shift ID and shows the current row again, which throws away
        // any unsaved text.
        shiftId_.clear();
        showShift();
    }
}

void TitlesTab::BtnAddShiftsClick() {
    if (!shiftEditing_) {
        setShiftEditing(true);
        // The fields are cleared after the mode is switched, because switching back to browse
        // would refill them.
        for (QLineEdit* e : {EShiftName, EShiftHours, EPostAs}) e->clear();
        EShiftName->setFocus();
        return;
    }
    // All three fields are required, checked in field order.
    if (EShiftName->text().trimmed().isEmpty())
        return refuse(s("Please enter a Shift name"), EShiftName);
    if (EShiftHours->text().trimmed().isEmpty())
        return refuse(s("Please enter shift hours"), EShiftHours);
    if (EPostAs->text().trimmed().isEmpty())
        return refuse(s("Please enter Post As"), EPostAs);
    TableObject* shifts = DM->TSchedule_Shifts;
    // No open() is needed here: the shift table was opened by filterShifts when the group was
    // shown.
    if (shiftId_.isEmpty()) {
        shifts->insert();
    } else if (configui::findRow(shifts, shiftId_)) {
        shifts->edit();
    } else {
        services().dialogs->message(s("This shift was deleted meanwhile."));
        // The edited shift is gone; the edit is dropped and the fields show the current row.
        return BtnCancelShiftsClick();
    }
    shifts->set(s("ShiftName"), EShiftName->text().trimmed());
    shifts->set(s("ShiftHours"), EShiftHours->text().trimmed());
    shifts->set(s("PostAs"), EPostAs->text().trimmed());
    shifts->set(s("ShiftDepartment"), shiftDepartment_);
    shifts->set(s("AssociateTitle"), shiftTitle_);
    shifts->post();
    // Kept before refiltering, because filterShifts moves to the first row; findRow then brings
    // the cursor back to the shift just saved.
    const QString saved = shifts->text(s("ID"));
    setShiftEditing(false);
    filterShifts();
    configui::findRow(shifts, saved);
    DBGShifts->followCursor();
    showShift();
}

void TitlesTab::BtnEditShiftsClick() {
    if (shiftEditing_)
        return;
    TableObject* shifts = DM->TSchedule_Shifts;
    if (!hasRow(shifts))
        return services().dialogs->message(s("Please select a shift to edit!"));
    // The fields already show this row, since showShift keeps them in step while browsing, so only
    // the ID has to be kept.
    const QString id = shifts->text(s("ID"));
    setShiftEditing(true);
    shiftId_ = id;
    EShiftName->setFocus();
}

void TitlesTab::BtnDeleteShiftsClick() {
    TableObject* shifts = DM->TSchedule_Shifts;
    // A row with an empty ShiftName is refused. The shift is deleted at once, without
    // confirmation.
    if (!hasRow(shifts) || shifts->text(s("ShiftName")).isEmpty())
        return services().dialogs->message(s("Please select a shift to delete!"));
    shifts->remove();
    DBGShifts->followCursor();
    showShift();
}

void TitlesTab::BtnCancelShiftsClick() {
    setShiftEditing(false);
    DBGShifts->followCursor();
}

void TitlesTab::BtnExitShiftsClick() {
    setShiftEditing(false);
    GBShifts->hide();
    // Drops the filter, so the shift table is no longer limited to one title.
    DM->TSchedule_Shifts->setFiltered(false);
    for (QWidget* w : {static_cast<QWidget*>(DBGTitles), static_cast<QWidget*>(BtnAddTitle),
                       static_cast<QWidget*>(BtnEditTitle), static_cast<QWidget*>(BtnCancelTitle),
                       static_cast<QWidget*>(BtnDeleteColor)})
        w->setEnabled(true);
    // Delete and Schedule Shifts follow the title editor, as showTitleEditor sets them.
    BtnDeleteTitle->setEnabled(!titleEditing_);
    BtnScheduleShifts->setEnabled(!titleEditing_);
    shiftTitle_.clear();
    shiftDepartment_.clear();
    updateBusy();
    DBGTitles->followCursor();
}

}  // namespace tavolin
