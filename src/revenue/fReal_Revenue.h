#pragma once

#include <QAction>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "forms/DbGrid.h"
#include "host/RateDashboard.h"
#include "revenue/fMessageBox.h"

namespace tavolin {

class TDM;
class ModuleHost;
class Tf_Revenue_Expedia;
class Tf_CompSet;
class Tf_Real_Revenue_Monitor;

// The revenue dashboard: the daily statistics rows of one business date, side by side, and the hub
// that opens the update windows and every other revenue and rate window.
class Tf_Real_Revenue : public QWidget, public RateDashboard {
    Q_OBJECT
public:
    // The dashboard works on the data module it was opened with.
    explicit Tf_Real_Revenue(TDM& dm, QWidget* parent = nullptr);
    ~Tf_Real_Revenue() override;

    TDM& dm() const override { return dm_; }
    // The business date shown.
    QDate date() const override { return DTPDate->date(); }

    // What the rate commands ask of the dashboard.
    QWidget* hostWindow() override { return this; }
    void stopRefresh() override { Timer->stop(); }
    void startRefresh() override { Timer->start(); }
    QProgressBar* progressBar() override { return PB; }
    void holdChoices(bool hold) override;
    void showChoiceProgress(const QString& text, int done, int total) override;

    // Opening steps, as the main window's revenue button runs them: the grid of today, the day's rows
    // when there are none yet (the progress bar counts the properties), the commands by permission.
    void loadToday(QProgressBar* progress);
    // Creates one row per active property of the user's company for the picker's date.
    void createDayRows(QProgressBar* progress);
    // Gives the day's rows that have none the properties' pictures, off the user's wait: once the window
    // is painted, a thread with a connection of its own asks the server to copy them (where it can read
    // the licences itself). A failure is tried again at the next opening of the day.
    void fillDayPictures();
    // Waits until the pictures being given are written (or failed), starting a copy still waiting for
    // the window's paint.
    void waitForDayPictures();
    void applyPermissions();

    // The grid query for the picker's date.
    void UpdateGrid();
    // Moves the picker to a day and shows its rows (the monitor, when the day changes at midnight).
    void showDay(const QDate& day);
    // Whether the current row is being worked on (an update window, the option chooser, a post): the
    // rows are not read again meanwhile, so a save cannot land on another property.
    bool rowInUse() const;

    // Blinks a message in LMessage for about four seconds (eight half-second toggles).
    void blinkMessage(const QString& text);
    // Whether the current user may submit updates for the selected row's property. The double-click
    // path also keeps the value read as the login state's UserProperty.
    bool checkUpdateAccess(bool keepUserProperty);

    // Commands.
    void SBPrviousDayClick();
    void SBNextDayClick();
    void SBTodayClick();
    // The "Last Year" switch: last year's figures of the same weekday beside each property's own. The
    // user's choice is kept on this workstation.
    void SBLastYearClick();
    bool showsLastYear() const { return SBLastYear->isChecked(); }
    void SBManualUpdateClick();
    void SBLoadRatesExcelClick();
    void SBDownloadRatesExpediaClick();
    void SBExpediaShopClick();
    void SBCompSetClick();
    void SBExitClick();
    void DBGInventoryDblClick();
    void ResetPickup1Click();
    // Opens the revenue monitor, or brings the open one to the front.
    void SBMonitorClick();
    // The property windows of the selected row: detail, rate graph, contact list; and the
    // notification settings. Each disables the dashboard until it closes.
    void SBDetailsClick();
    void SBGraphClick();
    // The trend chart of the selected row's property up to the dashboard's date.
    void SBTrendClick();
    void SBContactsClick();
    void SBNotificationsClick();
    // The "Update Statistics" choices.
    void singleDayUpdate(bool fromChooser);
    void sevenDayUpdate();
    // Ticks of the two timers.
    void TimerTimer();
    void TTimerMessageTimer();
    // Enables "Reset Pick-up" as the context menu opens.
    void prepareGridMenu();
    // Whether the cells are painted: the connection as last seen by the refresh timer or the grid query
    // (asking the system for every cell would make painting slow).
    bool paintsCells() const { return paintOnline_; }

    QToolButton* SBPrviousDay;
    QDateEdit* DTPDate;
    QToolButton* SBNextDay;
    QToolButton* SBToday;
    QToolButton* SBLastYear;
    QLabel* LMessage;
    QToolButton* SBMonitor;
    QToolButton* SBSettingsExcel;
    QToolButton* SBNotifications;
    QToolButton* SBDetails;
    QToolButton* SBGraph;
    QToolButton* SBTrend;
    QToolButton* SBContacts;
    QToolButton* SBEmail;
    QToolButton* SBMessage;
    QToolButton* SBRequestUpdate;
    QToolButton* SBExpediaShop;
    DbGrid* DBGInventory;
    QMenu* GridMenu;
    QAction* ResetPickup1;
    QToolButton* SBManualUpdate;
    QToolButton* SBLoadRatesExcel;
    QToolButton* SBDownloadRatesExpedia;
    QToolButton* SBCompSet;
    QLabel* LLastUpdated;
    QToolButton* SBExit;
    QProgressBar* PB;
    QTimer* Timer;
    QTimer* TTimerMessage;
    // The option chooser while it is open.
    QPointer<Tf_MessageBox> chooser;
    // The rate shop and the competitive set while they are open.
    QPointer<Tf_Revenue_Expedia> shop;
    QPointer<Tf_CompSet> compSet;
    // The revenue monitor while it is open.
    QPointer<Tf_Real_Revenue_Monitor> monitor;

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* topButton(const QString& name, const QString& symbol, const QColor& colour,
                           const QString& hint);
    QToolButton* bottomButton(const QString& name, const QString& text, const QString& symbol,
                              const QColor& colour, const QString& hint);
    // Steps a day forward or back; restores the date when that day has no rows.
    void stepDay(int days);
    // Commands that open another window: the internet check, then the timer stops.
    bool prepareToOpen(bool disableDashboard);
    void openChooser(const QString& caption, const QStringList& lines, const QString& first,
                     const QString& second);
    bool rowSelected() const;
    // Last year's figures of the grid's day, when the switch is on and they are not held yet: one
    // statement for every property of the day.
    void readLastYear();
    // What a last-year column shows for a grid row (column 0 to 3: occupancy, sold, rate, change).
    QString lastYearText(const GridRow& row, int column) const;
    void showLastYearColumns();
    // The internet check and a selected row, before a property window opens: the timer stops and the
    // dashboard is disabled until the window closes.
    bool prepareForRow();

    TDM& dm_;
    // The table behind the grid, closed with the window.
    QPointer<TableObject> grid_;
    // Starts the picture copy fillDayPictures asked for.
    void startDayPictures();
    // The thread giving the day's rows their pictures while it runs.
    QPointer<QThread> pictures_;
    // The copy waits for the window's first paint: its connection and the server's work on a hundred
    // megabytes of pictures would otherwise share the moments the user waits for the grid.
    bool picturesDue_ = false;
    // The opening created the day's rows.
    bool createdDay_ = false;
    int blinks_ = 0;
    // Commands at work on the current row.
    int rowUsers_ = 0;
    // The chooser's choices held for the rate commands at work.
    std::vector<std::unique_ptr<Tf_MessageBox::Running>> held_;
    bool paintOnline_ = true;
    // Last year's occupancy, sold rooms and rate by property, read for the business date
    // lastYearOf_ (empty: none held).
    struct LastYearFigures {
        QString occupancy, sold, rate;
    };
    QHash<QString, LastYearFigures> lastYear_;
    QString lastYearOf_;
    // The name column's width as the switch went on, for the grid to be as it was when it goes off.
    int nameWidth_ = 0;
};

// What the main window's Revenue button does: opens the dashboard on today (creating the day's rows
// on the first opening of the day, counted on the main window's progress bar), hides the main window
// and shows it again when the dashboard closes. Returns the dashboard, or null when opening failed.
Tf_Real_Revenue* openRevenueDashboard(ModuleHost& host);

// Sends a statistics update (HTML) from the current user to the followers of the property who want
// e-mail, through the system-use account; nothing is sent when nobody is to be notified. Returns the
// server's or network's text when the send failed.
std::optional<QString> sendRevenueUpdateMail(TDM& dm, const QString& propertyCode, const QString& subject,
                                             const QString& body);

}  // namespace tavolin
