#pragma once

#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class TDM;

// The active users whose home property is the dashboard row's property. Read-only.
class Tf_Property_Contact_List : public QWidget {
    Q_OBJECT
public:
    Tf_Property_Contact_List(TDM& dm, const QString& propertyId, QWidget* parent = nullptr);

    // Selects the property's active users into the grid.
    void FormShow();

    DbGrid* CRDBUsers;
    QPushButton* SpeedButton1;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TDM& dm_;
    QString propertyId_;
};

}  // namespace tavolin
