/*
 * A top-level window that lists the SOPs of the shared TSOP table and shows the current one's
 * details beside the list. Outside an edit, the details follow the list's cursor through
 * showCurrent. Add and Edit switch to edit mode, where they become Save and Cancel and the list is
 * locked. Save writes the fields through the table object, refreshes, and finds the row again by
 * its ID. openSOP builds the window, copies the host's status panels and opens the table; closing
 * the window closes the tables it used and, with WA_DeleteOnClose, deletes it.
 */
#include "schedule/fSOP.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "schedule/ScheduleForm.h"
#include "reports/ReportEngine.h"
#include "schedule/SOPParts.h"

namespace tavolin {

namespace {
using scheduleform::message;
using scheduleform::named;
using scheduleform::s;

QPushButton* button(const char* name, const char* caption) {
    return scheduleform::button(name, caption, QSize(100, 30));
}

// The columns showCurrent copies from the current row into showRow.
const char* const TextColumns[] = {"SOPName", "Objective", "Standard", "Procedure", "EffectiveDate", "Department",
                                   "AllDepartments", "AddedUserID", "AddedUserIDName", "AddedDate", "AddedTime"};
}  // namespace

Tf_SOP::Tf_SOP() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_SOP"));
    setWindowTitle(s("SOP - Standard Operating Procedures"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The window deletes itself on close, which openSOP relies on when opening fails.
    setAttribute(Qt::WA_DeleteOnClose);

    GBSOP = named(new QGroupBox(s("SOP's ")), "GBSOP");
    DBGSOP = named(new DbGrid, "DBGSOP");
    DBGSOP->setTable(DM->TSOP, {{s("ID"), s("SOP ID"), 60, Qt::AlignRight | Qt::AlignVCenter},
                                {s("SOPName"), s("SOP Name"), 260}});
    (new QVBoxLayout(GBSOP))->addWidget(DBGSOP);
    GBSOP->setMinimumWidth(360);

    GBNewSOP = named(new QGroupBox, "GBNewSOP");
    LSOPTitle = named(new QLabel, "LSOPTitle");
    LSOPTitle->setStyleSheet(s("font-size: 17px; font-weight: 600; color: #1f3b63;"));
    auto label = [](const char* name) { return named(new QLabel, name); };
    DBTAddedUserID = label("DBTAddedUserID");
    DBTAddedUserIDName = label("DBTAddedUserIDName");
    DBTAddedDate = label("DBTAddedDate");
    DBTAddedTime = label("DBTAddedTime");
    DBTEffectiveDate = label("DBTEffectiveDate");
    DBTSOPName = label("DBTSOPName");
    DTPEffectiveDate = named(new QDateEdit, "DTPEffectiveDate");
    DTPEffectiveDate->setCalendarPopup(true);
    DTPEffectiveDate->setDisplayFormat(s("MM/dd/yyyy"));
    DBESOPName = named(new QLineEdit, "DBESOPName");
    DBEDepartment = named(new QLineEdit, "DBEDepartment");
    DBEDepartment->setReadOnly(true);
    DBEDepartment->setMinimumWidth(220);
    Button1 = named(new QPushButton(s("...")), "Button1");
    Button1->setAutoDefault(false);
    Button1->setMaximumWidth(36);
    DBCBAllDepartments = named(new QCheckBox(s("Available to all departments")), "DBCBAllDepartments");
    DBGDepartments = named(new DbGrid, "DBGDepartments");
    DBGDepartments->setSortOnHeadingClick(false);
    DBGDepartments->setFixedHeight(155);
    DBGDepartments->hide();

    auto* details = new QGroupBox(s("Details: "));
    auto* form = new QFormLayout(details);
    auto pair = [](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        if (c)
            row->addWidget(c);
        row->addStretch();
        return row;
    };
    form->addRow(s("Created By:"), pair(DBTAddedUserID, DBTAddedUserIDName));
    form->addRow(s("Date / Time:"), pair(DBTAddedDate, DBTAddedTime));
    form->addRow(s("Effective Date:"), pair(DBTEffectiveDate, DTPEffectiveDate));
    auto* name = new QHBoxLayout;
    name->addWidget(DBTSOPName);
    name->addWidget(DBESOPName, 1);
    form->addRow(s("SOP Name:"), name);
    auto* department = new QHBoxLayout;
    department->addWidget(DBEDepartment, 1);
    department->addWidget(Button1);
    department->addWidget(DBCBAllDepartments);
    form->addRow(s("Department:"), department);
    form->addRow(QString(), DBGDepartments);

    auto memo = [](const char* objectName) {
        auto* m = named(new QPlainTextEdit, objectName);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        tabMovesOn(m);
        return m;
    };
    DBMObjective = memo("DBMObjective");
    DBMStandard = memo("DBMStandard");
    DBMProcedure = memo("DBMProcedure");
    auto* right = new QVBoxLayout(GBNewSOP);
    right->addWidget(LSOPTitle);
    right->addWidget(details);
    right->addWidget(new QLabel(s("Objective:   ")));
    right->addWidget(DBMObjective, 1);
    right->addWidget(new QLabel(s("Standard:   ")));
    right->addWidget(DBMStandard, 1);
    right->addWidget(new QLabel(s("Procedure:   ")));
    right->addWidget(DBMProcedure, 2);
    // Locked outside an edit, yet the SOP is what staff come to read: its texts keep the colours of
    // text that can be typed in, not the grey of a disabled box.
    QList<QWidget*> readable = GBNewSOP->findChildren<QWidget*>();
    readable << GBNewSOP;
    for (QWidget* w : std::as_const(readable)) {
        QPalette p = w->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::Base})
            p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
        w->setPalette(p);
    }

    BtnAdd = button("BtnAdd", "Add");
    BtnEdit = button("BtnEdit", "Edit");
    BtnDelete = button("BtnDelete", "Delete");
    BtnExit = button("BtnExit", "Exit");
    BtnPrint = button("BtnPrint", "Print");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnExit);

    // Seven panels: panel 0 is a caption, and panels 1 and 2 supply the creator's ID and name when
    // an SOP is added.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* body = new QHBoxLayout;
    body->addWidget(GBSOP, 3);
    body->addWidget(GBNewSOP, 7);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // Any cursor move or table change refreshes the details; showCurrent ignores these while an
    // edit is under way.
    connect(DBGSOP->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(DM->TSOP, &TableObject::rowsChanged, this, [this] { showCurrent(); });
    connect(DM->TSOP, &TableObject::rowChanged, this, [this] { showCurrent(); });
    // Every command except Exit runs through runCommand.
    connect(BtnAdd, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddClick(); }); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { runCommand([this] { BtnEditClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runCommand([this] { Button1Click(); }); });
    connect(DBGDepartments, &QTableView::clicked, this, [this] { runCommand([this] { departmentChosen(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &Tf_SOP::BtnExitClick);
    // Sets the initial button texts and hides the department grid.
    setEditMode(false);
    // Fits a laptop's screen; the memos take what more there is.
    resize(1270, 700);
}

Tf_SOP::~Tf_SOP() {
    // The grids are detached before their widgets go, so neither keeps showing the shared table
    // objects.
    DBGSOP->setModel(nullptr);
    DBGDepartments->setModel(nullptr);
}

void Tf_SOP::open() {
    TableObject* sops = DM->TSOP;
    // Close and unfilter first, so a filter left on the shared table does not narrow the list.
    sops->close();
    sops->setFiltered(false);
    // Ordered once open, so the list learns of its rows.
    sops->open();
    sops->setOrder({Order::asc(s("ID"))});
    sops->first();
    DBGSOP->followCursor();
    showCurrent();
}

// Returns 0 when the table is closed or empty or no row is current; callers treat 0 as "no SOP".
qint64 Tf_SOP::currentId() const {
    TableObject* sops = DM->TSOP;
    if (!sops->active() || sops->isEmpty() || sops->recNo() < 0)
        return 0;
    return sops->integer(s("ID"));
}

void Tf_SOP::setEditMode(bool on) {
    // The list is disabled during an edit so its cursor cannot move under the fields being typed.
    GBSOP->setEnabled(!on);
    GBNewSOP->setEnabled(on);
    DBESOPName->setVisible(on);
    DTPEffectiveDate->setVisible(on);
    DBTSOPName->setVisible(!on);
    DBTEffectiveDate->setVisible(!on);
    BtnAdd->setText(on ? s("Save") : s("Add"));
    BtnEdit->setText(on ? s("Cancel") : s("Edit"));
    for (QPushButton* b : {BtnDelete, BtnPrint, BtnExit}) b->setEnabled(!on);
    // Leaving edit mode also hides and closes the department list.
    if (!on)
        hideDepartments();
}

// A column missing from the map gives an empty text, so an empty map blanks every field.
// AllDepartments is stored as the text True or False.
void Tf_SOP::showRow(const QVariantMap& row) {
    const auto text = [&](const char* column) { return row.value(s(column)).toString(); };
    LSOPTitle->setText(text("SOPName"));
    DBTSOPName->setText(text("SOPName"));
    DBESOPName->setText(text("SOPName"));
    DBTAddedUserID->setText(text("AddedUserID"));
    DBTAddedUserIDName->setText(text("AddedUserIDName"));
    DBTAddedDate->setText(text("AddedDate"));
    DBTAddedTime->setText(text("AddedTime"));
    DBTEffectiveDate->setText(text("EffectiveDate"));
    DBEDepartment->setText(text("Department"));
    DBCBAllDepartments->setChecked(text("AllDepartments") == QLatin1String("True"));
    DBMObjective->setPlainText(text("Objective"));
    DBMStandard->setPlainText(text("Standard"));
    DBMProcedure->setPlainText(text("Procedure"));
}

void Tf_SOP::showCurrent() {
    // Keeps typed fields from being overwritten by table signals during an edit.
    if (editing())
        return;
    QVariantMap row;
    if (currentId())
        for (const char* c : TextColumns) row.insert(s(c), DM->TSOP->text(s(c)));
    showRow(row);
}

void Tf_SOP::BtnAddClick() {
    // In edit mode this button is Save.
    if (editing()) {
        save();
        return;
    }
    // editedId_ 0 marks a new row for save.
    editedId_ = 0;
    const QDateTime now = services().clock->now();
    // The creator and the moment of creation, written once with the new row.
    stamp_ = {{s("AddedUserID"), SBStatus->panel(1)},
              {s("AddedUserIDName"), SBStatus->panel(2)},
              {s("AddedDate"), dateText(now.date())},
              {s("AddedTime"), timeText(now.time())}};
    // The stamp holds only the creator columns, so showing it blanks the name, department and
    // texts.
    showRow(stamp_);
    DTPEffectiveDate->setDate(now.date());
    setEditMode(true);
    DBESOPName->setFocus();
}

void Tf_SOP::BtnEditClick() {
    if (editing()) {
        // Cancel: nothing was written, the details show the stored SOP again.
        editedId_ = 0;
        setEditMode(false);
        showCurrent();
        return;
    }
    const qint64 id = currentId();
    if (!id) {
        message("Please select an SOP to edit!");
        return;
    }
    editedId_ = id;
    // Old rows whose stored text holds no date open on today rather than an invalid date.
    DTPEffectiveDate->setDate(effectiveDateShown(DM->TSOP->text(s("EffectiveDate")), services().clock->today()));
    setEditMode(true);
    DBESOPName->setFocus();
}

bool Tf_SOP::checkEntry() {
    // Checked in this order; the first empty field is reported and focused. Text of only
    // whitespace counts as empty.
    const struct {
        QWidget* field;
        const char* refusal;
        bool empty;
    } checks[] = {
        {DBESOPName, "Enter an SOP Name!", DBESOPName->text().trimmed().isEmpty()},
        {DBMObjective, "Enter an OBJECTIVE", DBMObjective->toPlainText().trimmed().isEmpty()},
        {DBMStandard, "Enter the Standard Procedure description", DBMStandard->toPlainText().trimmed().isEmpty()},
        {DBMProcedure, "Enter the Standard Operation Procedure - SOP!", DBMProcedure->toPlainText().trimmed().isEmpty()},
    };
    for (const auto& c : checks) {
        if (!c.empty)
            continue;
        message(c.refusal);
        c.field->setFocus();
        return false;
    }
    return true;
}

void Tf_SOP::save() {
    if (!checkEntry())
        return;
    TableObject* sops = DM->TSOP;
    // A nonzero editedId_ means an existing row; it is located again by key because the cursor may
    // have moved since Edit.
    if (editedId_) {
        // The row chosen at Edit, found again by its key.
        if (!sops->locate(s("ID"), editedId_)) {
            message("This SOP was deleted meanwhile!");
            editedId_ = 0;
            setEditMode(false);
            showCurrent();
            return;
        }
        sops->edit();
    } else {
        sops->insert();
        // The creator stamp is written only for a new row.
        for (auto it = stamp_.cbegin(); it != stamp_.cend(); ++it) sops->set(it.key(), it.value());
    }
    sops->set(s("SOPName"), DBESOPName->text());
    sops->set(s("Objective"), DBMObjective->toPlainText());
    sops->set(s("Standard"), DBMStandard->toPlainText());
    sops->set(s("Procedure"), DBMProcedure->toPlainText());
    sops->set(s("EffectiveDate"), dateText(DTPEffectiveDate->date()));
    sops->set(s("Department"), DBEDepartment->text());
    sops->set(s("AllDepartments"), DBCBAllDepartments->isChecked() ? s("True") : s("False"));
    sops->post();
    // The ID is read from the posted row, which for an insert is the new row's key.
    const qint64 id = sops->integer(s("ID"));
    editedId_ = 0;
    setEditMode(false);
    // After refresh, the cursor is put back on the saved row and the list follows it.
    sops->refresh();
    sops->locate(s("ID"), id);
    DBGSOP->followCursor();
    showCurrent();
}

void Tf_SOP::Button1Click() {
    // The department list opens only during an edit, and a second click hides it.
    if (!editing())
        return;
    if (DBGDepartments->isVisible()) {
        hideDepartments();
        return;
    }
    TableObject* departments = DM->TDepartments;
    departments->open();
    departments->setOrder({Order::asc(s("DepartmentName"))});
    departments->setFiltered(false);
    if (departments->isEmpty()) {
        // An empty table is closed again, so nothing stays open for a list that is not shown.
        departments->close();
        message("There are no departments available");
        return;
    }
    // Columns are set up once, on the first opening.
    if (!DBGDepartments->tableModel())
        DBGDepartments->setTable(departments, {{s("DepartmentName"), s("Department"), 240}});
    DBGDepartments->show();
}

void Tf_SOP::departmentChosen() {
    TableObject* departments = DM->TDepartments;
    // Ignores a click when the department table is closed or has no rows.
    if (!departments->active() || departments->isEmpty())
        return;
    DBEDepartment->setText(departments->text(s("DepartmentName")));
    // One department chosen: no longer for all of them.
    DBCBAllDepartments->setChecked(false);
    hideDepartments();
}

void Tf_SOP::hideDepartments() {
    DBGDepartments->hide();
    // DM is checked because this also runs from closeEvent.
    if (DM)
        DM->TDepartments->close();
}

void Tf_SOP::BtnDeleteClick() {
    const qint64 id = currentId();
    if (!id) {
        message("Please select an SOP to delete!");
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this SOP!")))
        return;
    TableObject* sops = DM->TSOP;
    // The row is deleted only if it is found again after the confirmation.
    if (sops->locate(s("ID"), id))
        sops->remove();
    DBGSOP->followCursor();
    showCurrent();
}

void Tf_SOP::BtnPrintClick() {
    const qint64 id = currentId();
    TableObject* sops = DM->TSOP;
    try {
        // The report takes the table's current rows, so the table is narrowed to the one ID first.
        // With ID 0 or no match, a message is shown instead.
        sops->filterBy(Filter::eq(s("ID"), id));
        sops->first();
        if (!id || sops->isEmpty())
            message("Select an SOP to print!");
        else
            printSOP(sops);
    } catch (...) {
        // The list shows every SOP again however the print ended; the failed command reads it anew.
        const QSignalBlocker quiet(sops);
        // Signals are blocked while the filter is lifted on the error path, then the exception
        // goes on to runCommand.
        sops->setFiltered(false);
        throw;
    }
    sops->setFiltered(false);
    // The cursor returns to the printed SOP and the list follows it.
    if (id)
        sops->locate(s("ID"), id);
    DBGSOP->followCursor();
    showCurrent();
}

void Tf_SOP::BtnExitClick() {
    close();
}

void Tf_SOP::closeEvent(QCloseEvent* event) {
    // A pending entry lives in the fields only: closing discards it.
    if (DM) {
        // Both tables the window used are closed, and TSOP's filter is reset for its next user.
        hideDepartments();
        DM->TSOP->close();
        DM->TSOP->setFiltered(false);
    }
    QWidget::closeEvent(event);
}

Tf_SOP* openSOP(ModuleHost& host) {
    // Without the data module, no window is made.
    if (!DM)
        return nullptr;
    auto* window = new Tf_SOP();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    openOver(window, host.hostWindow());
    window->show();
    // The host window is hidden while this one is open.
    host.standAside(window, ModuleHost::Aside::Hidden);
    // If opening the table fails, the window is closed, which deletes it, and the caller gets
    // nullptr.
    if (!runCommand([window] { window->open(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
