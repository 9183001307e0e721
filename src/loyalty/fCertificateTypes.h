/*
 * Declares the panel for a property's certificate types: a choice between active and inactive
 * types, a grid of them, fields for one type, and buttons whose click handlers are public. It
 * holds a reference to its Tf_Certificate window and an editing flag that callers may read but
 * only the panel sets.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/DbGrid.h"

namespace tavolin {

class Tf_Certificate;

// The certificate types of the property: active and inactive ones, added, changed and deleted.
class CertificateTypesPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CertificateTypesPanel(Tf_Certificate& window);

    QRadioButton* RBViewActive;
    QRadioButton* RBViewInactive;
    DbGrid* DBGTypes;
    QLineEdit* ECertificateName;
    QLineEdit* EValue;
    QLineEdit* EStandardExpiration;
    QComboBox* CBCertificateType;
    QCheckBox* CBActive;
    QPlainTextEdit* MBlackoutDates;
    QPlainTextEdit* MPolicy;
    QPlainTextEdit* MDescription;
    QPlainTextEdit* MEmailGreeting;
    QLineEdit* EEmailSubject;
    QPushButton* BtnAddNew;
    QPushButton* BtnModify;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnDelete;
    QPushButton* BtnExit;

    // Opens the types, active ones first.
    void start();
    bool editing() const { return editing_; }

    void BtnAddNewClick();
    void BtnModifyClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnDeleteClick();
    void BtnExitClick();

private:
    void setEditing(bool on);
    void showType();
    void viewChanged();

    // A reference: the window must outlive the panel, and the panel cannot be pointed at another
    // window.
    Tf_Certificate& window_;
    bool editing_ = false;
    bool adding_ = false;
    QString editId_;
};

}  // namespace tavolin
