/*
 * Builds the About window: the product name, the version and four labels for the property, the
 * installation date, the last update and the computer ID. The four labels start empty and are
 * filled by showProperty from a licenses table and the workstation service. The window stays on
 * top, deletes itself when closed and closes on Escape; Ok emits closed and then closes it.
 */
#include "app/fAbout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/fMain.h"
#include "forms/WindowHabits.h"
#include "data/TableObject.h"
#include "platform/Services.h"

namespace tavolin {

Tf_About::Tf_About() {
    setObjectName(QStringLiteral("f_About"));
    setWindowTitle(QStringLiteral("About - Tavolin"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The window frees itself once closed, so whoever opens it must not use its pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    LProduct = new QLabel(QStringLiteral("Tavolin"), this);
    LProduct->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600; color: #1f3b63;"));
    LVersion = new QLabel(QStringLiteral("Version ") + QLatin1String(ProgramVersion), this);
    LHotelName = new QLabel(this);
    LInstallationDate = new QLabel(this);
    LLastUpdated = new QLabel(this);
    LComputerID = new QLabel(this);
    LVersion->setObjectName(QStringLiteral("LVersion"));
    LHotelName->setObjectName(QStringLiteral("LHotelName"));
    LInstallationDate->setObjectName(QStringLiteral("LInstallationDate"));
    LLastUpdated->setObjectName(QStringLiteral("LLastUpdated"));
    LComputerID->setObjectName(QStringLiteral("LComputerID"));
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    connect(BtnOk, &QPushButton::clicked, this, &Tf_About::BtnOkClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Property:"), LHotelName);
    form->addRow(QStringLiteral("Date of Installation:"), LInstallationDate);
    form->addRow(QStringLiteral("Last Updated:"), LLastUpdated);
    form->addRow(QStringLiteral("Computer ID:"), LComputerID);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(LProduct);
    layout->addWidget(LVersion);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The size is measured while the four property labels are still empty. The width is at least
    // 380 pixels, and the window cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    closeOnEscape(this);
}

// Call this after construction. It reads three columns of the licenses table by name and joins the
// workstation's computer name and serial with " - ".
void Tf_About::showProperty(const TableObject& licenses) {
    LHotelName->setText(licenses.text(QStringLiteral("HotelName")));
    LInstallationDate->setText(licenses.text(QStringLiteral("InstallationDate")));
    LLastUpdated->setText(licenses.text(QStringLiteral("LastUpdated")));
    const Workstation& w = *services().workstation;
    LComputerID->setText(w.computerName() + QStringLiteral(" - ") + w.serialText());
}

void Tf_About::BtnOkClick() {
    // Emitted before close(), so receivers run while the window is still open.
    Q_EMIT closed();
    close();
}

}  // namespace tavolin
