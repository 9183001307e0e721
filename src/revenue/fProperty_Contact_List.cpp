/*
 * A read-only window, kept on top, that lists a property's active users. The constructor builds
 * the grid and an Exit button, and FormShow must then be called to fill them. FormShow opens the
 * data module's shared TUser table, filters it by home property and by a UserStatus of "True",
 * sets up the grid columns only on the first call, and centres the window on its screen. Closing
 * closes TUser and clears its filter before emitting closed, so the shared table is not left
 * narrowed to this property.
 */
#include "revenue/fProperty_Contact_List.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Property_Contact_List::Tf_Property_Contact_List(TDM& dm, const QString& propertyId, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dm_(dm), propertyId_(propertyId) {
    setObjectName(s("f_Property_Contact_List"));
    setWindowTitle(s("Property Contact List"));
    setAttribute(Qt::WA_DeleteOnClose);

    CRDBUsers = new DbGrid(this);
    CRDBUsers->setObjectName(s("CRDBUsers"));
    SpeedButton1 = new QPushButton(s("Exit"), this);
    SpeedButton1->setObjectName(s("SpeedButton1"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setMinimumWidth(90);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(CRDBUsers, 1);
    root->addLayout(bottom);
    // Exit goes through close, so the table cleanup in closeEvent runs for the button as well as
    // for the title-bar close.
    connect(SpeedButton1, &QPushButton::clicked, this, &QWidget::close);
    // The grid's columns (35 + 120 + 100 + 100 + 150 + 250 + 300) and the window's margins.
    resize(1110, 420);
}

void Tf_Property_Contact_List::FormShow() {
    TableObject* users = dm_.TUser;
    users->open();
    // Status is compared as the text "True", so any other stored value leaves the user out.
    users->filterBy(Filter::eq(s("UserHomeProperty"), propertyId_) && Filter::eq(s("UserStatus"), s("True")));
    // The columns are set up only once, so a later FormShow only filters the table again.
    if (!CRDBUsers->tableModel()) {
        // The ID column has no heading and is 35 pixels wide.
        CRDBUsers->setTable(users, {
                                       {s("ID"), {}, 35, Qt::AlignCenter},
                                       {s("UserIDName"), s("User ID"), 120},
                                       {s("UserName"), s("Name"), 100},
                                       {s("UserLastName"), s("Last Name"), 100},
                                       {s("UserDepartment"), s("Department"), 150},
                                       {s("UserTitle"), s("Title"), 250},
                                       {s("UserHotelEmail"), s("E-mail"), 300},
                                   });
        CRDBUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
        CRDBUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
        CRDBUsers->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
    // screen() can be null, and then the window keeps its position. For example, a 1920-pixel-wide
    // area and a 1110-pixel window give x = area.x() + (1920 - 1110) / 2 = area.x() + 405.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void Tf_Property_Contact_List::closeEvent(QCloseEvent* event) {
    // The next window to open TUser finds it without this property's filter.
    dm_.TUser->close();
    // The table is closed before the filter is cleared, so the unfiltered table is not read again
    // here.
    dm_.TUser->setFiltered(false);
    QWidget::closeEvent(event);
    // closed is emitted each time closeEvent runs, after the base handler.
    Q_EMIT closed();
}

}  // namespace tavolin
