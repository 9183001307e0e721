#pragma once

#include <QHash>
#include <QLabel>
#include <QPushButton>

#include "guest/GuestDialog.h"

namespace tavolin {

class TableObject;

// The selected booking, read-only: company, stamps, flight and details.
class Tf_Transportation_Details : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_Details();
    void showRow(const TableObject& booking);
    // The label showing a column (the "by" stamps: "UserName", "UserConfIDName" ...).
    QLabel* field(const QString& column) const { return fields_.value(column); }
    QPushButton* BtnExit;

private:
    QHash<QString, QLabel*> fields_;
};

}  // namespace tavolin
