#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "forms/DbGrid.h"

namespace tavolin {

class Tf_Certificate;
class TableObject;

// The new-certificate panel: a number and a row taken at once, then the guest, the type and the
// expiry; Create completes the row, e-mails the certificate as a PDF and shows it when asked.
class CertificateNewPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CertificateNewPanel(Tf_Certificate& window);
    ~CertificateNewPanel() override;

    QLineEdit* EFirstName;
    QLineEdit* ELastName;
    QLineEdit* EEmail;
    QLineEdit* ENewCertificateNumber;
    QLineEdit* ESelectedCertificate;
    QToolButton* SBSelectCertificate;
    QDateEdit* DTPExpiration;
    QCheckBox* CBEmailCertificate;
    QCheckBox* CBPrintCertificate;
    QLabel* LTypeName;
    QLabel* LTypeValue;
    QPlainTextEdit* MTypeDescription;
    QPlainTextEdit* MTypePolicy;
    QPlainTextEdit* MTypeBlackout;
    QPlainTextEdit* MFreeText;
    QPushButton* BtnCreate;
    QPushButton* BtnCancel;
    QGroupBox* GBTypePicker;
    DbGrid* DBGTypePicker;

    // Create New: the number and its row, then the panel in place of the list.
    void start();
    // The row taken for the number is still waiting for Create.
    bool pending() const { return newId_ != 0; }
    // Gives the waiting row back (Cancel, or the window closing with the panel open).
    void discard();

    void SBSelectCertificateClick();
    void BtnCreateClick();
    void BtnCancelClick();
    // A click on a type in the picker.
    void pickType();

private:
    void clearFields();
    void finish();

    struct Type {
        QString name, value, description, policy, blackout, greeting, subject;
    };
    Tf_Certificate& window_;
    qint64 newId_ = 0;
    QString number_;
    bool hasType_ = false;
    Type chosen_;
    TableObject* types_ = nullptr;  // the picker's rows, made at its first use
    std::unique_ptr<TableObject> row_;
};

}  // namespace tavolin
