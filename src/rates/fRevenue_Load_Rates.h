#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class TDM;
class TableObject;
class Filter;
class RateDashboard;

// "Rate Tool Manager": where the user keeps each property's rate workbook on this workstation, and
// which rows and columns of it hold the rates.
class Tf_Revenue_Load_Rates : public QWidget {
    Q_OBJECT
public:
    explicit Tf_Revenue_Load_Rates(TDM& dm, QWidget* parent = nullptr);

    // Lists the properties and shows the first one's settings.
    void FormShow();
    // Shows the selected property's settings for this user and workstation.
    void showSettings();
    void BtnSaveClick();

    QString workstationId() const { return workstationId_; }

    DbGrid* DBGProperties;
    QLineEdit* EFileLocation;
    QLineEdit* EFileName;
    QLineEdit* EColJan1;
    QLineEdit* ERowJan1;
    QLineEdit* ETabName;
    QLineEdit* ERowRate;
    QLineEdit* EHouseRestrictionRow;
    QCheckBox* CBActive;
    QRadioButton* RBXlsx;
    QRadioButton* RBXlsm;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The extension chosen: "xlsx", "xlsm", or empty when none is.
    QString extension() const;
    void chooseExtension(const QString& ext);
    Filter settingsFilter() const;
    // A refused Save: the message, and the edit to correct.
    bool refuse(const QString& text, QLineEdit* edit);

    TDM& dm_;
    // The active properties of the registry, without their pictures: a cursor of the window's own.
    TableObject* properties_;
    QButtonGroup* extensions_;
    QString workstationId_;
};

// The dashboard's spreadsheet-settings command: the internet check, then the window opens over the
// disabled dashboard with its refresh stopped; both come back when the window closes. The dashboard
// closes the window when it closes itself.
Tf_Revenue_Load_Rates* openRateToolManager(RateDashboard& dashboard);

}  // namespace tavolin
