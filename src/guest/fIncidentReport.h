#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <optional>

#include "forms/DbGrid.h"

namespace tavolin {

class IncidentReportEditor;
class IncidentReportSearch;
class ModuleHost;
class StatusPanels;

// Incident reports: the reports filed, and the editor of one report with its history of changes.
class Tf_IncidentReport : public QWidget {
    Q_OBJECT
public:
    Tf_IncidentReport();

    StatusPanels* SBStatus;
    QStackedWidget* Panels;
    QGroupBox* GBList;
    DbGrid* DBGReports;
    QPushButton* BtnNew;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnSearch;
    QPushButton* BtnExit;
    IncidentReportEditor* Editor;
    IncidentReportSearch* Search;

    // "New" or "Mod" while the editor is open, empty on the list.
    QString mode() const { return mode_; }

    void ShowReports();
    void ReportChange();
    void BtnNewClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnSearchClick();
    void BtnSearchReportsClick();
    void BtnSearchCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasReport() const;
    void Save();
    void showList();
    QString mode_;
    qint64 reportId_ = 0;
    // The stored type and date as the editor opened, which the history compares with.
    QString storedType_;
    QString storedDate_;
    // The report whose history the history grid holds ("-": none); unset when it is to be read again.
    std::optional<QString> historyOf_;
};

// The main window's Other > Incident Reports.
Tf_IncidentReport* openIncidentReports(ModuleHost& host);

}  // namespace tavolin
