/*
 * A separate top-level window that shows the rows of the data module's THotel_Statistics table in
 * a grid, with First, Prior, Next and Last buttons that move the table's cursor and a Close
 * button. The grid is bound to the table on the first show, not at construction. The navigation
 * buttons are re-enabled from the table's record number and record count whenever the table's rows
 * or current row change, the grid's current row changes, or a move runs. Closing the window closes
 * the table and emits closed(), after which the widget deletes itself.
 */
#include "app/fHotelStatistics.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"

namespace tavolin {

Tf_HotelStatistics::Tf_HotelStatistics(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("f_HotelStatistics"));
    // The widget is deleted once it has closed, so anything holding a pointer to it should drop
    // that pointer when closed() arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hotel Statistics"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 0);

    DBGStatistics = new DbGrid;
    DBGStatistics->setObjectName(QStringLiteral("DBGStatistics"));
    // Stretch factor 1 gives the grid all spare height, so the button row and status bar keep
    // their natural heights.
    root->addWidget(DBGStatistics, 1);

    auto* bottom = new QHBoxLayout;
    auto* navigator = new QWidget;
    navigator->setObjectName(QStringLiteral("DBNavigator"));
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    BtnFirst = navigatorButton("BtnFirst", QStringLiteral("First"), QStyle::SP_MediaSkipBackward);
    BtnPrior = navigatorButton("BtnPrior", QStringLiteral("Prior"), QStyle::SP_MediaSeekBackward);
    BtnNext = navigatorButton("BtnNext", QStringLiteral("Next"), QStyle::SP_MediaSeekForward);
    BtnLast = navigatorButton("BtnLast", QStringLiteral("Last"), QStyle::SP_MediaSkipForward);
    for (QToolButton* b : {BtnFirst, BtnPrior, BtnNext, BtnLast}) nav->addWidget(b);
    bottom->addWidget(navigator);
    bottom->addStretch(1);
    BtnClose = new QPushButton(QStringLiteral("Close"));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setMinimumWidth(100);
    bottom->addWidget(BtnClose);
    root->addLayout(bottom);

    // Panel 0 keeps this fixed caption. copyStatus fills the other panels from another status bar.
    SBStatus = new StatusPanels(10);
    SBStatus->setObjectName(QStringLiteral("SBStatus"));
    SBStatus->setPanel(0, QStringLiteral("User ID:"));
    root->addWidget(SBStatus);

    // Each button hands move a pointer to one TableObject member. The guard, the step and the grid
    // sync are therefore written once.
    connect(BtnFirst, &QToolButton::clicked, this, [this] { move(&TableObject::first); });
    connect(BtnPrior, &QToolButton::clicked, this, [this] { move(&TableObject::prior); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { move(&TableObject::next); });
    connect(BtnLast, &QToolButton::clicked, this, [this] { move(&TableObject::last); });
    connect(BtnClose, &QPushButton::clicked, this, &Tf_HotelStatistics::BtnCloseClick);
    // DM is dereferenced here, so the data module must exist before this window is built. These
    // links can re-enable the buttons even before the grid is bound.
    connect(DM->THotel_Statistics, &TableObject::rowsChanged, this, &Tf_HotelStatistics::updateNavigator);
    connect(DM->THotel_Statistics, &TableObject::rowChanged, this, &Tf_HotelStatistics::updateNavigator);
    resize(760, 480);
}

// The button is created without a parent and is reparented when the navigator layout takes it.
// With auto-raise off, its frame is always drawn.
QToolButton* Tf_HotelStatistics::navigatorButton(const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(false);
    b->setMinimumSize(34, 26);
    return b;
}

void Tf_HotelStatistics::bindGrid() {
    // A grid that already has a model is left alone, so later shows neither rebind it nor connect
    // currentRowChanged a second time.
    if (DBGStatistics->tableModel()) return;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each entry names the field, its header and its width. Numeric columns are right-aligned.
    DBGStatistics->setTable(DM->THotel_Statistics, {{QStringLiteral("DateInfo"), QStringLiteral("Date"), 100},
                                                    {QStringLiteral("Occ"), QStringLiteral("Occ%"), 70, right},
                                                    {QStringLiteral("Arr"), QStringLiteral("Arr."), 70, right},
                                                    {QStringLiteral("Dep"), QStringLiteral("Dep."), 70, right},
                                                    {QStringLiteral("RoomsOcc"), QStringLiteral("In-House"), 80, right},
                                                    {QStringLiteral("Rewards"), QStringLiteral("Awards"), 70, right},
                                                    {QStringLiteral("Comp"), QStringLiteral("Comp"), 70, right},
                                                    {QStringLiteral("HouseUse"), QStringLiteral("House Use"), 80, right},
                                                    {QStringLiteral("Rev"), QStringLiteral("Revenue"), -1, right}});
    // The selection model exists only after setTable, which is why this connection is made here
    // rather than in the constructor.
    connect(DBGStatistics->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tf_HotelStatistics::updateNavigator);
}

// The two numbers are passed through to StatusPanels::copyFrom unchanged.
void Tf_HotelStatistics::copyStatus(const StatusPanels& from) { SBStatus->copyFrom(from, 1, 6); }

// The step runs inside runCommand. An inactive table makes the step a no-op, and updateNavigator
// still runs afterwards in either case.
void Tf_HotelStatistics::move(void (TableObject::*step)()) {
    runCommand([&] {
        TableObject* t = DM->THotel_Statistics;
        if (!t->active()) return;
        (t->*step)();
        // Keeps the grid's selection on the row the table's cursor moved to.
        DBGStatistics->followCursor();
    });
    updateNavigator();
}

// DM may be gone after the login window tears the data module down, so it is checked before use.
// For example, with 5 records: at row 0, First and Prior are disabled and Next and Last are
// enabled; at row 4, only First and Prior are enabled. An inactive table gives row -1 and count 0,
// which disables all four buttons.
void Tf_HotelStatistics::updateNavigator() {
    const TableObject* t = DM ? DM->THotel_Statistics : nullptr;
    const int row = t && t->active() ? t->recNo() : -1;
    const int count = t && t->active() ? t->recordCount() : 0;
    BtnFirst->setEnabled(row > 0);
    BtnPrior->setEnabled(row > 0);
    BtnNext->setEnabled(row >= 0 && row < count - 1);
    BtnLast->setEnabled(row >= 0 && row < count - 1);
}

void Tf_HotelStatistics::BtnCloseClick() { close(); }

void Tf_HotelStatistics::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The grid reads the table as the opener left it: open, on its last row.
    bindGrid();
    // Selects the grid row at the table's cursor. An empty table leaves no current index, so the
    // scroll below is skipped.
    DBGStatistics->followCursor();
    if (DBGStatistics->selectionModel()->currentIndex().isValid())
        DBGStatistics->scrollTo(DBGStatistics->selectionModel()->currentIndex());
    updateNavigator();
}

void Tf_HotelStatistics::closeEvent(QCloseEvent* event) {
    // Closing the table here means the next opener starts from a closed table. DM is checked
    // because the data module may already have been deleted.
    if (DM) DM->THotel_Statistics->close();
    QWidget::closeEvent(event);
    // Emitted after the base handler has run, just before the widget's deferred deletion.
    Q_EMIT closed();
}

}  // namespace tavolin
