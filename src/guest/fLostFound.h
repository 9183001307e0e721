#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"
#include "guest/GuestLogs.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;
class Tf_LostFound_New;

// The details of the selected item, over the list until "Close". Card and account numbers show as "*"
// per character; only users allowed to see them get the buttons that reveal them.
class LostFoundDetails : public QGroupBox {
    Q_OBJECT
public:
    explicit LostFoundDetails(QWidget* parent = nullptr);
    void showRow(const TableObject& row, bool mayReveal);
    QLabel* field(const QString& column) const { return fields_.value(column); }
    QPushButton* BtnRevealCC;
    QPushButton* BtnRevealAcct;
    QPushButton* BtnClose;

private:
    QLabel* label(const QString& column);
    void reveal(const QString& column);
    QHash<QString, QLabel*> fields_;
    QHash<QString, QString> numbers_;
};

// Lost and found: every item found on the premises, where it is kept, what the owner wants done with it
// and when it may be thrown away.
class Tf_LostFound : public QWidget {
    Q_OBJECT
public:
    enum View {
        Flagged,
        Stored,
        ScheduledPickUp,
        ReadyShipping,
        ReadyDiscard,
        ViewAll,
        Shipped,
        PickedUp,
        Discarded
    };

    Tf_LostFound();
    ~Tf_LostFound() override;

    StatusPanels* SBStatus;
    QGroupBox* RGView;
    QButtonGroup* views;
    DbGrid* DBGLostFound;
    QLabel* LFlagged;
    QLabel* LPickUp;
    QLabel* LDiscard;
    QLabel* LShip;
    QLabel* LStored;
    QToolButton* SBFlagged;
    QToolButton* SBPickUp;
    QToolButton* SBDiscard;
    QToolButton* SBShip;
    QToolButton* SBStored;
    QPushButton* BtnAddNew;
    QPushButton* BtnEdit;
    QPushButton* BtnDetails;
    QPushButton* BtnPrintLabel;
    QPushButton* BtnSearch;
    QPushButton* BtnExit;
    QMenu* PopupMenu1;
    QAction* FlagForReview1;
    QAction* MarkAsReviewed1;
    QAction* MarkShipped1;
    QAction* MarkPickedUp1;
    QAction* MarkDiscarded1;
    QAction* PutBackInStorage1;
    LostFoundDetails* GBDetails;
    QTimer* Timer1;
    Tf_LostFound_New* itemDialog() const { return new_; }

    // Opening: the counters, then the flagged items.
    void FormShow();
    // Recounts the strip in the database and (re)starts the blink timer.
    void Notifications();
    // Applies the viewing option.
    void RefreshViewPort();
    View view() const { return View(views->checkedId()); }
    void setView(View view);
    // One blink: the icons of the counters that are not "0" toggle.
    void Timer1Timer();
    const guest::LostFoundCounts& counts() const { return counts_; }

    void BtnAddNewClick();
    void BtnEditClick();
    void BtnDetailsClick();
    void BtnCloseDetailsClick();
    void FlagForReview1Click();
    void MarkAsReviewed1Click();
    void MarkShipped1Click();
    void MarkPickedUp1Click();
    void MarkDiscarded1Click();
    void PutBackInStorage1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasRow() const;
    // Writes a status (and its stamp) to the current row, then recounts and re-applies the view.
    void mark(const char* noRow, const QString& status, const char* stampPrefix);
    void afterChange();
    void setCommandsEnabled(bool on);

    Tf_LostFound_New* new_;
    guest::LostFoundCounts counts_;
};

// Whether the user with this record id may reveal card and account numbers (TUser_Info.UserViewCC).
bool userMayViewCards(const QString& userId);

// The main window's Lost & Found menu item.
Tf_LostFound* openLostFound(ModuleHost& host);

}  // namespace tavolin
