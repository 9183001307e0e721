#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "revenue/MonitorProfile.h"

namespace tavolin {

class TDM;
class TableObject;
class Tf_Real_Revenue;
class Tf_Real_Revenue_Monitor_Settings;
class MonitorModel;

// The revenue monitor: today's daily statistics rows of the dashboard on a wall display, refreshed
// every five seconds, in the look of a display profile.
class Tf_Real_Revenue_Monitor : public QWidget {
    Q_OBJECT
public:
    // The monitor shows the dashboard's own rows; the dashboard closes it before it goes.
    explicit Tf_Real_Revenue_Monitor(Tf_Real_Revenue& dashboard);
    ~Tf_Real_Revenue_Monitor() override;

    // Today as the business date, the profiles in CBScheme and the user's profile (else "Default")
    // applied.
    void FormShow();
    // The date line: "Tuesday, June 30 2015 - 09:05 AM".
    void writeDateLine();

    // Commands.
    void CBSchemeChange();
    void SBEditClick();
    void SBCreateNewClick();
    void SBFullScreenClick();
    void SBExitClick();
    // Escape back from full screen.
    void DBGMonitorKeyDown();
    // The refresh tick: rewrites the date line and asks for a screen update unless one is waiting.
    void Timer1Timer();
    // The screen update, on the user-interface thread: the rows read again, or the new day's rows.
    void UpdateScreen();

    // The profile held in memory and shown.
    const revenue::MonitorProfile& profile() const { return profile_; }
    // Applies a profile's look (the settings window's preview applies its values as they change).
    void applyProfile(const revenue::MonitorProfile& profile);
    // A profile the settings window created: listed, chosen and kept as the user's.
    void profileCreated(const revenue::MonitorProfile& profile);
    // The settings window went away, however: the monitor and the refresh timers run again.
    void settingsClosed();
    MonitorModel* monitorModel() const { return model_; }
    // The data module of the dashboard's rows; null once it is gone (log-off).
    TDM* dataModule() const;

    // The business date shown ("mm/dd/yyyy") and whether a screen update is waiting or running.
    QString CurrentDate;
    QString ThreadStatus;

    QFrame* PTop;
    QLabel* LCompany;
    QLabel* LDateTime;
    QTableView* DBGMonitor;
    QWidget* Panel2;
    QComboBox* CBScheme;
    QToolButton* SBEdit;
    QToolButton* SBCreateNew;
    QToolButton* SBFullScreen;
    QToolButton* SBExit;
    QTimer* Timer1;
    QPointer<Tf_Real_Revenue_Monitor_Settings> settings;

Q_SIGNALS:
    // The rows were read again (or the new day's rows opened).
    void screenUpdated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* commandButton(const QString& name, const QString& text);
    void openSettings(bool createNew);
    // Loads the current row of the profiles table, applies it and tells what could not be used.
    void loadProfile(TableObject* profiles);
    // Keeps a profile's id as the user's monitor profile.
    void keepAsUsersProfile(const QString& id);
    void selectSchemeName(const QString& name);
    void fillSchemes(const QStringList& names);
    void stopRefresh();

    QPointer<Tf_Real_Revenue> dashboard_;
    TableObject* rows_;
    MonitorModel* model_;
    revenue::MonitorProfile profile_;
    // The name CBScheme showed before the user chose another.
    QString shownScheme_;
    // The data module is gone (log-off): nothing is read or restarted any more.
    bool dataGone_ = false;
    bool closing_ = false;
    // The failure of the last screen update, told once until an update succeeds again.
    QString lastFailure_;
};

}  // namespace tavolin
