/*
 * Declares the phone book window. Its browse area switches between a grid of associates and a grid
 * of categories with that category's contacts. Three group boxes sit over the browse area as
 * panels: one adds a category, one edits a contact, one shows a contact's details, and openPanel
 * and closePanel open and close them. The contact editor picks its category from its own "..."
 * grid, which reads through categoryList_ rather than the grids of the browse area.
 */
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class TableObject;

// The phone book: the associates (active users) and the property's outside contacts by category.
class Tf_PhoneBook : public QWidget {
    Q_OBJECT
public:
    Tf_PhoneBook();

    QWidget* Browse;  // everything but the panels, disabled while one is open
    QRadioButton* RBAssociates;
    QRadioButton* RBOther;
    DbGrid* DBGCategory;
    DbGrid* DBGAssociates;
    DbGrid* DBGContacts;
    QToolButton* SBAddCategory;
    QToolButton* SBDeleteCategory;
    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnDetails;
    QPushButton* BtnExit;

    QGroupBox* GBCategory;
    QLineEdit* ECategoryName;
    QPushButton* BtnAddCategory;
    QPushButton* BtnCancelCategory;

    QGroupBox* GBContact;
    QLineEdit* ECategory;
    QToolButton* SBCategoryList;
    DbGrid* DBGCategoryList;
    QLineEdit* EName;
    QLineEdit* EType;
    QLineEdit* ETelephone;
    QLineEdit* EFax;
    QLineEdit* EWebsite;
    QLineEdit* EEmail;
    QLineEdit* EContact;
    QPlainTextEdit* MComments;
    QPlainTextEdit* MRemarks;
    QPushButton* BtnSaveContact;
    QPushButton* BtnCancelContact;

    QGroupBox* GBDetails;
    QPushButton* BtnExitDetails;
    // Returns the details panel's label for a column name, or a null pointer when no label was
    // registered under that name, since QHash::value gives a default-constructed value for a
    // missing key.
    QLabel* detail(const QString& column) const { return details_.value(column); }

    void RBAssociatesClick();
    void RBOtherClick();
    void CategoryChange();
    void SBAddCategoryClick();
    void BtnAddCategoryClick();
    void BtnCancelCategoryClick();
    void SBDeleteCategoryClick();
    void BtnAddClick();
    void BtnModifyClick();
    void SBCategoryListClick();
    void DBGCategoryListClick();
    void BtnSaveContactClick();
    void BtnCancelContactClick();
    void BtnDeleteClick();
    void BtnDetailsClick();
    void BtnExitDetailsClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openPanel(QGroupBox* panel);
    void closePanel(QGroupBox* panel);
    bool hasCategory() const;
    // The commands of the view "Other (By Category)".
    QList<QAbstractButton*> commandButtons() const;
    bool hasContact() const;
    void startContact(bool existing);
    void SaveContact();
    qint64 contactId_ = 0;
    TableObject* categoryList_ = nullptr;  // the editor's "..." list, a cursor of its own
    // Labels of the details panel, keyed by column name, so that a contact's fields can be filled
    // in by name and reached through detail().
    QHash<QString, QLabel*> details_;
};

// The main window's Phone Book button.
Tf_PhoneBook* openPhoneBook(ModuleHost& host);

}  // namespace tavolin
