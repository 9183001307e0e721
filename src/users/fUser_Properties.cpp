/*
 * Lists the properties of TLicenses in a grid and adds the selected one, or every listed one, to a
 * list. The window title set by the opener picks the target. With the profile caption, one
 * TUser_Properties row is written for the user given to setProfileUser. With the notification
 * caption, TRealRevenue_Notifications_Properties rows are written for the user given to
 * setNotificationUser. TLicenses is shared through DM: it is narrowed to three columns while the
 * picker is open, and closeEvent closes it and restores the full query before emitting closed.
 */
#include "users/fUser_Properties.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "forms/WindowPlaces.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The list reads what it shows (and what a notification row takes), never the pictures.
Select shownLicences(const Filter& where = {}) {
    // Only the three columns that the grid and notificationRow read are requested. listOnly keeps
    // this narrowing when it replaces the filter.
    Select shown{s("TLicenses"), where, {}};
    shown.columns = QStringList{s("HotelID"), s("HotelName"), s("ManagementCompanyName")};
    return shown;
}
}  // namespace

// BtnAddClick compares the window title with these strings exactly, so the opener must set one of
// them as the title. Any other title makes Add do nothing.
const QString Tf_User_Properties::ProfileCaption = QStringLiteral("Add Property to User Profile");
const QString Tf_User_Properties::NotificationCaption = QStringLiteral("Add property to notification list");
const QString Tf_User_Properties::NoNotificationUser =
    QStringLiteral("Please select a USER before adding properties to the notification list!");

Tf_User_Properties::Tf_User_Properties(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(s("f_User_Properties"));
    // The picker is deleted after it closes, so an opener must not use its pointer once closed has
    // been emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("User's Properties"));

    TableObject* licenses = DM->TLicenses;
    // The query is narrowed before the grid is bound to the table. A later listOnly call swaps the
    // filter but keeps these columns.
    licenses->setQuery(shownLicences());

    DBGLicenses = new DbGrid;
    DBGLicenses->setObjectName(s("DBGLicenses"));
    DBGLicenses->setTable(licenses, {{s("HotelID"), s("Hotel ID"), 90}, {s("HotelName"), s("Hotel Name"), 260}});
    BtnAdd = new QPushButton(s("Add"));
    BtnAdd->setObjectName(s("BtnAdd"));
    BtnAddAll = new QPushButton(s("Add ALL"));
    BtnAddAll->setObjectName(s("BtnAddAll"));
    // The button stays hidden unless an opener shows it. BtnAddAllClick still checks the caption
    // itself, so it can never write profile rows.
    BtnAddAll->setVisible(false);
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnAdd, BtnAddAll, BtnExit}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGLicenses, 1);
    layout->addLayout(buttons);

    connect(BtnAdd, &QPushButton::clicked, this, &Tf_User_Properties::BtnAddClick);
    // Activating a grid row runs the same handler as the Add button, so the same mode and
    // selection checks apply.
    connect(DBGLicenses, &DbGrid::rowActivated, this, &Tf_User_Properties::BtnAddClick);
    connect(BtnAddAll, &QPushButton::clicked, this, &Tf_User_Properties::BtnAddAllClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_User_Properties::BtnExitClick);
    closeOnEscape(this);
    resize(440, 400);
}

void Tf_User_Properties::showOver(QWidget* opener) {
    // The opener may be a child widget. The picker is tied to and placed over its top-level window
    // instead.
    QWidget* top = opener->window();
    belongTo(this, top);
    openOver(this, top);
    show();
}

bool Tf_User_Properties::propertyChosen() {
    const TableObject* licenses = DM->TLicenses;
    // A closed table, an empty table or a grid with no selection each give the warning and a false
    // result, so no insert starts without a source row.
    if (!licenses->active() || licenses->isEmpty() || !DBGLicenses->selectionModel()->hasSelection()) {
        services().dialogs->message(s("Please select a property to add!"), Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void Tf_User_Properties::listOnly(const Filter& filter) {
    DM->TLicenses->setQuery(shownLicences(filter));
}

void Tf_User_Properties::BtnAddClick() {
    // A title matching neither caption leaves the click without effect or message.
    if (windowTitle() == ProfileCaption)
        AddToProfile();
    else if (windowTitle() == NotificationCaption)
        AddToNotifications();
}

// Both the record id and the login name are required, because notificationRow writes both into
// every row.
bool Tf_User_Properties::notificationUserChosen() {
    // A subscription for nobody would never be sent and could not be seen or deleted.
    if (notificationUser_.isEmpty() || notificationUserName_.isEmpty()) {
        services().dialogs->message(NoNotificationUser, Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

QVariantMap Tf_User_Properties::notificationRow(const QString& id, const QString& name,
                                                const QString& company) const {
    // Single and bulk adds both build their rows here, so the two paths write the same five
    // columns.
    return {{s("UserID"), notificationUser_},
            {s("UserIDName"), notificationUserName_},
            {s("PropertyID"), id},
            {s("PropertyName"), name},
            {s("PropertyManagementCompany"), company}};
}

void Tf_User_Properties::AddToNotifications() {
    // The user is checked first. When neither a user nor a property is chosen, only the user
    // warning appears.
    if (!notificationUserChosen() || !propertyChosen()) return;
    // The picker closes only when runCommand returns true, so after a failed add the user can try
    // again.
    const bool added = runCommand([this] {
        const TableObject* licenses = DM->TLicenses;
        const QVariantMap row = notificationRow(licenses->text(s("HotelID")), licenses->text(s("HotelName")),
                                                licenses->text(s("ManagementCompanyName")));
        TableObject* followed = DM->TRealRevenue_Notifications_Properties;
        // The target table is opened before each insert; the row's keys are then set one by one
        // and posted as one record.
        followed->open();
        followed->insert();
        for (auto it = row.begin(); it != row.end(); ++it) followed->set(it.key(), it.value());
        followed->post();
    });
    if (added) close();
}

void Tf_User_Properties::BtnAddAllClick() {
    // No grid selection is needed here, because every row currently in TLicenses is taken.
    if (windowTitle() != NotificationCaption || !notificationUserChosen()) return;
    const bool added = runCommand([this] {
        TableObject* licenses = DM->TLicenses;
        QList<QVariantMap> rows;
        // The rows are collected before anything is written. The walk covers whatever filter
        // listOnly set, and it moves TLicenses' cursor.
        for (licenses->first(); !licenses->eof(); licenses->next())
            rows << notificationRow(licenses->text(s("HotelID")), licenses->text(s("HotelName")),
                                    licenses->text(s("ManagementCompanyName")));
        TableObject* followed = DM->TRealRevenue_Notifications_Properties;
        // Every listed property or none.
        Transaction writes(followed->connection());
        writeRows(*followed->connection(), *followed->table(), rows, OnConflict::Skip);
        writes.commit();
        // The rows went in through the connection rather than through followed's insert and post,
        // so followed is refreshed to show them.
        followed->refresh();
    });
    if (added) close();
}

void Tf_User_Properties::AddToProfile() {
    // Without a profile user the click returns silently, without the warning that notification
    // mode gives.
    if (profileUser_.isEmpty() || !propertyChosen()) return;
    // The result of runCommand is not used: after a profile add the picker stays open.
    runCommand([this] {
        const TableObject* licenses = DM->TLicenses;
        TableObject* properties = DM->TUser_Properties;
        properties->open();
        properties->insert();
        properties->set(s("UserID"), profileUser_);
        properties->set(s("User_Property"), licenses->text(s("HotelID")));
        properties->set(s("User_Property_Name"), licenses->text(s("HotelName")));
        properties->post();
        // User administration shows the user's properties, the new one among them.
        properties->filterBy(Filter::eq(s("UserID"), profileUser_));
    });
}

void Tf_User_Properties::BtnExitClick() { close(); }

void Tf_User_Properties::closeEvent(QCloseEvent* event) {
    // TLicenses is reset only while the data module still exists.
    if (DM) {
        DM->TLicenses->close();
        // Every column again for whoever opens TLicenses next.
        DM->TLicenses->setQuery(Select{s("TLicenses"), {}, {}});
    }
    QWidget::closeEvent(event);
    // closed is emitted after the base close handling and before the deferred delete, so receivers
    // still get a live sender.
    Q_EMIT closed();
}

}  // namespace tavolin
