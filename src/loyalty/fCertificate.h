#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class CertificateNewPanel;
class CertificateTypesPanel;
class CertificateReportsPanel;
class ModuleHost;
class StatusPanels;

// Upper-case or lower-case what is typed into a field, as the guest's names and address are kept.
void forceCase(QLineEdit* edit, bool upper);

// Gift certificates: the list of the property's certificates by status, issuing, redeeming, voiding and
// deleting them; the certificate types and the period reports are panels of the same window.
class Tf_Certificate : public QWidget {
    Q_OBJECT
public:
    Tf_Certificate();
    ~Tf_Certificate() override;

    // The list.
    QStackedWidget* Pages;
    QGroupBox* GBCertificateList;
    QGroupBox* RGStatus;
    QButtonGroup* StatusGroup;
    QComboBox* CBSearch;
    QLineEdit* ECertificateNumber;
    QPushButton* BtnSearch;
    DbGrid* DBGCertificates;
    // Commands.
    QToolButton* SBCreateNew;
    QToolButton* SBRedeem;
    QToolButton* SBVoid;
    QToolButton* SBCertificates;
    QToolButton* SBReports;
    QToolButton* SBDeleteCertificate;
    QToolButton* SBExit;
    // The rights the window was opened with, "Y" or "N" (hidden).
    QLineEdit* ECertificate;
    QLineEdit* EVoid;
    QLineEdit* EIssue;
    QLineEdit* EDelete;
    QLineEdit* EReports;
    StatusPanels* SBStatus;

    // Redeem.
    QGroupBox* GBRedeem;
    QLabel* LRedeemNumber;
    QLabel* LRedeemName;
    QLabel* LRedeemLastName;
    QLineEdit* EReservationNumber;
    QPushButton* BtnRedeem;
    QPushButton* BtnRedeemCancel;
    // Void.
    QGroupBox* GBVoid;
    QLabel* LVoidNumber;
    QLabel* LVoidName;
    QLabel* LVoidLastName;
    QPlainTextEdit* MReasonVoided;
    QPushButton* BtnVoid;
    QPushButton* BtnVoidCancel;
    // Details.
    QGroupBox* GBDetails;
    QComboBox* CBDetailsText;
    QPlainTextEdit* MDetailsText;
    QPushButton* BtnDetailsExit;

    CertificateNewPanel* NewPanel;
    CertificateTypesPanel* TypesPanel;
    CertificateReportsPanel* ReportsPanel;

    // A detail value by its caption ("Certificate Number:", "Issued User ID:" ...).
    QLabel* detail(const QString& caption) const;
    // The status view selected; empty after a search.
    QString selectedView() const;
    void selectView(const QString& status);

    // Expires what is due and shows the active certificates.
    void FormShow();
    void ViewUpdate();
    // Enables the commands the rights allow, and the list.
    void applyFlags();
    // Back to the list from a panel: the rights again and the status view.
    void returnToList();

    void SBCreateNewClick();
    void SBRedeemClick();
    void SBVoidClick();
    void SBCertificatesClick();
    void SBReportsClick();
    void SBDeleteCertificateClick();
    void BtnSearchClick();
    void BtnRedeemClick();
    void BtnVoidClick();
    void DBGCertificatesDblClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* command(const char* name, const char* text);
    void buildRedeemPanel();
    void buildVoidPanel();
    void buildDetailsPanel();
    // Disables the list and the commands while a panel beside the list is in use.
    void lockList(bool keepDelete = false);
    // The selected certificate's ID; empty when none is selected.
    QString selectedId() const;
    void closePanelsBesideList();
    void showDetailsText();
    struct Adjustment;
    Adjustment redeeming();
    Adjustment voiding();
    void startAdjustment(const Adjustment& a);
    // Stamps the certificate with the user, the day and the time, and the command's own column.
    void finishAdjustment(const Adjustment& a, const QString& column, const QString& value, const QString& report);
    static void clearEntry(QWidget* entry);

    QHash<QString, QLabel*> details_;
    QString redeemId_;
    QString voidId_;
};

// Other > Certificates on the main window: the window opens over it with the user's rights; the main
// window stays in sight, disabled, until it closes.
Tf_Certificate* openCertificates(ModuleHost& host);

}  // namespace tavolin
