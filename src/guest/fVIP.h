#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;

// VIP welcome letters: prints the letter of a loyalty level for an arriving guest, records every print,
// and keeps the letters.
class Tf_VIP : public QWidget {
    Q_OBJECT
public:
    Tf_VIP();

    StatusPanels* SBStatus;
    QButtonGroup* Salutation;  // Mr., Ms., Mrs.
    QLineEdit* ELastName;
    QPushButton* BtnPrint;
    QButtonGroup* Level;  // Non SPG, SPG, Gold, Platinum
    QPushButton* BtnEditLetters;
    QPushButton* BtnPrinted;
    QPushButton* BtnExit;

    QGroupBox* GBLetters;
    DbGrid* DBGLetters;
    QLineEdit* ELetterName;
    QPlainTextEdit* MLetter;
    QComboBox* CBTier;
    QPushButton* BtnEdit;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnNew;
    QPushButton* BtnDelete;

    QGroupBox* GBPrinted;
    DbGrid* DBGPrinted;

    void BtnPrintClick();
    void BtnEditLettersClick();
    void BtnPrintedClick();
    void LetterChange();
    void BtnNewClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnDeleteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasLetter() const;
    void setEditing(bool editing);
    void SaveLetter();
    qint64 letterId_ = -1;  // while editing: 0 a new letter, otherwise the letter's ID
};

// The main window's Other > VIP Letters.
Tf_VIP* openVIPLetters(ModuleHost& host, bool editLetters, bool viewPrinted);

}  // namespace tavolin
