#include <QCoreApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "forms/DbGrid.h"
#include "forms/ProgressSteps.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class Grids : public DatabaseTest {
protected:
    TestServices services;
};

const QString Name = QStringLiteral("DepartmentName");

QStringList shown(const DbGrid& grid) {
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, 1).data().toString();
    return out;
}

}  // namespace

// A posted edit repaints its row where the grid shows it: the grid is not reset (no new reading, no
// new fitting), a column widens for a longer text and never narrows, and a sorted grid moves the row
// to its sorted place with the selection on it.
TEST_P(Grids, AnEditedRowIsShownInItsPlaceWithoutResettingTheGrid) {
    auto dm = db().dataModule();
    TableObject* deps = dm->TDepartments;
    deps->setOrder({Order::asc(QStringLiteral("ID"))});
    deps->open();
    for (const char* name : {"Housekeeping", "Accounting", "Front Office"}) {
        deps->insert();
        deps->set(Name, QLatin1String(name));
        deps->post();
    }
    DbGrid grid;
    grid.resize(500, 300);
    grid.setTable(deps, {{QStringLiteral("ID"), {}, 0}, {Name, QStringLiteral("Department")}});
    // (As the dashboard's grid: no column takes the room the others leave.)
    grid.horizontalHeader()->setStretchLastSection(false);
    grid.show();
    // Sorted by a click on the heading: the table keeps its own order, the grid shows its own.
    Q_EMIT grid.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(shown(grid), (QStringList{"Accounting", "Front Office", "Housekeeping"}));
    const int narrow = grid.columnWidth(1);

    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy rows(deps, &TableObject::rowsChanged);
    QSignalSpy row(deps, &TableObject::rowChanged);
    grid.selectViewRow(0);
    ASSERT_EQ(deps->text(Name), "Accounting");
    const int accounting = deps->recNo();
    deps->edit();
    deps->set(Name, QStringLiteral("Yield and Revenue Management of the Northern Region"));
    deps->post();

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(rows.count(), 0);
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.at(0).at(0).toInt(), accounting);
    EXPECT_EQ(shown(grid),
              (QStringList{"Front Office", "Housekeeping", "Yield and Revenue Management of the Northern Region"}));
    EXPECT_EQ(grid.selectionModel()->currentIndex().row(), 2);
    EXPECT_EQ(deps->recNo(), accounting);
    const int wide = grid.columnWidth(1);
    EXPECT_GT(wide, narrow);

    // Shorter again: first in the grid, and the column keeps its width.
    deps->edit();
    deps->set(Name, QStringLiteral("Audit"));
    deps->post();
    EXPECT_EQ(shown(grid), (QStringList{"Audit", "Front Office", "Housekeeping"}));
    EXPECT_EQ(grid.selectionModel()->currentIndex().row(), 0);
    EXPECT_EQ(grid.columnWidth(1), wide);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(db().rows(Database::Central, QStringLiteral("TDepartments"), Filter::eq(Name, QStringLiteral("Audit"))).size(), 1);

    // A new row or a deleted one changes the rows: the grid is read again.
    deps->insert();
    deps->set(Name, QStringLiteral("Sales"));
    deps->post();
    EXPECT_EQ(rows.count(), 1);
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(shown(grid), (QStringList{"Audit", "Front Office", "Housekeeping", "Sales"}));
    deps->remove();
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(shown(grid), (QStringList{"Audit", "Front Office", "Housekeeping"}));
}

// What a posted edit paints again: the row alone, not every row in sight nor the headings; a column
// that takes the room the others leave keeps the width it is given, however long the new text.
TEST_P(Grids, AnEditedRowPaintsItsRowAlone) {
    auto dm = db().dataModule();
    TableObject* deps = dm->TDepartments;
    deps->setOrder({Order::asc(QStringLiteral("ID"))});
    deps->open();
    for (int i = 0; i < 12; ++i) {
        deps->insert();
        deps->set(Name, QStringLiteral("Department %1").arg(i));
        deps->post();
    }
    DbGrid grid;
    grid.resize(400, 400);
    grid.setTable(deps, {{QStringLiteral("ID"), QStringLiteral("ID")}, {Name, QStringLiteral("Department")}});
    grid.horizontalHeader()->setStretchLastSection(false);
    grid.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid.show();
    QCoreApplication::processEvents();
    const int stretched = grid.columnWidth(1);

    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } rows, headings;
    grid.viewport()->installEventFilter(&rows);
    grid.horizontalHeader()->viewport()->installEventFilter(&headings);
    deps->setRecNo(5);
    QCoreApplication::processEvents();
    rows.region = headings.region = QRegion();

    deps->edit();
    deps->set(Name, QStringLiteral("Yield and Revenue Management of the Northern Region and the Islands"));
    deps->post();
    QCoreApplication::processEvents();
    const QRect row(0, grid.rowViewportPosition(5), grid.viewport()->width(), grid.rowHeight(5));
    EXPECT_FALSE(rows.region.isEmpty());
    EXPECT_TRUE(row.contains(rows.region.boundingRect())) << rows.region.boundingRect().height();
    EXPECT_TRUE(headings.region.isEmpty());
    EXPECT_EQ(grid.columnWidth(1), stretched);
    EXPECT_EQ(shown(grid).at(5), "Yield and Revenue Management of the Northern Region and the Islands");
}

TAVOLIN_ON_EVERY_ENGINE(Grids);

// Steps within a screen frame of the command's start wait for the next pass of events, which paints
// the bar once on the last of them; a step a frame after the last paint is painted at once.
TEST(ProgressSteps, StepsWithinAFrameArePaintedOnceOnTheLast) {
    QWidget window;
    auto* bar = new QProgressBar(&window);
    window.resize(300, 60);
    bar->setGeometry(10, 10, 280, 20);
    window.show();
    QCoreApplication::processEvents();
    struct Paints : QObject {
        int count = 0;
        int value = -1;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                ++count;
                value = static_cast<QProgressBar*>(o)->value();
            }
            return false;
        }
    } paints;
    bar->installEventFilter(&paints);
    qint64 ms = 1000;
    setProgressClock([&ms] { return ms; });
    const auto steady = qScopeGuard([] { setProgressClock({}); });

    startProgress(bar, 5);
    for (int step = 1; step <= 3; ++step) showProgress(bar, step);
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_TRUE(bar->updatesEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(paints.value, 3);

    ms += 15;
    showProgress(bar, 4);
    EXPECT_EQ(paints.count, 1);
    ms += 1;  // a frame after the start
    showProgress(bar, 5);
    EXPECT_EQ(paints.count, 2);
    EXPECT_EQ(paints.value, 5);
    showProgress(bar, 4);
    EXPECT_EQ(paints.count, 2);
    startProgress(nullptr, 5);  // a command without a bar
    showProgress(nullptr, 1);
}
