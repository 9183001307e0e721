#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;
class TApproveRequest;
class Tf_Award_NewEdit;

// The property's loyalty-points requests by status: entering them, e-mailing them (one or all
// listed, in the background), marking them processed.
class Tf_Award : public QWidget {
    Q_OBJECT
public:
    Tf_Award();
    ~Tf_Award() override;

    QTabBar* Tabs;
    QLineEdit* EFilterLastName;
    QLineEdit* EFilterName;
    QLineEdit* EFilterSPGNumber;
    QPushButton* BtnResetFilter;
    DbGrid* DBGAwards;
    QToolButton* SBAddNew;
    QToolButton* SBEditSelected;
    QToolButton* SBDeleteSelected;
    QToolButton* SBViewDetails;
    QToolButton* SBSubmitSelected;
    QToolButton* SBSubmitAll;
    QToolButton* SBCheckProcessed;
    QToolButton* SBReports;
    QToolButton* SBExit;
    QGroupBox* GBProgress;
    QLabel* LProgress;
    QProgressBar* PBProgress;
    StatusPanels* SBStatus;

    // The request dialog while it is open.
    QPointer<Tf_Award_NewEdit> NewEdit;

    // The status the selected tab lists.
    QString tabStatus() const;
    bool submitting() const;

    void updateView();
    // A heading clicked: the list in that column's order, turned round when it is clicked again.
    void sortBy(int section);
    void Filter();
    void UpdateCount(int position, int count);

    void TabsChange();
    void SBAddNewClick();
    void SBEditSelectedClick();
    void SBDeleteSelectedClick();
    void SBViewDetailsClick();
    void SBSubmitSelectedClick();
    void SBSubmitAllClick();
    void SBCheckProcessedClick();
    void SBReportsClick();

protected:
    void closeEvent(QCloseEvent* event) override;

    friend Tf_Award* openAwards(ModuleHost& host);

private:
    QToolButton* command(const char* name, const char* text);
    void styleTabs();
    // The workstation is online; otherwise the refusal is shown.
    bool online() const;
    // The selected request's ID and status; 0 when none is selected.
    qint64 selectedId() const;
    QString selectedStatus() const;
    // The selected request when it may be submitted and the user confirmed; 0 after a refusal.
    qint64 submittable(const QString& processed, const QString& submitted, const QString& confirmation);
    void startJob(const QList<qint64>& ids);
    void jobFinished(int submitted, const QString& failure);
    void lockForJob(bool locked);
    Tf_Award_NewEdit* openDialog();

    // Every request the list selects (its tab and filter), in its order.
    QList<qint64> listedIds() const;

    QPointer<TApproveRequest> job_;
    QList<Order> sortOrder_{Order::asc(QStringLiteral("ID"))};
    QString sortField_;
    bool sortDescending_ = false;
};

// Other > SPG Points on the main window: the request window opens on its Not Submitted tab and the
// main window is hidden until it closes.
Tf_Award* openAwards(ModuleHost& host);

}  // namespace tavolin
