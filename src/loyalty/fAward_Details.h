#pragma once

#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace tavolin {

class TableObject;

// One request as it stands: status banner, guest, request, history and details; prints its ticket.
class Tf_Award_Details : public QWidget {
    Q_OBJECT
public:
    Tf_Award_Details();

    QLabel* LBanner;
    QLabel* LGuestName;
    QLabel* LRoom;
    QLabel* LSPGNumber;
    QLabel* LOrigin;
    QLabel* LDepartment;
    QLabel* LType;
    QLabel* LPoints;
    QLabel* LPointsPrice;
    QLabel* LTotalCost;
    QLabel* LExtraCaption;
    QLabel* LExtra;
    QLabel* LHistory;
    QPlainTextEdit* MDetails;
    QPushButton* BtnPrint;
    QPushButton* BtnExit;

    // Fills the dialog from the current row of a request table; keeps the request's ID for Print.
    void showRequest(const TableObject& row);
    void BtnPrintClick();

Q_SIGNALS:
    void printed();

private:
    qint64 id_ = 0;
};

// The period report of the requests listed.
class Tf_Award_Reports : public QWidget {
    Q_OBJECT
public:
    Tf_Award_Reports();

    QDateEdit* DTPFrom;
    QDateEdit* DTPTo;
    QListWidget* LBDepartment;
    QListWidget* LBType;
    QComboBox* CBOrigin;
    QPushButton* BtnPrint;
    QPushButton* BtnExit;

    void FormShow();
    void LBDepartmentClick();
    void BtnPrintClick();
};

}  // namespace tavolin
