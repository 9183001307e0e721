/*
 * Builds and runs the main menu window of a login: a bar of module buttons, four menus, the task
 * board and a ten-panel status bar. It is given its login window at construction, is filled
 * through showLoginState and applyPermissions, and is let go through releaseWithoutEnding; any
 * other accepted close ends the program. Each command does its data work inside runCommand against
 * the shared data module DM, opening and filtering the tables that the window it opens works on.
 * Several commands filter by status panel 1 (the user's record ID) or panel 7 (the current
 * property's ID), so showLoginState and switchToProperty must keep those panels current.
 */
#include "app/fMain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/fAbout.h"
#include "app/fLogin.h"
#include "app/fHotelStatistics.h"
#include "app/fMyProfile.h"
#include "app/fSwitchProperty.h"
#include "cashier/fCashier.h"
#include "config/fSysConfig.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "forms/ButtonIcons.h"
#include "forms/WindowHabits.h"
#include "guest/fAmenity.h"
#include "guest/fBorrowed.h"
#include "guest/fLostFound.h"
#include "guest/fIncidentReport.h"
#include "guest/fMail.h"
#include "guest/fPhoneBook.h"
#include "guest/fTransportation.h"
#include "guest/fVIP.h"
#include "host/LoginState.h"
#include "loyalty/fAward.h"
#include "loyalty/fCertificate.h"
#include "platform/Services.h"
#include "revenue/fReal_Revenue.h"
#include "schedule/fSOP.h"
#include "schedule/fSchedule.h"
#include "tasks/TaskBoard.h"
#include "users/fUser.h"
#include "users/fUser_Approve.h"

namespace tavolin {

Tf_Menu::Tf_Menu(Tf_Login* login) : login_(login) {
    setObjectName(QStringLiteral("f_Menu"));
    setWindowTitle(QStringLiteral("Tavolin - Main Menu"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);
    LProperty = new QLabel(central);
    LProperty->setObjectName(QStringLiteral("LProperty"));
    LProperty->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: #1f3b63; padding: 6px 4px;"));

    // bigButton parents each tile to the central widget, so the central widget has to be set
    // before the first tile is made.
    SBExit = bigButton(QStringLiteral("SBExit"), QStringLiteral("Exit"));
    SBLogoff = bigButton(QStringLiteral("SBLogoff"), QStringLiteral("Log-Off"));
    SBSystemUtils = bigButton(QStringLiteral("SBSystemUtils"), QStringLiteral("System Config."));
    SBUserConfiguration = bigButton(QStringLiteral("SBUserConfiguration"), QStringLiteral("User Config."));
    SBRevenue = bigButton(QStringLiteral("SBRevenue"), QStringLiteral("Revenue"));
    SBCashier = bigButton(QStringLiteral("SBCashier"), QStringLiteral("Cashier"));
    SBTransportation = bigButton(QStringLiteral("SBTransportation"), QStringLiteral("Transportation"));
    SBMail = bigButton(QStringLiteral("SBMail"), QStringLiteral("Guest Mail"));
    SBSchedule = bigButton(QStringLiteral("SBSchedule"), QStringLiteral("Schedule"));
    SBPhone = bigButton(QStringLiteral("SBPhone"), QStringLiteral("Phone Book"));
    SBExit->setIcon(tileIcon(QStringLiteral("\u2715"), QColor(0xb0, 0x3a, 0x2e)));
    SBLogoff->setIcon(tileIcon(QStringLiteral("\u21E6"), QColor(0x5d, 0x6d, 0x7e)));
    SBSystemUtils->setIcon(tileIcon(QStringLiteral("\u2699"), QColor(0x34, 0x49, 0x5e)));
    SBUserConfiguration->setIcon(peopleTileIcon(QColor(0x2e, 0x6d, 0xa4)));
    SBRevenue->setIcon(tileIcon(QStringLiteral("%"), QColor(0x1e, 0x84, 0x49)));
    SBCashier->setIcon(tileIcon(QStringLiteral("$"), QColor(0x14, 0x7a, 0x6e)));
    SBTransportation->setIcon(tileIcon(QStringLiteral("\u2708"), QColor(0x2c, 0x5f, 0x9e)));
    SBMail->setIcon(tileIcon(QStringLiteral("\u2709"), QColor(0xc0, 0x7a, 0x12)));
    SBSchedule->setIcon(tileIcon(QStringLiteral("\u25A6"), QColor(0x6c, 0x3f, 0x9e)));
    SBPhone->setIcon(tileIcon(QStringLiteral("\u260E"), QColor(0x8e, 0x44, 0x6d)));

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    // The bar keeps this list's order, and the trailing stretch keeps the tiles packed at the
    // left.
    for (QToolButton* b : {SBExit, SBLogoff, SBSystemUtils, SBUserConfiguration, SBRevenue, SBCashier, SBTransportation,
                           SBMail, SBSchedule, SBPhone})
        bar->addWidget(b);
    bar->addStretch();

    // The white background and border use an object-name selector, so they apply to this area only
    // and do not spread to the board's own widgets.
    TaskBoardArea = new QWidget(central);
    TaskBoardArea->setObjectName(QStringLiteral("TaskBoardArea"));
    TaskBoardArea->setMinimumSize(760, 360);
    TaskBoardArea->setStyleSheet(QStringLiteral("QWidget#TaskBoardArea { background: white; border: 1px solid #c9d1dc; }"));
    // The board gets this window as its host and the area as its parent; the area's layout then
    // fills it, leaving a one-pixel margin so the area's border stays visible.
    Board = new TaskBoard(this, TaskBoardArea);
    auto* boardLayout = new QVBoxLayout(TaskBoardArea);
    boardLayout->setContentsMargins(1, 1, 1, 1);
    boardLayout->addWidget(Board);

    pProgressBar = new QProgressBar(central);
    pProgressBar->setObjectName(QStringLiteral("pProgressBar"));
    // A thin bar with no text; module commands reach it through progressBar().
    pProgressBar->setTextVisible(false);
    pProgressBar->setFixedHeight(10);
    pProgressBar->setValue(0);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(LProperty);
    layout->addLayout(bar);
    // Stretch factor 1 gives all spare height to the task board, while the heading, button bar and
    // progress bar keep their natural height.
    layout->addWidget(TaskBoardArea, 1);
    layout->addWidget(pProgressBar);

    // Adds a command to a menu and gives it an object name; the pointer is returned so that each
    // field can be connected below and shown or hidden by applyPermissions.
    auto action = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    QMenu* system = menuBar()->addMenu(QStringLiteral("System"));
    Exit1 = action(system, QStringLiteral("Exit1"), QStringLiteral("Exit"));
    LogOff1 = action(system, QStringLiteral("LogOff1"), QStringLiteral("Log-Off"));
    // The separator is kept as Dash so that applyPermissions can hide it together with Switch
    // Property.
    Dash = system->addSeparator();
    Dash->setObjectName(QStringLiteral("Dash"));
    SwitchProperty1 = action(system, QStringLiteral("SwitchProperty1"), QStringLiteral("Switch Property"));
    QMenu* configuration = menuBar()->addMenu(QStringLiteral("Configuration"));
    MyProfile1 = action(configuration, QStringLiteral("MyProfile1"), QStringLiteral("My Profile"));
    Statistics1 = action(configuration, QStringLiteral("Statistics1"), QStringLiteral("Statistics"));
    QMenu* other = menuBar()->addMenu(QStringLiteral("Other"));
    ApproveUsers1 = action(other, QStringLiteral("ApproveUsers1"), QStringLiteral("Approve Users"));
    // Kept as N1 so that it is hidden together with Approve Users.
    N1 = other->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    SOPs1 = action(other, QStringLiteral("SOPs1"), QStringLiteral("SOP's"));
    PointsRequest1 = action(other, QStringLiteral("PointsRequest1"), QStringLiteral("SPG Points"));
    MiscellaneousItems1 = action(other, QStringLiteral("MiscellaneousItems1"), QStringLiteral("Miscellaneous Items"));
    VIPLetters1 = action(other, QStringLiteral("VIPLetters1"), QStringLiteral("VIP Letters"));
    Certificates1 = action(other, QStringLiteral("Certificates1"), QStringLiteral("Certificates"));
    IncidentReports1 = action(other, QStringLiteral("IncidentReports1"), QStringLiteral("Incident Reports"));
    // In Qt menu text a single & marks the shortcut letter, so && is what displays one ampersand.
    LostFound1 = action(other, QStringLiteral("LostFound1"), QStringLiteral("Lost && Found"));
    InventoryControl1 = action(other, QStringLiteral("InventoryControl1"), QStringLiteral("Inventory Control"));
    InventoryControl1->setEnabled(false);
    Amenities1 = action(other, QStringLiteral("Amenities1"), QStringLiteral("Amenities"));
    Sales1 = action(other, QStringLiteral("Sales1"), QStringLiteral("Sales"));
    Sales1->setEnabled(false);
    QMenu* about = menuBar()->addMenu(QStringLiteral("About"));
    Tavolin1 = action(about, QStringLiteral("Tavolin1"), QStringLiteral("About Tavolin Version 1.0"));

    // Ten panels: panel 0 holds the fixed caption and panels 1 to 9 hold the login values written
    // by showLoginState.
    SBStatus = new StatusPanels(10, this);
    SBStatus->setObjectName(QStringLiteral("SBStatus"));
    SBStatus->setPanel(0, QStringLiteral("User ID:"));
    setStatusBar(SBStatus);
    setMainStatus(SBStatus);

    // Exit closes this window, which passes through closeEvent and so ends the program unless a
    // release is under way.
    connect(SBExit, &QToolButton::clicked, this, &QWidget::close);
    connect(SBLogoff, &QToolButton::clicked, this, &Tf_Menu::SBLogoffClick);
    connect(SBRevenue, &QToolButton::clicked, this, [this] { openRevenueDashboard(*this); });
    connect(SBCashier, &QToolButton::clicked, this, [this] { openCashier(*this); });
    connect(SBMail, &QToolButton::clicked, this, [this] { openMail(*this); });
    connect(SBSchedule, &QToolButton::clicked, this, [this] { openSchedule(*this); });
    connect(SOPs1, &QAction::triggered, this, [this] { openSOP(*this); });
    connect(SBTransportation, &QToolButton::clicked, this, [this] { openTransportation(*this); });
    connect(SBPhone, &QToolButton::clicked, this, [this] { openPhoneBook(*this); });
    connect(LostFound1, &QAction::triggered, this, [this] { openLostFound(*this); });
    connect(IncidentReports1, &QAction::triggered, this, [this] { openIncidentReports(*this); });
    // Both permission flags are read from the login state at each click, not at construction, so
    // they follow whatever that state holds at the time.
    connect(VIPLetters1, &QAction::triggered, this, [this] {
        openVIPLetters(*this, tavolin::login().granted(QStringLiteral("UserEditVipLetters")),
                       tavolin::login().granted(QStringLiteral("UserViewPrinted")));
    });
    connect(MiscellaneousItems1, &QAction::triggered, this, [this] { openBorrowed(*this); });
    connect(Amenities1, &QAction::triggered, this, [this] { openAmenities(*this); });
    connect(SBSystemUtils, &QToolButton::clicked, this, [this] { openSystemConfiguration(*this); });
    connect(SBUserConfiguration, &QToolButton::clicked, this, [this] { openUserConfiguration(*this); });
    connect(LogOff1, &QAction::triggered, this, &Tf_Menu::SBLogoffClick);
    connect(Exit1, &QAction::triggered, this, &Tf_Menu::Exit1Click);
    connect(SwitchProperty1, &QAction::triggered, this, &Tf_Menu::SwitchProperty1Click);
    connect(Tavolin1, &QAction::triggered, this, &Tf_Menu::Tavolin1Click);
    connect(ApproveUsers1, &QAction::triggered, this, &Tf_Menu::ApproveUsers1Click);
    connect(MyProfile1, &QAction::triggered, this, &Tf_Menu::MyProfile1Click);
    connect(Statistics1, &QAction::triggered, this, &Tf_Menu::Statistics1Click);
    connect(PointsRequest1, &QAction::triggered, this, &Tf_Menu::PointsRequest1Click);
    connect(Certificates1, &QAction::triggered, this, [this] { openCertificates(*this); });
    resize(1100, 680);
}

Tf_Menu::~Tf_Menu() {
    // switch_ is a QPointer, so nothing happens when the switch window is already gone; otherwise
    // it is only scheduled for deletion.
    if (switch_) switch_->deleteLater();
}

// Makes one tile of the button bar, with the icon above the text, flat until hovered (auto-raise)
// and at least 92 by 64 so the tiles line up; the caller sets the icon and adds the tile to the
// bar.
QToolButton* Tf_Menu::bigButton(const QString& name, const QString& text) {
    auto* b = new QToolButton(centralWidget());
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(40, 40));
    b->setMinimumSize(92, 64);
    b->setAutoRaise(true);
    return b;
}

void Tf_Menu::showLoginState(const LoginState& s) {
    // The panel order is fixed by this list: UserID goes to panel 1, UserIDName to 2,
    // HotelIDLicenses to 7, HotelIDLicensesName to 8 and UserEmail to 9. SBLogoffClick reads panel
    // 2 and other commands read panels 1 and 7, so reordering this list changes what they read.
    const QStringList values{s.UserID,    s.UserIDName,     s.UserFirstName, s.UserLastName,       s.UserTitle,
                             s.UserDepartment, s.HotelIDLicenses, s.HotelIDLicensesName, s.UserEmail};
    for (int i = 0; i < values.size(); ++i) SBStatus->setPanel(i + 1, values[i]);
    LProperty->setText(s.HotelIDLicensesName);
}

void Tf_Menu::applyPermissions(const LoginState& s) {
    auto grant = [&](const char* flag) { return s.granted(QLatin1String(flag)); };
    SwitchProperty1->setVisible(grant("UserAccessMultipleProperties"));
    // Each separator follows the command it sets off, so hiding that command leaves no stray
    // separator.
    Dash->setVisible(grant("UserAccessMultipleProperties"));
    ApproveUsers1->setVisible(grant("UserApprover"));
    N1->setVisible(grant("UserApprover"));
    SBSystemUtils->setVisible(grant("UserAccessSystemConfiguration"));
    SBUserConfiguration->setVisible(grant("UserAccessUserConfiguration"));
    SBCashier->setVisible(grant("UserAccessCashier"));
    SOPs1->setVisible(grant("UserAccessSOP"));
    // All three conditions are needed: the property must have exactly YES in both HotelEntry and
    // SubmitEmailPoints, and the user must hold the awards flag; any other text, such as Yes,
    // hides the command.
    PointsRequest1->setVisible(s.HotelEntry == QLatin1String("YES") && s.SubmitEmailPoints == QLatin1String("YES") &&
                               grant("UserAccessAwards"));
    MiscellaneousItems1->setVisible(grant("UserAccessBorrowed"));
    VIPLetters1->setVisible(grant("UserAccessVIP"));
    Certificates1->setVisible(grant("UserAccessCertificate"));
    IncidentReports1->setVisible(grant("UserAccessIncidentReport"));
    LostFound1->setVisible(grant("UserAccessLostFound"));
    Amenities1->setVisible(grant("UserAccessAmenities"));
    SBRevenue->setVisible(grant("UserAccessRealRevenue"));
    SBTransportation->setVisible(grant("UserAccessTransportation"));
    SBMail->setVisible(grant("UserAccessMail"));
    SBSchedule->setVisible(grant("UserAccessSchedule"));
    SBPhone->setVisible(grant("UserAccessPhonebook"));
}

void Tf_Menu::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // After the window is on screen, so its questions appear above it.
    QTimer::singleShot(0, this, [this] {
        // If a log-off has started releasing the window between the show and this queued call,
        // nothing is checked or loaded.
        if (releasing_) return;
        // The task board is filtered only when the version check finished without failure and the
        // window was not released while the check's dialogs were open.
        if (runCommand([this] { CheckVersion(); }) && !releasing_) runCommand([this] { Board->FilterTasks(); });
    });
}

void Tf_Menu::CheckVersion() {
    // Without a data module there is no version row to read, and the check lets the menu carry on.
    if (!DM) return;
    DM->TVersion->open();
    // Only the first row of TVersion is read.
    DM->TVersion->first();
    const QString latest = DM->TVersion->text(QStringLiteral("LatestVersion"));
    const QString mandatory = DM->TVersion->text(QStringLiteral("MandatoryUpgrade"));
    DM->TVersion->close();
    // The texts are compared for equality, not ordered, so a LatestVersion older than
    // ProgramVersion also leads to the questions below.
    if (latest == QLatin1String(ProgramVersion)) return;
    Services& s = services();
    // Every value except exactly No makes the upgrade mandatory, an empty field included; either
    // answer then ends the program, and OK opens the web site first.
    if (mandatory != QLatin1String("No")) {
        if (s.dialogs->confirm(QStringLiteral("A New version of Tavolin is now available. Click OK to download it now."),
                               Dialogs::Buttons::OkCancel))
            s.shell->openAddress(s.webSite);
        else
            s.dialogs->message(QStringLiteral("A new version of Tavolin must be downloaded to proceed."));
        Tf_Login::endProgram();
        return;
    }
    // An optional upgrade ends the program only when the user accepts; declining carries on to the
    // task board.
    if (s.dialogs->confirm(QStringLiteral("A new version of Tavolin is now available. Would you like to download it now?"))) {
        s.shell->openAddress(s.webSite);
        Tf_Login::endProgram();
    }
}

void Tf_Menu::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Only an accepted close ends the program; releaseWithoutEnding sets releasing_ first, so a
    // log-off or a failed login does not end it.
    if (event->isAccepted() && !releasing_) Tf_Login::endProgram();
}

void Tf_Menu::releaseWithoutEnding() {
    // Set before anything else so that the queued show-time work and closeEvent both see it.
    releasing_ = true;
    // The board lets go first, then any open switch window closes; hide, unlike close, does not
    // run closeEvent, and deleteLater waits until the current event is finished.
    Board->release();
    if (switch_) switch_->close();
    hide();
    deleteLater();
}

// Panel 2 holds UserIDName, the login name the login window is filled in with again.
void Tf_Menu::SBLogoffClick() { login_->LogOff(SBStatus->panel(2)); }

void Tf_Menu::Exit1Click() {
    // The property connection is dropped only when a data module exists, and before the login
    // window is closed.
    if (DM) DM->HotelConnection->disconnect();
    login_->close();
}

void Tf_Menu::SwitchProperty1Click() {
    runCommand([this] {
        DM->TLicenses->open();
        // Only active properties open for entry are offered; the filtered TLicenses goes to the
        // switch window, and its current row is what switchToProperty later reads as the choice.
        DM->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelEntry"), QStringLiteral("YES")) &&
                                Filter::eq(QStringLiteral("Status"), QStringLiteral("Active")));
        if (DM->TLicenses->isEmpty()) {
            services().dialogs->message(QStringLiteral("There are no properties to display!"));
            return;
        }
        switch_ = new Tf_SwitchProperty(DM->TLicenses);
        // The switch runs inside runCommand, so a failure while reading or connecting goes through
        // the same path as any other command's failure.
        connect(switch_, &Tf_SwitchProperty::selected, this, [this] { runCommand([this] { switchToProperty(); }); });
        openOver(switch_, this);
        standAside(switch_, Aside::Disabled);
        switch_->show();
    });
}

void Tf_Menu::switchToProperty() {
    {
        // A property whose database this program cannot work on is not switched to.
        Connection probe(QStringLiteral("switch-check"), Database::Property, DM->HotelConnection->settings());
        probe.setServer(DM->TLicenses->text(QStringLiteral("ServerIP")));
        probe.setUserName(DM->TLicenses->text(QStringLiteral("ServerUserName")));
        probe.setPassword(DM->TLicenses->text(QStringLiteral("ServerPassword")));
        probe.setDatabase(DM->TLicenses->text(QStringLiteral("ServerDatabase")));
        // refusal returns an empty text when the database is acceptable and a reason otherwise;
        // when there is a reason, nothing about the login changes.
        if (const QString why = Schema::refusal(probe); !why.isEmpty()) {
            services().dialogs->message(why, Dialogs::Icon::Error);
            return;
        }
    }
    LoginState& s = login();
    // From here the chosen row becomes the login's property: its values go into the login state,
    // the hotel connection is pointed at its server, and panels 7 and 8 and the heading are
    // rewritten.
    s.readProperty(*DM->TLicenses);
    DM->pointHotelConnection(s.ServerIP, s.ServerUserName, s.ServerPassword, s.ServerDatabase);
    SBStatus->setPanel(7, s.HotelIDLicenses);
    SBStatus->setPanel(8, s.HotelIDLicensesName);
    LProperty->setText(s.HotelIDLicensesName);
    // Permissions are applied again because the award command also depends on the property's
    // HotelEntry and SubmitEmailPoints values.
    applyPermissions(s);
    // The menu is enabled here explicitly rather than being left to the switch window's closing.
    setEnabled(true);
    if (switch_) switch_->close();
    // An active search is reset; otherwise the task list is filtered again for the new property.
    if (Board->searching())
        Board->resetSearch();
    else
        Board->FilterTasks();
}

void Tf_Menu::Tavolin1Click() {
    runCommand([this] {
        DM->TLicenses->open();
        // Panel 7 holds the current property ID, so the About window is given that property's
        // licence row.
        DM->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelID"), SBStatus->panel(7)));
        Tf_About* about = login_->ensureAboutWindow();
        about->showProperty(*DM->TLicenses);
        openOver(about, this);
        standAside(about, Aside::Disabled);
        about->show();
        // The table is closed once the window is shown; the window received the row through
        // showProperty while the table was still open.
        DM->TLicenses->close();
    });
}

void Tf_Menu::PointsRequest1Click() {
    // A default Money value means the points value was never configured, so the awards window is
    // not opened.
    if (login().HotelAwardPointsValue == Money()) {
        services().dialogs->message(QStringLiteral(
            "UNABLE TO PROCEED! Make sure that SPG Points Value is configured under System Configurations."));
        return;
    }
    openAwards(*this);
}

void Tf_Menu::ApproveUsers1Click() {
    runCommand([&] {
        TableObject* users = DM->TUser;
        users->open();
        // Only pending requests whose home property is the current one, taken from panel 7; when
        // there are none, the table is closed and unfiltered again so the next opener finds it
        // plain.
        users->filterBy(Filter::eq(QStringLiteral("UserStatus"), QStringLiteral("Pending")) &&
                        Filter::eq(QStringLiteral("UserHomeProperty"), SBStatus->panel(7)));
        if (users->isEmpty()) {
            users->close();
            users->setFiltered(false);
            services().dialogs->message(QStringLiteral("There are NO requests to approve!"));
            return;
        }
        // The approval window works on the table as filtered here and closes it when it closes.
        auto* approve = new Tf_User_Approve();
        approve->setAttribute(Qt::WA_DeleteOnClose);
        openOver(approve, this);
        approve->show();
    });
}

void Tf_Menu::MyProfile1Click() {
    runCommand([&] {
        auto* profile = new Tf_MyProfile();
        profile->setAttribute(Qt::WA_DeleteOnClose);
        profile->copyStatus(*SBStatus);
        TableObject* users = DM->TUser;
        users->open();
        // Panel 1 holds the user's record ID, so TUser is reduced to the logged-in user's own row.
        users->filterBy(Filter::eq(QStringLiteral("ID"), SBStatus->panel(1)));
        // The window is shown after the filter is set, so its show-time reload reads that row.
        profile->show();
        standAside(profile, Aside::Hidden);
    });
}

void Tf_Menu::Statistics1Click() {
    runCommand([&] {
        TableObject* statistics = DM->THotel_Statistics;
        statistics->open();
        // The filter is dropped and the table is placed on its last row, so the statistics window
        // starts there.
        statistics->setFiltered(false);
        statistics->last();
        auto* window = new Tf_HotelStatistics();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->copyStatus(*SBStatus);
        window->show();
        standAside(window, Aside::Hidden);
    });
}

}  // namespace tavolin
