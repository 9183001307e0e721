/*
 * Keeps one associate's weekly schedule preferences in step between a `TUser_Schedule` row and
 * this window. `showFor` finds or creates that row by user ID, remembers its ID, fills the seven
 * weekday edits and the comments from it, and fills the department box from `TUser_Info`.
 * `BtnSaveClick` writes back to the same row, or to a new one if it has gone. It then stores the
 * department on `TUser_Info` and closes the window. `openSchedulePreferences` runs `showFor`
 * before anything is shown, so a window whose loading failed never appears.
 */
#include "schedule/fUser_Schedule_Preferences.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "forms/FormText.h"
#include "platform/Services.h"
#include "schedule/ScheduleParts.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The weekday columns, Monday first, with the captions the window shows them by.
const std::pair<const char*, const char*> Weekdays[] = {
    {"UserScheduleMonday", "Monday"},      {"UserScheduleTuesday", "Tuesday"},
    {"UserScheduleWednesday", "Wednesdays"}, {"UserScheduleThursday", "Thursdays"},
    {"UserScheduleFriday", "Fridays"},     {"UserScheduleSaturday", "Saturdays"},
    {"UserScheduleSunday", "Sundays"}};
}  // namespace

Tf_User_Schedule_Preferences::Tf_User_Schedule_Preferences() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_User_Schedule_Preferences"));
    setWindowTitle(s("Schedule Preferences"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* form = new QFormLayout;
    for (const auto& [column, caption] : Weekdays) {
        auto* edit = new QLineEdit;
        // The column name minus its 12-character prefix names the edit: "UserScheduleMonday"
        // becomes "Monday", so the edit is "EMonday".
        edit->setObjectName(s("E") + s(column).mid(int(qstrlen("UserSchedule"))));
        edit->setMaxLength(40);
        // `EDays` is filled in the order of `Weekdays`, so index d of one matches index d of the
        // other in `showFor` and `BtnSaveClick`.
        EDays << edit;
        form->addRow(s(caption), edit);
    }
    CBScheduleDepartment = new QComboBox;
    CBScheduleDepartment->setObjectName(s("CBScheduleDepartment"));
    form->addRow(s("Schedule Associate Department"), CBScheduleDepartment);
    MComments = new QPlainTextEdit;
    MComments->setObjectName(s("MComments"));
    MComments->setMaximumHeight(90);
    form->addRow(s("Comments:"), MComments);

    BtnSave = new QPushButton(s("Save"));
    BtnSave->setObjectName(s("BtnSave"));
    BtnCancel = new QPushButton(s("Cancel"));
    BtnCancel->setObjectName(s("BtnCancel"));
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    for (QPushButton* b : {BtnSave, BtnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        commands->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(commands);

    connect(BtnSave, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSaveClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &Tf_User_Schedule_Preferences::BtnCancelClick);
    resize(460, 420);
}

void Tf_User_Schedule_Preferences::showFor(const QString& userId, const QString& userIdName) {
    userId_ = userId;
    TableObject* preferences = DM->TUser_Schedule;
    preferences->open();
    preferences->filterBy(Filter::eq(s("UserID"), userId));
    preferences->first();
    if (preferences->isEmpty()) {
        // The row exists before anything is typed, as the schedule looks it up by the user.
        preferences->insert();
        preferences->set(s("UserID"), userId);
        preferences->set(s("UserIDName"), userIdName);
        preferences->post();
    }
    // The row ID is kept so Save writes to this same row even if the filter has moved the table's
    // cursor since.
    rowId_ = preferences->integer(s("ID"));
    for (int d = 0; d < 7; ++d) EDays[d]->setText(preferences->text(s(Weekdays[d].first)));
    MComments->setPlainText(preferences->text(s("UserScheduleReason")));

    TableObject user(s("QPreferencesUser"), DM->TavolinConnection);
    Select who{s("TUser_Info"), Filter::eq(s("ID"), userId.toLongLong()), {}};
    who.columns = QStringList{s("UserScheduleDepartment")};
    user.setQuery(who);
    user.open();
    // Without a `TUser_Info` row the department is empty, and the box shows its blank first item.
    const QString department = user.isEmpty() ? QString() : user.text(s("UserScheduleDepartment"));
    CBScheduleDepartment->clear();
    // The blank first entry lets the associate have no schedule department.
    CBScheduleDepartment->addItem(QString());
    QStringList names = departmentNames();
    // A stored department that is no longer among the known names is still offered, so opening and
    // saving keeps it instead of blanking it.
    if (!department.isEmpty() && !names.contains(department))
        names << department;
    CBScheduleDepartment->addItems(names);
    CBScheduleDepartment->setCurrentIndex(CBScheduleDepartment->findText(department));
}

void Tf_User_Schedule_Preferences::BtnSaveClick() {
    TableObject* preferences = DM->TUser_Schedule;
    preferences->open();
    preferences->filterBy(Filter::eq(s("UserID"), userId_));
    if (!preferences->locate(s("ID"), rowId_)) {
        // Deleted meanwhile (the user himself was): a fresh row takes the typing.
        preferences->insert();
        preferences->set(s("UserID"), userId_);
    } else {
        preferences->edit();
    }
    // Shifts are trimmed, so an edit holding only spaces is stored as empty.
    for (int d = 0; d < 7; ++d) preferences->set(s(Weekdays[d].first), EDays[d]->text().trimmed());
    preferences->set(s("UserScheduleReason"), MComments->toPlainText());
    preferences->post();
    // The department is written whether or not it changed; a blank choice stores an empty text.
    updateRows(*DM->TavolinConnection, s("TUser_Info"), Filter::eq(s("ID"), userId_.toLongLong()),
               {{s("UserScheduleDepartment"), CBScheduleDepartment->currentText()}});
    // Only an open user table is refreshed, so the department shown beside the associate elsewhere
    // reflects the save.
    if (DM->TUser->active())
        DM->TUser->refresh();
    close();
}

void Tf_User_Schedule_Preferences::BtnCancelClick() {
    close();
}

Tf_User_Schedule_Preferences* openSchedulePreferences(QWidget* over, const QString& userId,
                                                      const QString& userIdName) {
    if (!DM || userId.isEmpty())
        return nullptr;
    auto* window = new Tf_User_Schedule_Preferences();
    // If loading fails, the window is deleted without being shown and `over` is never disabled.
    if (!runCommand([window, userId, userIdName] { window->showFor(userId, userIdName); })) {
        delete window;
        return nullptr;
    }
    showOverDisabled(window, over);
    return window;
}

}  // namespace tavolin
