/*
 * Builds the system configuration window from ten tabs, reads their data, and tears it down again.
 * openSystemConfiguration opens TSysConfig, creates the window and hides the host behind it, then
 * runs FormShow. FormShow opens the shared tables, gathers every tab's selectLists, reads them in
 * one readTogether call, and only then calls each tab's start(). addConfigTab places each tab by
 * TabOrder and tracks which tabs report busy, disabling Exit while any does. Closing cancels each
 * table left in Insert or Edit state and closes TUser, and WA_DeleteOnClose then deletes the
 * window.
 */
#include "config/fSysConfig.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/ConfigWidgets.h"
#include "config/fSysConfigDepartments.h"
#include "config/fSysConfigEmail.h"
#include "config/fSysConfigLists.h"
#include "config/fSysConfigNotifications.h"
#include "config/fSysConfigSettings.h"
#include "config/fSysConfigTitles.h"
#include "config/fSysConfigTransportation.h"
#include "data/DataModule.h"
#include "forms/WindowHabits.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
// The order the tabs stand in, whichever module adds them.
const QStringList TabOrder{QStringLiteral("Hotel"),
                           QStringLiteral("Mail / Packages"),
                           QStringLiteral("Cashier"),
                           QStringLiteral("Transportation"),
                           QStringLiteral("Cell Phone Carrier"),
                           QStringLiteral("E-mail "),
                           QStringLiteral("Email Notifications"),
                           QStringLiteral("Departments"),
                           QStringLiteral("Titles"),
                           QStringLiteral("System")};
}  // namespace

Tf_SysConfig::Tf_SysConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("f_SysConfig"));
    setWindowTitle(QStringLiteral("System Configuration "));
    // Because a close deletes the window, openSystemConfiguration's failure path can close it and
    // return nullptr without leaking it.
    setAttribute(Qt::WA_DeleteOnClose);

    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Each tab is created and stored in its member pointer inside this initializer, with its
    // caption beside it.
    const std::pair<SysConfigTab*, const char*> tabs[] = {
        {TSHotel = new HotelTab, "Hotel"},
        {TSMailPackages = new MailPackagesTab, "Mail / Packages"},
        {TSCashier = new CashierListsTab, "Cashier"},
        {TSTransportation = new TransportationTab, "Transportation"},
        {TSCellPhoneCarrier = new CellPhoneCarrierTab, "Cell Phone Carrier"},
        {TSEmail = new EmailAccountsTab, "E-mail "},
        {TSEmailNotifications = new EmailNotificationsTab, "Email Notifications"},
        {TSDepartments = new DepartmentsTab, "Departments"},
        {TSTitles = new TitlesTab, "Titles"},
        {TSSystem = new SystemTab, "System"},
    };
    // A caption must match TabOrder exactly, including the trailing space of "E-mail ", for its
    // tab to get its place.
    for (const auto& [tab, caption] : tabs) addConfigTab(tab, QString::fromUtf8(caption));

    BExit = new QPushButton(QStringLiteral("Exit"));
    BExit->setObjectName(QStringLiteral("BExit"));
    BExit->setAutoDefault(false);
    // Panel 0 holds the label; openSystemConfiguration copies the other panels from the main
    // window.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(QStringLiteral("SBStatus"));
    SBStatus->setPanel(0, QStringLiteral("User ID:"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BExit);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 0);
    root->addWidget(PageControl, 1);
    root->addLayout(bottom);
    root->addWidget(SBStatus);

    connect(BExit, &QPushButton::clicked, this, &Tf_SysConfig::BExitClick);
    resize(1060, 640);
}

void Tf_SysConfig::addConfigTab(SysConfigTab* tab, const QString& caption) {
    // Example: "Mail / Packages" with no name set gets the object name "TSMail/Packages".
    tab->setObjectName(tab->objectName().isEmpty() ? QStringLiteral("TS") + caption.simplified().remove(u' ')
                                                   : tab->objectName());
    // The tab goes before the first existing tab that ranks after it or is missing from TabOrder.
    // Example: adding "Cashier" (rank 2) to Hotel and Titles puts it at index 1. A caption that is
    // not in TabOrder gets rank -1 and is appended at the end.
    const int rank = int(TabOrder.indexOf(caption));
    int at = PageControl->count();
    for (int i = 0; i < PageControl->count(); ++i) {
        const int other = int(TabOrder.indexOf(PageControl->tabText(i)));
        if (rank >= 0 && (other < 0 || other > rank)) {
            at = i;
            break;
        }
    }
    PageControl->insertTab(at, tab, caption);
    tabs_ << tab;
    // busy_ is a set, so repeated signals from one tab count once. Exit is enabled only while no
    // tab is in the set.
    connect(tab, &SysConfigTab::busyChanged, this, [this, tab](bool busy) {
        if (busy)
            busy_.insert(tab);
        else
            busy_.remove(tab);
        BExit->setEnabled(busy_.isEmpty());
    });
}

void Tf_SysConfig::FormShow() {
    // These tables are opened before any tab selects or reads its lists.
    for (TableObject* t :
         {DM->TSysConfig, DM->TDeliveryCia, DM->TMailLocation, DM->TBankIDView, DM->TMisc,
          DM->TTransportation_Company, DM->TCellPhoneCarrier, DM->TEmailAccounts, DM->TCashier_Over_Short_Email_List,
          DM->TAwards_Email_List, DM->TAwards_Email_From, DM->TCashier_Email_From, DM->TDepartments, DM->TTitles,
          DM->TSchedule_Shifts, DM->TTransportation_EmailFrom, DM->TUser})
        t->open();
    // Every tab's lists in one read: on a server one exchange a database, not one a list.
    QList<TableObject*> lists;
    for (SysConfigTab* tab : tabs_) lists << tab->selectLists();
    configui::readTogether(lists);
    // start() must follow readTogether, because each tab's start expects its selected lists
    // already read.
    for (SysConfigTab* tab : tabs_) tab->start();
}

void Tf_SysConfig::BExitClick() {
    close();
}

void Tf_SysConfig::closeEvent(QCloseEvent* event) {
    if (DM) {
        // What was being typed is discarded; nothing is left half-written in the tables.
        for (TableObject* t : DM->tableObjects())
            if (t->state() == TableObject::State::Insert || t->state() == TableObject::State::Edit)
                t->cancel();
        // The property connection stays: opening the window again sends no connect across the link.
        DM->TUser->close();
    }
    QWidget::closeEvent(event);
}

Tf_SysConfig* openSystemConfiguration(ModuleHost& host) {
    if (!DM)
        return nullptr;
    // If TSysConfig cannot even be opened, no window is made.
    if (!runCommand([] { DM->TSysConfig->open(); }))
        return nullptr;
    auto* window = new Tf_SysConfig();
    // The panels are copied only when the host has a status bar.
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    openOver(window, host.hostWindow());
    window->show();
    // The window is shown and the host hidden before FormShow, so the reading happens with the
    // window already up.
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->FormShow(); })) {
        // close runs closeEvent, which cancels anything half-entered, and then deletes the window.
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
