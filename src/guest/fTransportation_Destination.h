#pragma once

#include <QLabel>
#include <QPushButton>

#include "forms/DbGrid.h"
#include "guest/GuestDialog.h"

namespace tavolin {

class Tf_Transportation_Destination_New;

// Picks the destination of a booking: a category, one of its sub-categories, then a location of both.
class Tf_Transportation_Destination : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_Destination();
    ~Tf_Transportation_Destination() override;

    DbGrid* DBGCategory;
    DbGrid* DBGSubCategory;
    DbGrid* DBGLocation;
    QLabel* LDetails;
    QPushButton* BtnNewLocation;
    QPushButton* BtnEditLocation;
    QPushButton* BtnDeleteLocation;
    QPushButton* BtnSelectLocation;
    QPushButton* BtnEditCategories;
    QPushButton* BtnEditSubCategories;
    QPushButton* BtnExit;

    Tf_Transportation_Destination_New* editor() const { return editor_; }

    // Reads the categories afresh and chooses the first.
    void start();
    void CategoryChange();
    void SubCategoryChange();
    void LocationChange();
    void BtnNewLocationClick();
    void BtnEditLocationClick();
    void BtnDeleteLocationClick();
    void BtnSelectLocationClick();

Q_SIGNALS:
    // The current row of `location` is the destination.
    void chosen(const TableObject& location);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool hasLocation() const;
    Tf_Transportation_Destination_New* editor_;
};

}  // namespace tavolin
