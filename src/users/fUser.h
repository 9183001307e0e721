#pragma once

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "forms/DbGrid.h"
#include "users/UserTabs.h"
#include "users/fUser_Properties.h"

namespace tavolin {

class ModuleHost;

// User administration: the list of users with its filters, and the chosen user's record, rights and
// properties, added, changed and deleted by an administrator.
class Tf_User : public QWidget {
    Q_OBJECT
public:
    explicit Tf_User(QWidget* parent = nullptr);
    ~Tf_User() override;

    enum class Mode { Browse, Insert, Modify };
    Mode mode() const { return mode_; }
    // The record id and the login name of the user shown; empty when there is none.
    QString chosenUserID() const { return shownId_; }
    QString chosenUserIDName() const;

    QComboBox* CBListStatus;
    QComboBox* CBProperty;
    DbGrid* DBGUsers;
    QTabWidget* PageControl;
    UserInformationTab* TSUserInformation;
    AdditionalInformationTab* TSAdditionalInformation;
    UserColumnsTab* TSCredentials;
    EmployeeRecordTab* TSEmployeeRecord;
    QPushButton* BtnAddNew;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BExit;

    // Fills the filters and the lists and shows the first user; run once when the window opens.
    void FormShow();
    // Applies the list filter again.
    void RefreshView();

    void BtnAddNewClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BExitClick();
    void BtnAddPropertyClick();
    void BtnDeletePropertyClick();
    void CBDepartmentChange();
    void EUserIDExit();

    // The property picker while it is open.
    Tf_User_Properties* picker() const { return picker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The list's selection as the status and property pickers choose it.
    Select listSelect() const;
    void buildList(QWidget* panel);
    void setMode(Mode mode);
    // Shows the user of the list's current row, unless he is shown already (force: again anyway).
    void showChosenUser(bool force = false);
    void showUser(const QString& id);
    void clearFields();
    void fillTitles(const QString& department);
    void AddNew();
    void Modify();
    void Cancel();
    void Save();
    // The Save refusals, in order; false after one was shown.
    bool checkEntry();
    bool userChosen() const { return !shownId_.isEmpty(); }

    Mode mode_ = Mode::Browse;
    bool otherProperties_ = false;
    QString shownId_;
    // The list's own rows: the columns it shows and the status that colours them.
    TableObject* users_ = nullptr;
    QPointer<Tf_User_Properties> picker_;
};

// The main window's User Config. button: the user tables opened, the window shown beside the main
// window, which stays disabled until it closes. Null when it could not open.
Tf_User* openUserConfiguration(ModuleHost& host);

}  // namespace tavolin
