#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class Tf_User_SOP_Issue;

// "User's SOP": the SOPs issued to one associate, who issued them and when; issuing, deleting and
// printing one.
class Tf_User_SOP : public QWidget {
    Q_OBJECT
public:
    Tf_User_SOP();
    ~Tf_User_SOP() override;

    DbGrid* DBGUserSOP;
    QLabel* DBTIssuedByID;
    QLabel* DBTIssuedByIDName;
    QLabel* DBTIssuedDate;
    QLabel* DBTIssuedTime;
    QPushButton* BtnPrint;
    QPushButton* BtnIssue;
    QPushButton* BtnDelete;
    QPushButton* BtnExit;

    // Lists the SOPs issued to the user (his `TUser_Info` ID).
    void showFor(const QString& userId);
    Tf_User_SOP_Issue* issueWindow() const { return issue_; }

    void BtnPrintClick();
    void BtnIssueClick();
    void BtnDeleteClick();
    // Issues an SOP (its `TSOP` row) to the associate: one `TUser_SOP` row, issued now by the login.
    void issue(qint64 sopId, const QString& sopName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDetails();
    // The issued row chosen in the list; 0 without one.
    qint64 chosenId() const;

    QString userId_;
    QString department_;
    QPointer<Tf_User_SOP_Issue> issue_;
};

// "Issue New SOP to selected associate": the SOPs of a department (and those for every department), or
// every SOP, to choose the one to issue.
class Tf_User_SOP_Issue : public QWidget {
    Q_OBJECT
public:
    explicit Tf_User_SOP_Issue(Tf_User_SOP* list);
    ~Tf_User_SOP_Issue() override;

    QLineEdit* EDepartment;
    QPushButton* Button1;
    DbGrid* DBGDepartments;
    QCheckBox* CBViewAll;
    DbGrid* DBGSOPs;
    QPushButton* BtnSelect;
    QPushButton* BtnExit;

    // Lists the SOPs of a department.
    void showDepartment(const QString& department);
    void Button1Click();
    void departmentChosen();
    void listSOPs();
    void BtnSelectClick();

private:
    Tf_User_SOP* list_;
    TableObject* sops_;
    TableObject* departments_;
};

// The user window's "SOP's" command: the associate's issued SOPs open over `over`, which stays disabled
// until the list closes.
Tf_User_SOP* openUserSOPs(QWidget* over, const QString& userId);

}  // namespace tavolin
