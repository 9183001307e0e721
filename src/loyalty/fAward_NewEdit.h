#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace tavolin {

// A list that asks before it opens (the type list needs a department first).
class AskingComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<bool()> beforePopup;
    void showPopup() override;
};

// Adding and modifying one points request. Modifying keeps the request's ID from the opening and
// writes that row, whatever the request window shows meanwhile.
class Tf_Award_NewEdit : public QWidget {
    Q_OBJECT
public:
    Tf_Award_NewEdit();

    QLineEdit* EName;
    QLineEdit* ELastName;
    QLineEdit* ERoom;
    QLineEdit* ESPGNumber;
    QLineEdit* EPoints;
    QCheckBox* CBUrgent;
    QComboBox* CBOrigin;
    QComboBox* CBDepartment;
    AskingComboBox* CBType;
    QPlainTextEdit* MDetails;
    QLabel* LCSFNumber;
    QLineEdit* ECSFNumber;
    QLabel* LCheckIn;
    QDateEdit* DTPCheckIn;
    QLabel* LNights;
    QLineEdit* ENights;
    QLabel* LUnitPrice;
    QLabel* LTotal;
    QPushButton* BtnClearForm;
    QPushButton* BtnSubmit;
    QPushButton* BtnExit;

    bool adding() const { return id_ == 0; }
    qint64 requestId() const { return id_; }

    // Fills the dialog for a new request or for the stored one; false when the stored one is gone.
    void startAdd();
    bool startModify(qint64 id);

    void CBOriginChange();
    void CBDepartmentChange();
    bool CBTypeDropDown();
    void CBTypeExit();
    void EPointsExit();
    void ENightsChange();
    void BtnClearFormClick();
    void BtnSubmitClick();
    void ClearForm();

Q_SIGNALS:
    // A request was written.
    void saved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool magc() const;
    void showTotal();
    void showOriginFields(bool csf, bool magc);
    void rebuildNights();
    // Refuses points above the property's maximum: the long message, the field back to "0".
    bool withinMaximum();
    void Save();

    qint64 id_ = 0;
    bool loading_ = false;
};

}  // namespace tavolin
