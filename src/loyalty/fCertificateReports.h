#pragma once

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

#include "forms/DbGrid.h"

namespace tavolin {

class Tf_Certificate;
class TableObject;

// Lists of certificates by status and period, printed through the report templates.
class CertificateReportsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CertificateReportsPanel(Tf_Certificate& window);
    ~CertificateReportsPanel() override;

    QDateEdit* DTPFrom;
    QDateEdit* DTPTo;
    QLineEdit* ECertificateReport;
    QToolButton* SBReportSelect;
    QToolButton* SBReportClear;
    QButtonGroup* Choices;
    QList<QRadioButton*> ChoiceButtons;  // in the order of certificates::reportChoices()
    QPushButton* BtnPrint;
    QPushButton* BtnReportCancel;
    QGroupBox* GBReportPicker;
    DbGrid* DBGReportPicker;

    // Shows the panel with both dates today.
    void start();

    void SBReportSelectClick();
    void BtnPrintClick();
    void BtnReportCancelClick();
    void pickType();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closePicker();

    Tf_Certificate& window_;
    TableObject* types_ = nullptr;  // the picker's rows, made at its first use
};

}  // namespace tavolin
