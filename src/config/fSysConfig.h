#pragma once

#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include "forms/StatusPanels.h"

namespace tavolin {

class ModuleHost;
class SysConfigTab;
class HotelTab;
class SystemTab;
class MailPackagesTab;
class CashierListsTab;
class CellPhoneCarrierTab;
class EmailAccountsTab;
class EmailNotificationsTab;
class TransportationTab;
class DepartmentsTab;
class TitlesTab;

// The system configuration: the property's own settings and the small lists the modules choose
// from, one tab each.
class Tf_SysConfig : public QWidget {
    Q_OBJECT
public:
    explicit Tf_SysConfig(QWidget* parent = nullptr);

    QTabWidget* PageControl;
    HotelTab* TSHotel;
    MailPackagesTab* TSMailPackages;
    CashierListsTab* TSCashier;
    CellPhoneCarrierTab* TSCellPhoneCarrier;
    EmailAccountsTab* TSEmail;
    EmailNotificationsTab* TSEmailNotifications;
    SystemTab* TSSystem;
    TransportationTab* TSTransportation;
    DepartmentsTab* TSDepartments;
    TitlesTab* TSTitles;
    QPushButton* BExit;
    StatusPanels* SBStatus;

    // Places a tab among the others in the window's order of tabs, whatever order they are added in.
    void addConfigTab(SysConfigTab* tab, const QString& caption);
    // Opens the tables and fills every tab; run once when the window opens.
    void FormShow();
    void BExitClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<SysConfigTab*> tabs_;
    QSet<SysConfigTab*> busy_;
};

// The System Config. button: opens the window over the main window, which is hidden until it closes.
Tf_SysConfig* openSystemConfiguration(ModuleHost& host);

}  // namespace tavolin
