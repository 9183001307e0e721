/*
 * Builds two guest dialogs around the mail table DM->QMail: an add/edit form and a read-only
 * details view. The editor is primed by startNew or startEdit, which set packageId_; adding() is
 * true while that id is empty, so Save either inserts a new row stamped with received date, time,
 * user and STORED status, or finds the row by its id and edits it. Company and location are picked
 * from grids bound to DM->TDeliveryCia and DM->TMailLocation; showPicker opens those tables and
 * hideEvent closes them again. The details dialog keeps a map from column name to label and fills
 * every label from one row.
 */
#include "guest/fMail_Dialogs.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Named date editor with a month/day/year display and a calendar popup, used for both check-in and
// check-out.
QDateEdit* datePicker(const char* name) {
    auto* d = named(new QDateEdit, name);
    d->setDisplayFormat(s("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
}  // namespace

Tf_Mail_NewEdit::Tf_Mail_NewEdit() {
    setObjectName(s("f_Mail_NewEdit"));
    setWindowTitle(s("Add / Edit Mail"));
    EName = named(new QLineEdit, "EName");
    ELastName = named(new QLineEdit, "ELastName");
    ERoom = named(new QLineEdit, "ERoom");
    DTPCheckInAddNew = datePicker("DTPCheckInAddNew");
    DTPCheckOutAddNew = datePicker("DTPCheckOutAddNew");
    ETrackingNum = named(new QLineEdit, "ETrackingNum");
    upperCase(ETrackingNum);
    ECompany = named(new QLineEdit, "ECompany");
    // Read-only, so the user can fill the company only by picking from DBGCompany; startEdit and
    // startNew also set or clear it directly.
    ECompany->setReadOnly(true);
    BtnAddCompany = named(new QPushButton(s("...")), "BtnAddCompany");
    ELocation = named(new QLineEdit, "ELocation");
    // Read-only for the same reason as the company: filled from DBGLocation, from startEdit, or
    // cleared by startNew.
    ELocation->setReadOnly(true);
    BtnAddLocation = named(new QPushButton(s("...")), "BtnAddLocation");
    for (QPushButton* b : {BtnAddCompany, BtnAddLocation}) b->setFixedWidth(32);
    MComments = named(new QPlainTextEdit, "MComments");
    MComments->setTabChangesFocus(true);
    // Four text lines plus 12 pixels of frame and margin; with a line spacing of 16 this gives 76
    // pixels.
    MComments->setFixedHeight(MComments->fontMetrics().lineSpacing() * 4 + 12);
    BtnSave = named(new QPushButton(s("Insert")), "BtnSave");
    BtnExitAddExit = named(new QPushButton(s("Cancel")), "BtnExitAddExit");
    DBGCompany = named(new DbGrid, "DBGCompany");
    DBGLocation = named(new DbGrid, "DBGLocation");
    // Both picker grids start hidden; showPicker toggles them and the cell-click handlers hide
    // them again.
    for (DbGrid* g : {DBGCompany, DBGLocation}) {
        g->setMinimumHeight(120);
        g->hide();
    }

    auto* form = new QFormLayout;
    form->addRow(s("Name:"), EName);
    form->addRow(s("Last Name:"), ELastName);
    form->addRow(s("Room:"), ERoom);
    form->addRow(s("Check-in"), DTPCheckInAddNew);
    form->addRow(s("Check-Out:"), DTPCheckOutAddNew);
    form->addRow(s("Tracking Number:"), ETrackingNum);
    auto* company = new QHBoxLayout;
    company->addWidget(ECompany);
    company->addWidget(BtnAddCompany);
    form->addRow(s("Company"), company);
    form->addRow(QString(), DBGCompany);
    auto* location = new QHBoxLayout;
    location->addWidget(ELocation);
    location->addWidget(BtnAddLocation);
    form->addRow(s("Location"), location);
    form->addRow(QString(), DBGLocation);
    form->addRow(s("Remarks:"), MComments);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExitAddExit);
    buttons->addWidget(BtnSave);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);

    // Focus leaving either date editor is caught in eventFilter, which runs the matching ...Exit
    // handler.
    DTPCheckOutAddNew->installEventFilter(this);
    DTPCheckInAddNew->installEventFilter(this);
    connect(BtnSave, &QPushButton::clicked, this, &Tf_Mail_NewEdit::BtnSaveClick);
    connect(BtnExitAddExit, &QPushButton::clicked, this, &Tf_Mail_NewEdit::BtnExitAddExitClick);
    connect(BtnAddCompany, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Mail_NewEdit::BtnAddCompanyClick));
    connect(BtnAddLocation, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Mail_NewEdit::BtnAddLocationClick));
    // A single click and rowActivated both go to the same handler, so either way the current row
    // is copied and the grid is hidden.
    connect(DBGCompany, &QTableView::clicked, this, &Tf_Mail_NewEdit::DBGCompanyCellClick);
    connect(DBGLocation, &QTableView::clicked, this, &Tf_Mail_NewEdit::DBGLocationCellClick);
    connect(DBGCompany, &DbGrid::rowActivated, this, &Tf_Mail_NewEdit::DBGCompanyCellClick);
    connect(DBGLocation, &DbGrid::rowActivated, this, &Tf_Mail_NewEdit::DBGLocationCellClick);
    resize(460, 420);
}

void Tf_Mail_NewEdit::startNew(const QDate& today) {
    // An empty packageId_ makes adding() true, so the next Save inserts a new row.
    packageId_.clear();
    for (QLineEdit* e : {EName, ELastName, ERoom, ETrackingNum, ECompany, ELocation}) e->clear();
    MComments->clear();
    DTPCheckInAddNew->setDate(today);
    // Check-out defaults to the next day, e.g. a today of 03/14 gives a check-out of 03/15.
    DTPCheckOutAddNew->setDate(today.addDays(1));
    BtnSave->setText(s("Insert"));
    DBGCompany->hide();
    DBGLocation->hide();
}

void Tf_Mail_NewEdit::startEdit(const TableObject& row) {
    // A non-empty id switches Save to locate-and-edit; if the row's ID text were empty, adding()
    // would stay true and Save would insert instead.
    packageId_ = row.text(s("ID"));
    EName->setText(row.text(s("GuestName")));
    ELastName->setText(row.text(s("GuestLastName")));
    ERoom->setText(row.text(s("RoomNumber")));
    ETrackingNum->setText(row.text(s("TrackingNum")));
    ECompany->setText(row.text(s("Company")));
    ELocation->setText(row.text(s("Location")));
    MComments->setPlainText(row.text(s("Comments")));
    const QDate today = services().clock->today();
    // Dates that don't parse fall back: check-in to today, and check-out to whatever check-in
    // ended up as, so a fallback never produces a check-out before check-in.
    const QDate in = parseDateText(row.text(s("CheckInDate")));
    const QDate out = parseDateText(row.text(s("CheckOutDate")));
    DTPCheckInAddNew->setDate(in.isValid() ? in : today);
    DTPCheckOutAddNew->setDate(out.isValid() ? out : DTPCheckInAddNew->date());
    BtnSave->setText(s("Save"));
    DBGCompany->hide();
    DBGLocation->hide();
}

bool Tf_Mail_NewEdit::eventFilter(QObject* watched, QEvent* event) {
    // Only FocusOut on the two date editors is acted on; every event is still passed to the base
    // class, so nothing is swallowed here.
    if (event->type() == QEvent::FocusOut && watched == DTPCheckOutAddNew)
        DTPCheckOutAddNewExit();
    else if (event->type() == QEvent::FocusOut && watched == DTPCheckInAddNew)
        DTPCheckInAddNewExit();
    return GuestDialog::eventFilter(watched, event);
}

void Tf_Mail_NewEdit::DTPCheckInAddNewExit() {
    // Restores the default palette on the check-in editor; it makes no date check of its own.
    DTPCheckInAddNew->setPalette(QPalette());
}

void Tf_Mail_NewEdit::DTPCheckOutAddNewExit() {
    DTPCheckOutAddNew->setPalette(QPalette());
    // A check-in after check-out pulls check-out up to match and returns focus to it, e.g. in
    // 03/20 and out 03/18 makes out 03/20.
    if (DTPCheckInAddNew->date() > DTPCheckOutAddNew->date()) {
        DTPCheckOutAddNew->setDate(DTPCheckInAddNew->date());
        DTPCheckOutAddNew->setFocus();
    }
}

void Tf_Mail_NewEdit::BtnSaveClick() {
    // A check-out before the check-in is never stored, whichever field was left last.
    if (DTPCheckInAddNew->date() > DTPCheckOutAddNew->date()) {
        // Clamps check-out and refocuses it, then returns without saving, so the user sees the
        // corrected date and must press Save again.
        DTPCheckOutAddNewExit();
        return;
    }
    // Without a tracking number a package could never be delivered, returned or copied.
    const struct {
        QWidget* field;
        bool empty;
        const char* message;
    } required[] = {
        {ELastName, ELastName->text().trimmed().isEmpty(), "Please enter the guest's LAST NAME!"},
        {ERoom, ERoom->text().trimmed().isEmpty(), "Please enter the ROOM number!"},
        {ETrackingNum, ETrackingNum->text().trimmed().isEmpty(), "Please enter the TRACKING NUMBER!"},
    };
    // Checked in order last name, room, tracking number; the first empty one (after trimming) gets
    // a warning and focus. The first name is not required.
    for (const auto& r : required) {
        if (r.empty) {
            services().dialogs->message(s(r.message), Dialogs::Icon::Warning);
            r.field->setFocus();
            return;
        }
    }
    // The dialog closes and saved() is emitted only when runCommand reports that Save finished;
    // otherwise the entered values stay on screen.
    if (runCommand([this] { Save(); })) {
        close();
        Q_EMIT saved();
    }
}

void Tf_Mail_NewEdit::Save() {
    TableObject* mail = DM->QMail;
    const QDateTime now = services().clock->now();
    // Received date, time, user and STORED status are written only on insert, so editing a package
    // never changes when or by whom it was received.
    if (adding()) {
        mail->insert();
        mail->set(s("ReceivedDate"), dateText(now.date()));
        mail->set(s("ReceivedTime"), timeText(now.time()));
        mail->set(s("ReceivedBy"), statusPanel(2));
        mail->set(s("ReceivedByID"), statusPanel(1));
        mail->set(s("MailStatus"), s("STORED"));
    } else {
        // The row is found again by its stored id; if it is gone, DbError is thrown before edit(),
        // so no field is changed.
        if (!mail->locate(s("ID"), packageId_.toLongLong()))
            throw DbError(s("The package is no longer in the list."));
        mail->edit();
    }
    // Typed text fields are trimmed before storing; company, location and comments are stored
    // exactly as shown.
    mail->set(s("GuestName"), EName->text().trimmed());
    mail->set(s("GuestLastName"), ELastName->text().trimmed());
    mail->set(s("RoomNumber"), ERoom->text().trimmed());
    mail->set(s("CheckInDate"), dateText(DTPCheckInAddNew->date()));
    mail->set(s("CheckOutDate"), dateText(DTPCheckOutAddNew->date()));
    mail->set(s("TrackingNum"), ETrackingNum->text().trimmed());
    mail->set(s("Company"), ECompany->text());
    mail->set(s("Location"), ELocation->text());
    mail->set(s("Comments"), MComments->toPlainText());
    // post() writes the inserted or edited row in one step after all fields are set.
    mail->post();
}

void Tf_Mail_NewEdit::BtnExitAddExitClick() {
    close();
}

void Tf_Mail_NewEdit::hideEvent(QHideEvent* event) {
    // Closes both picker tables whenever the dialog hides; the DM and null checks let this run
    // even without a data module.
    for (TableObject* t : {DM ? DM->TDeliveryCia : nullptr, DM ? DM->TMailLocation : nullptr})
        if (t)
            t->close();
    GuestDialog::hideEvent(event);
}

void Tf_Mail_NewEdit::showPicker(DbGrid* grid, TableObject* table, const QString& field,
                                 const QString& heading) {
    // Opens the table and clears its filter each time; the grid is bound on first use with a
    // 40-wide ID column and a 220-wide name column, and later uses just refresh the data.
    table->open();
    table->setFiltered(false);
    if (!grid->tableModel())
        grid->setTable(table, {{s("ID"), s("ID"), 40}, {field, heading, 220}});
    else
        table->refresh();
    // Toggles the grid, so a second click on the "..." button hides the list without choosing
    // anything.
    grid->setVisible(!grid->isVisible());
    if (grid->isVisible())
        grid->setFocus();
}

void Tf_Mail_NewEdit::BtnAddCompanyClick() {
    showPicker(DBGCompany, DM->TDeliveryCia, s("CiaName"), s("Company"));
}

void Tf_Mail_NewEdit::BtnAddLocationClick() {
    showPicker(DBGLocation, DM->TMailLocation, s("LocName"), s("Location"));
}

void Tf_Mail_NewEdit::DBGCompanyCellClick() {
    // The current company name is copied only when the table is open and has rows; the grid is
    // hidden in every case.
    if (DM->TDeliveryCia->active() && !DM->TDeliveryCia->isEmpty())
        ECompany->setText(DM->TDeliveryCia->text(s("CiaName")));
    DBGCompany->hide();
}

void Tf_Mail_NewEdit::DBGLocationCellClick() {
    // Same as the company picker: copy the location name only from an open, non-empty table, then
    // hide the grid.
    if (DM->TMailLocation->active() && !DM->TMailLocation->isEmpty())
        ELocation->setText(DM->TMailLocation->text(s("LocName")));
    DBGLocation->hide();
}

Tf_Mail_Details::Tf_Mail_Details() {
    setObjectName(s("f_Mail_Details"));
    setWindowTitle(s("Mail Details"));
    // Each label made here is registered in fields_ under its column name and named "L" plus that
    // column, so showRow can fill it.
    auto label = [this](const char* column) {
        auto* l = new QLabel;
        l->setObjectName(s("L") + s(column));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fields_.insert(s(column), l);
        return l;
    };
    auto* form = new QFormLayout;
    form->addRow(s("Package ID:"), label("ID"));
    QLabel* tracking = label("TrackingNum");
    tracking->setStyleSheet(s("color: rgb(255,0,0); font-weight: 600;"));
    form->addRow(s("Tracking Number:"), tracking);
    form->addRow(s("Status:"), label("MailStatus"));
    auto* name = new QHBoxLayout;
    name->addWidget(label("GuestName"));
    name->addWidget(label("GuestLastName"));
    name->addStretch();
    form->addRow(s("Guest Name:"), name);
    form->addRow(s("Room:"), label("RoomNumber"));
    form->addRow(s("Check-In:"), label("CheckInDate"));
    form->addRow(s("Check-Out:"), label("CheckOutDate"));
    form->addRow(s("Location:"), label("Location"));
    QLabel* remarks = label("Comments");
    remarks->setWordWrap(true);
    form->addRow(s("Remarks"), remarks);

    auto* events = new QGridLayout;
    events->addWidget(new QLabel(s("Date:")), 0, 1);
    events->addWidget(new QLabel(s("Time:")), 0, 2);
    // The user heading spans columns 3 and 4, over the ByID and By labels of each event row.
    events->addWidget(new QLabel(s("User:")), 0, 3, 1, 2);
    const struct {
        const char* caption;
        const char* prefix;
        const char* colour;
    } rows[] = {{"Received:", "Received", ""},
                {"Picked-Up:", "Delivered", "color: rgb(0,128,0);"},
                {"Returned:", "Returned", "color: rgb(255,0,0);"}};
    int r = 1;
    // Each event row gets its caption in column 0 and labels for prefix+Date, Time, ByID and By in
    // columns 1 to 4; e.g. the "Delivered" row is grid row 2 with DeliveredDate in column 1 and
    // DeliveredBy in column 4.
    for (const auto& e : rows) {
        auto* caption = new QLabel(s(e.caption));
        caption->setStyleSheet(s(e.colour));
        events->addWidget(caption, r, 0);
        const QString p = s(e.prefix);
        int c = 1;
        for (const QString& column : {p + s("Date"), p + s("Time"), p + s("ByID"), p + s("By")}) {
            auto* l = new QLabel;
            l->setObjectName(s("L") + column);
            fields_.insert(column, l);
            events->addWidget(l, r, c++);
        }
        ++r;
    }
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(events);
    root->addLayout(buttons);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(440, 380);
}

void Tf_Mail_Details::showRow(const TableObject& row) {
    // Every registered label, including the event labels, is set to the row's text for its column.
    for (auto it = fields_.begin(); it != fields_.end(); ++it) it.value()->setText(row.text(it.key()));
}

QLabel* Tf_Mail_Details::field(const QString& column) const {
    // Returns a null pointer for a column that has no label.
    return fields_.value(column);
}

}  // namespace tavolin
