/*
 * Shows the rows of the given licenses table, hotel ID and hotel name, in a grid with Select and
 * Exit buttons. Select and activating a grid row both emit selected, Exit closes the window, and
 * every close emits closed.
 */
#include "app/fSwitchProperty.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "forms/WindowHabits.h"

namespace tavolin {

Tf_SwitchProperty::Tf_SwitchProperty(TableObject* licenses) {
    setObjectName(QStringLiteral("f_SwitchProperty"));
    setWindowTitle(QStringLiteral("Switch Property"));
    // The window deletes itself once it is closed, so a holder has to drop its pointer when closed
    // is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    DBGLicenses = new DbGrid(this);
    DBGLicenses->setObjectName(QStringLiteral("DBGLicenses"));
    DBGLicenses->setTable(licenses, {{QStringLiteral("HotelID"), QStringLiteral("Hotel ID"), 90},
                                     {QStringLiteral("HotelName"), QStringLiteral("Hotel Name"), 260}});
    BtnSelect = new QPushButton(QStringLiteral("Select"), this);
    BtnSelect->setObjectName(QStringLiteral("BtnSelect"));
    BtnExit = new QPushButton(QStringLiteral("Exit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    connect(BtnSelect, &QPushButton::clicked, this, &Tf_SwitchProperty::selected);
    connect(DBGLicenses, &DbGrid::rowActivated, this, &Tf_SwitchProperty::selected);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSelect);
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGLicenses);
    layout->addLayout(buttons);
    resize(420, 320);
    closeOnEscape(this);
}

void Tf_SwitchProperty::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base handler runs first. closed is emitted while the object still exists, because
    // deletion on close happens only after this returns.
    Q_EMIT closed();
}

}  // namespace tavolin
