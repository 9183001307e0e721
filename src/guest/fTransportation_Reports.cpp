/*
 * Builds the dialog that previews a report of transportation bookings whose DateBooked falls
 * between two dates, made either by one chosen user or by all users. start resets the form to
 * today with no user. BtnSelectClick shows a grid of users, and a click or an activated row copies
 * the user's record number into userId_ and their login name into EUser. Ticking All Users clears
 * that choice and locks user selection. BtnPrintClick checks the inputs, builds a filtered and
 * ordered booking table, and hands it to the report engine. users_ is created on first use and is
 * closed each time the dialog hides.
 */
#include "guest/fTransportation_Reports.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Each picker gets its object name, a month/day/year display and a popup calendar.
QDateEdit* datePicker(const char* name) {
    auto* d = named(new QDateEdit, name);
    d->setDisplayFormat(s("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
}  // namespace

Tf_Transportation_Reports::Tf_Transportation_Reports() {
    setObjectName(s("f_Transportation_Reports"));
    setWindowTitle(s("Reports"));
    DTPFrom = datePicker("DTPFrom");
    DTPTo = datePicker("DTPTo");
    EUser = named(new QLineEdit, "EUser");
    EUser->setReadOnly(true);
    BtnSelect = named(new QPushButton(s("Select")), "BtnSelect");
    DBGUsers = named(new DbGrid, "DBGUsers");
    DBGUsers->setMinimumHeight(140);
    DBGUsers->hide();
    CBAllUsers = named(new QCheckBox(s("All Users")), "CBAllUsers");
    BtnPrint = named(new QPushButton(s("Print")), "BtnPrint");
    BtnCancel = named(new QPushButton(s("Cancel")), "BtnCancel");
    auto* form = new QFormLayout;
    form->addRow(s("From: "), DTPFrom);
    form->addRow(s("To:"), DTPTo);
    auto* user = new QHBoxLayout;
    user->addWidget(EUser);
    user->addWidget(BtnSelect);
    form->addRow(s("User:"), user);
    form->addRow(QString(), DBGUsers);
    form->addRow(QString(), CBAllUsers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(BtnSelect, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation_Reports::BtnSelectClick));
    connect(DBGUsers, &QTableView::clicked, this, &Tf_Transportation_Reports::DBGUsersClick);
    // A plain click and the grid's rowActivated signal both lead to the same choice, so either way
    // of picking a row selects the user.
    connect(DBGUsers, &DbGrid::rowActivated, this, &Tf_Transportation_Reports::DBGUsersClick);
    connect(CBAllUsers, &QCheckBox::clicked, this, &Tf_Transportation_Reports::CBAllUsersClick);
    connect(BtnPrint, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation_Reports::BtnPrintClick));
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(440, 300);
}

// Resets the dialog to a one-day range of today with no user chosen. Calling CBAllUsersClick after
// unticking re-enables EUser and BtnSelect, which stay disabled if All Users was ticked the last
// time.
void Tf_Transportation_Reports::start(const QDate& today) {
    DTPFrom->setDate(today);
    DTPTo->setDate(today);
    EUser->clear();
    userId_.clear();
    CBAllUsers->setChecked(false);
    CBAllUsersClick();
    DBGUsers->hide();
}

// users_ is created on the first press, with the dialog as parent. Later presses reopen and
// refresh it, because hideEvent closes it. The grid is bound only once, while it has no model.
// Each press toggles the grid, so a second press hides it again.
void Tf_Transportation_Reports::BtnSelectClick() {
    if (!users_) {
        users_ = new TableObject(s("QTransportationUsers"), s("TUser_Info"), DM->TavolinConnection, this);
        users_->setOrder({Order::asc(s("UserIDName"))});
    }
    users_->open();
    users_->refresh();
    if (!DBGUsers->tableModel())
        DBGUsers->setTable(users_, {{s("UserIDName"), s("User ID")},
                                    {s("UserName"), s("Name")},
                                    {s("UserLastName"), s("Last Name")}});
    DBGUsers->setVisible(!DBGUsers->isVisible());
    if (DBGUsers->isVisible())
        DBGUsers->setFocus();
}

void Tf_Transportation_Reports::DBGUsersClick() {
    // If the user table is closed or empty, the previous choice stays as it was and the grid still
    // hides.
    if (users_ && users_->active() && !users_->isEmpty()) {
        userId_ = users_->text(s("ID"));
        EUser->setText(users_->text(s("UserIDName")));
    }
    DBGUsers->hide();
}

void Tf_Transportation_Reports::CBAllUsersClick() {
    const bool all = CBAllUsers->isChecked();
    // Ticking clears any chosen user, so a stale userId_ cannot filter the report later. Unticking
    // only re-enables the controls.
    if (all) {
        EUser->clear();
        userId_.clear();
        DBGUsers->hide();
    }
    EUser->setEnabled(!all);
    BtnSelect->setEnabled(!all);
}

void Tf_Transportation_Reports::BtnPrintClick() {
    // Equal dates are accepted and give a single day. The Ge/Le comparisons include both ends, so
    // 03/01 to 03/03 covers three days.
    if (DTPFrom->date() > DTPTo->date()) {
        services().dialogs->message(s("The FROM date cannot be later than the TO date!"));
        DTPFrom->setFocus();
        return;
    }
    if (!CBAllUsers->isChecked() && userId_.isEmpty()) {
        services().dialogs->message(s("Please select a USER or tick \"All Users\"!"));
        BtnSelect->setFocus();
        return;
    }
    TableObject bookings(s("QTransportationReport"), s("TTransportation"), DM->HotelConnection);
    Filter range = Filter::dateCompare(s("DateBooked"), Filter::Op::Ge, dateText(DTPFrom->date())) &&
                   Filter::dateCompare(s("DateBooked"), Filter::Op::Le, dateText(DTPTo->date()));
    if (!CBAllUsers->isChecked())
        range = range && Filter::eq(s("UserID"), userId_);
    bookings.filterBy(range);
    // Bookings are ordered by date, with ID breaking ties within a day.
    bookings.setOrder({Order::date(s("DateBooked")), Order::number(s("ID"))});
    bookings.open();
    std::unique_ptr<ReportEngine> report = services().reports();
    report->addDataset(s("Bookings"), &bookings);
    report->setValue(s("DateFrom"), dateText(DTPFrom->date()));
    report->setValue(s("DateTo"), dateText(DTPTo->date()));
    report->setValue(s("User"), CBAllUsers->isChecked() ? s("All Users") : EUser->text());
    report->setValue(s("Count"), QString::number(bookings.recordCount()));
    report->loadFromFile(s("TransportationActivity.fr3"));
    report->showPreview();
    // The dataset is removed before the local bookings table goes out of scope at the end of the
    // method.
    report->removeDataset(s("Bookings"));
}

// The user table is closed on every hide, so the next Select press reopens and refreshes it.
void Tf_Transportation_Reports::hideEvent(QHideEvent* event) {
    if (users_)
        users_->close();
    GuestDialog::hideEvent(event);
}

}  // namespace tavolin
