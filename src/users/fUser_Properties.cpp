#include "users/fUser_Properties.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "data/DataModule.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
QString s(const char* text) { return QString::fromLatin1(text); }
}  // namespace

const QString Tf_User_Properties::ProfileCaption = QStringLiteral("Add Property to User Profile");
const QString Tf_User_Properties::NotificationCaption = QStringLiteral("Add property to notification list");

Tf_User_Properties::Tf_User_Properties(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(s("f_User_Properties"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("User's Properties"));

    // The list reads what it shows (and what a notification row takes), never the pictures.
    TableObject* licenses = DM->TLicenses;
    Select shown{s("TLicenses"), {}, {}};
    shown.columns = QStringList{s("HotelID"), s("HotelName"), s("ManagementCompanyName")};
    licenses->setQuery(shown);

    DBGLicenses = new DbGrid;
    DBGLicenses->setObjectName(s("DBGLicenses"));
    DBGLicenses->setTable(licenses, {{s("HotelID"), s("Hotel ID"), 90}, {s("HotelName"), s("Hotel Name"), 260}});
    BtnAdd = new QPushButton(s("Add"));
    BtnAdd->setObjectName(s("BtnAdd"));
    BtnAddAll = new QPushButton(s("Add ALL"));
    BtnAddAll->setObjectName(s("BtnAddAll"));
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
    connect(DBGLicenses, &DbGrid::rowActivated, this, &Tf_User_Properties::BtnAddClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_User_Properties::BtnExitClick);
    closeOnEscape(this);
    resize(440, 400);
}

void Tf_User_Properties::showOver(QWidget* opener) {
    QWidget* top = opener->window();
    winId();
    top->winId();
    windowHandle()->setTransientParent(top->windowHandle());
    openOver(this, top);
    show();
}

bool Tf_User_Properties::propertyChosen() {
    const TableObject* licenses = DM->TLicenses;
    if (!licenses->active() || licenses->isEmpty() || !DBGLicenses->selectionModel()->hasSelection()) {
        services().dialogs->message(s("Please select a property to add!"), Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void Tf_User_Properties::BtnAddClick() {
    if (windowTitle() == ProfileCaption) AddToProfile();
}

void Tf_User_Properties::AddToProfile() {
    if (profileUser_.isEmpty() || !propertyChosen()) return;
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
    if (DM) {
        DM->TLicenses->close();
        // Every column again for whoever opens TLicenses next.
        DM->TLicenses->setQuery(Select{s("TLicenses"), {}, {}});
    }
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

}  // namespace tavolin
