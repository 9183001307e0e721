/*
 * Declares the location editor: its input fields, the two start methods that prepare it, and the
 * saved signal carrying the posted row's ID.
 */
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "guest/GuestDialog.h"

namespace tavolin {

class TableObject;

// Adds a location under a category and sub-category, or changes one.
class Tf_Transportation_Destination_New : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_Destination_New();

    QLineEdit* ECategory;
    QLineEdit* ESubCategory;
    QLineEdit* EName;
    QLineEdit* EStreet;
    QLineEdit* ECity;
    QLineEdit* EState;
    QLineEdit* EZip;
    QLineEdit* EPhone;
    QLineEdit* EFax;
    QLineEdit* EWebsite;
    QLineEdit* EEmail;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

    void startNew(const QString& category, const QString& subCategory);
    void startEdit(const TableObject& location);
    void BtnSaveClick();

Q_SIGNALS:
    void saved(qint64 id);

private:
    void Save();
    // Zero means Save inserts a new row; a positive value is the ID of the row Save locates and
    // edits.
    qint64 locationId_ = 0;
};

}  // namespace tavolin
