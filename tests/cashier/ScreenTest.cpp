/*
 * Tests the cashier register window's screen behaviour, once per engine listed by
 * TAVOLIN_ON_EVERY_ENGINE: keyboard focus, filtering the drawer lists by bank, window and dialog
 * geometry, grid column widths, and group box drawing. Each test adds rows through the CashierTest
 * helpers (receipt, item, recompute), then opens windows by clicking named buttons and inspects
 * sizes, models and grabbed pixels. Screen adds only reopen, which builds a new register over the
 * current database contents. Windows are closed and followed by settle() before the next one is
 * opened or the tables are checked.
 */
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QStyle>
#include <algorithm>
#include <QScrollBar>
#include <QWindow>

#include "CashierFixture.h"
#include "cashier/fCashierHistory.h"
#include "cashier/fCashierPaidPettyHistory.h"
#include "cashier/fCashier_Misc.h"
#include "cashier/fCashier_Move.h"
#include "cashier/fCashier_PettyCashAdd.h"
#include "cashier/fCashier_PettyCashSubmitted.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// Fixture for the register screen tests; it adds a way to reopen the register on top of
// CashierTest.
class Screen : public CashierTest {
protected:
    // The register opened again, over what the databases hold now.
    void reopen() {
        cashier->close();
        // The old register is closed and settled before openCashier runs, so the new window is
        // never opened while the old one still exists.
        settle();
        cashier = openCashier(*host);
        settle();
        ASSERT_TRUE(cashier);
    }
};

TEST_P(Screen, TabLeavesTheBankListAndKeepsTheBank) {
    // selectBank counts from zero and bankNo from one, so index 1 selects bank 2.
    selectBank(1);
    ASSERT_EQ(cashier->bankId(), bankNo(2));
    cashier->DBGBanks->setFocus();
    ASSERT_EQ(cashier->focusWidget(), cashier->DBGBanks);
    QTest::keyClick(cashier->DBGBanks, Qt::Key_Tab);
    // Tab must move focus to another visible widget without changing the selected bank or its
    // amount label.
    EXPECT_NE(cashier->focusWidget(), cashier->DBGBanks);
    EXPECT_TRUE(cashier->focusWidget() && cashier->focusWidget()->isVisible());
    EXPECT_EQ(cashier->bankId(), bankNo(2));
    EXPECT_EQ(cashier->LBankAmount->text(), "100");
}

// The drawer lists show the selected bank's rows only, however many other banks hold.
TEST_P(Screen, TheRegisterOpensOnTheBanksOwnRowsAmongManyOthers) {
    // Each of the 120 rounds adds a petty receipt to bank 2 and a drawer item to bank 3. Bank 1,
    // where the register opens, gets none of these rows.
    for (int i = 0; i < 120; ++i) {
        receipt("PETTY CASH", "1", 2);
        item("STAMP BOOK", "11.6", 1, 3);
    }
    receipt("PETTY CASH", "7.5", 1);
    item("PARKING VOUCHER", "5", 2, 1);
    reopen();
    EXPECT_EQ(cashier->Misc->DBGMisc->model()->rowCount(), 1);
    EXPECT_EQ(cashier->Petty->DBGPetty->model()->rowCount(), 1);
    // The bank 1 total is its receipt plus its item: 7.5 + 2 × 5 = 17.5.
    EXPECT_EQ(cashier->LTotal->text(), "17.5");
    // The statements run are filtered by the bank from the first one on.
    EXPECT_EQ(DM->TBankMisc->filterText(), "BankID = '" + bankNo(1) + "'");
    EXPECT_EQ(DM->TPaidPetty->filterText(), "BankID = '" + bankNo(1) + "'");
    selectBank(1);
    // Bank 2 has all 120 receipts but no items, because every item went to bank 3.
    EXPECT_EQ(cashier->Petty->DBGPetty->model()->rowCount(), 120);
    EXPECT_EQ(cashier->Misc->DBGMisc->model()->rowCount(), 0);
}

// Every cashier window fits a 1366 x 768 screen when it opens and can be made smaller than one less
// the desktop's panels; its dialogs open centred over the register and stay above it only.
TEST_P(Screen, WindowsFitTheScreenAndDialogsBelongToTheRegister) {
    // The window must open within 1366 × 768. Its smallest size must fit 1360 × 720. That smallest
    // size is the larger of minimumSizeHint and minimumSize on each axis.
    const auto fits = [](QWidget* w) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_LE(w->width(), 1366);
        EXPECT_LE(w->height(), 768);
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), 1360);
        EXPECT_LE(least.height(), 720);
    };
    // A dialog must not stay on top of everything, must be a transient child of the register's
    // window, and must be centred on the register's frame. Example: an offset of (3, 1) has a
    // Manhattan length of 4 and passes; (3, 2) fails.
    const auto belongs = [this](QWidget* dialog) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_TRUE(dialog->windowHandle());
        EXPECT_EQ(dialog->windowHandle()->transientParent(), cashier->windowHandle());
        const QPoint offset = dialog->geometry().center() - cashier->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4);
    };
    fits(cashier);
    // One report receipt and one item give both drawer lists a row for the dialogs that act on the
    // selected row.
    receipt("REPORT", "20", 1, {{"ReportNum", "06292015100000 PM"}});
    item("PARKING VOUCHER", "5", 1, 1);
    recompute();
    // TAVOLIN_SCREENSHOTS=<folder>: the register is also saved there as a picture, to be looked at.
    if (const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS"); !folder.isEmpty()) {
        settle();
        EXPECT_TRUE(cashier->grab().save(QDir(folder).filePath(QStringLiteral("cashier.png"))));
    }

    click(cashier, QStringLiteral("BtnBankHistory"));
    ASSERT_TRUE(cashier->historyWindow());
    fits(cashier->historyWindow());
    belongs(cashier->historyWindow());
    if (const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS"); !folder.isEmpty()) {
        settle();
        EXPECT_TRUE(cashier->historyWindow()->grab().save(QDir(folder).filePath(QStringLiteral("cashier-history.png"))));
    }
    cashier->historyWindow()->close();
    settle();

    CashierPettyArea* petty = cashier->Petty;
    CashierMiscArea* misc = cashier->Misc;
    // Maps each button's object name to the getter that returns the window it opens.
    const std::pair<const char*, std::function<QWidget*()>> opened[] = {
        {"BtnPettyAdd", [&] { return petty->pettyDialog(); }},
        {"BtnPettyViewDeleted", [&] { return petty->deletedWindow(); }},
        {"BtnPettyMove", [&] { return petty->moveDialog(); }},
        {"BtnMiscAdd", [&] { return misc->itemDialog(); }},
        {"BtnMiscMove", [&] { return misc->moveDialog(); }},
    };
    for (const auto& [button, dialog] : opened) {
        SCOPED_TRACE(button);
        // Row 0 of both lists is selected again before each click, so every dialog opens with a
        // current row.
        petty->DBGPetty->selectViewRow(0);
        misc->DBGMisc->selectViewRow(0);
        // The name prefix chooses the area that holds the button: BtnPetty buttons are in the
        // petty area, the rest in the misc area.
        click(QString::fromLatin1(button).startsWith("BtnPetty") ? static_cast<QWidget*>(petty) : misc,
              QLatin1String(button));
        QWidget* w = dialog();
        ASSERT_TRUE(w);
        fits(w);
        belongs(w);
        w->close();
        settle();
        // Closing the dialog must leave the register enabled again.
        EXPECT_TRUE(cashier->isEnabled());
    }
    petty->DBGPetty->selectViewRow(0);
    petty->DBGPettyDblClick();
    ASSERT_TRUE(petty->submittedDialog());
    fits(petty->submittedDialog());
    belongs(petty->submittedDialog());
    petty->submittedDialog()->close();
    settle();
    // Closing a dialog closes the tables behind its grids.
    for (TableObject* t :
         {DM->TMisc, DM->TBankIDMove, DM->TPaidPetty_Report, DM->TPaidPettyOld, DM->TCashier})
        EXPECT_FALSE(t->active()) << t->objectName().toStdString();
}

// At the register's size the drawer's lists show every column whole, the amounts and the employee
// included, without a scroll bar across.
TEST_P(Screen, DrawerListsShowEveryColumnWithoutScrollingAcross) {
    receipt("PETTY CASH", "7.5", 1,
            {{"AddUserName", "FRONTDESK"}, {"Department", "Engineering"}, {"Employee", "Frank Delgado"}});
    receipt("DUE BACK", "1250.75", 1, {{"AddUserName", "FRONTDESK"}, {"Employee", "Maria Oliveira"}});
    item("BREAKFAST VOUCHER", "15", 3);
    item("PARKING VOUCHER", "1000", 12);
    recompute();
    settle();
    // The column checks below depend on this exact register size.
    ASSERT_EQ(cashier->size(), QSize(1340, 680));
    // Every column must lie fully inside the viewport. For the named fields, the column must also
    // be as wide as the text of every row.
    const auto whole = [](DbGrid* grid, const QStringList& fields) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_GE(grid->model()->rowCount(), 2);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        const TableModel* model = grid->tableModel();
        for (int c = 0; c < model->columns().size(); ++c) {
            const QString field = model->columns()[c].field;
            SCOPED_TRACE(field.toStdString());
            EXPECT_GE(grid->columnViewportPosition(c), 0);
            EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width());
            if (!fields.contains(field))
                continue;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(
                                                    grid->model()->index(r, c).data().toString()));
        }
    };
    whole(cashier->Misc->DBGMisc, {"Description", "Total"});
    whole(cashier->Petty->DBGPetty, {"Employee", "Amount"});
}

// The register draws its group boxes' frames plainly, in the look the program's style gives them: each
// box grabbed as drawn and again as the style draws it, pixel for pixel (a unit of rounding allowed).
TEST_P(Screen, GroupBoxesLookAsTheStyleDrawsThem) {
    // The register holds exactly seven group boxes.
    const QList<QGroupBox*> boxes = cashier->findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 7);
    for (QGroupBox* box : boxes) {
        SCOPED_TRACE(box->title().toStdString());
        // Under the fusion application style, each box must use its own style object rather than
        // the application's.
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
            EXPECT_NE(box->style(), QApplication::style());
        }
        // The box is grabbed twice, first with its own style and then with the application style.
        // Its own style is restored between the grabs, so later boxes and tests see the register
        // unchanged.
        const QImage plain = cashier->grab(box->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
        QStyle* own = box->style();
        box->setStyle(QApplication::style());
        const QImage styled = cashier->grab(box->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
        box->setStyle(own);
        ASSERT_EQ(plain.size(), styled.size());
        // worst is the largest difference in any red, green or blue channel over all pixels. Alpha
        // is ignored.
        int worst = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb a = plain.pixel(x, y);
                const QRgb b = styled.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1);
    }
}

// Dates, times and user names are never cut in the history and receipt lists.
TEST_P(Screen, DateColumnsAreAsWideAsTheirText) {
    // A long user name, so that a column sized too narrow would cut the text.
    const QString longUser = QStringLiteral("reception.night.manager@harborview-suites.test");
    receipt("PETTY CASH", "7.5", 1, {{"AddUserName", longUser}, {"AddDate", "12/28/2015"}});
    receipt("REPORT", "20", 1, {{"ReportNum", "K1"}, {"AddDate", "12/29/2015"}});
    // Written directly into the report table. Its ReportNum K1 matches the REPORT receipt above,
    // so the submitted dialog has a row to show.
    db().insert(Database::Property, QStringLiteral("TPaidPetty_Report"),
                {{"ReportNum", "K1"},
                 {"AddDate", "12/30/2015"},
                 {"AddTime", "10:00 PM"},
                 {"AddUserName", longUser},
                 {"Amount", "20"}});
    db().insert(
        Database::Property, QStringLiteral("TPaidPettyOld"),
        {{"AddDate", "12/27/2015"}, {"DelDate", "12/31/2015"}, {"AddUserName", longUser}, {"Amount", "4"}});
    // Closing the bank with a count and a remark produces the row that the history list shows.
    count("ECTwenties", "1");
    cashier->MRemarks->setPlainText(QStringLiteral("over"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
    recompute();

    // Only row 0 is measured, against the named fields.
    const auto wideEnough = [](DbGrid* grid, const QStringList& fields) {
        const TableModel* model = grid->tableModel();
        ASSERT_GT(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
        for (int c = 0; c < model->columns().size(); ++c) {
            if (!fields.contains(model->columns()[c].field))
                continue;
            const QString text = grid->model()->index(0, c).data().toString();
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text))
                << grid->objectName().toStdString() << " " << model->columns()[c].field.toStdString() << " "
                << text.toStdString();
        }
    };
    click(cashier, QStringLiteral("BtnBankHistory"));
    wideEnough(cashier->historyWindow()->DBGHistory, {"Date", "Time", "UserName"});
    cashier->historyWindow()->close();
    settle();
    click(cashier->Petty, QStringLiteral("BtnPettyViewDeleted"));
    wideEnough(cashier->Petty->deletedWindow()->DBGDeleted, {"AddDate", "DelDate", "AddUserName"});
    cashier->Petty->deletedWindow()->close();
    settle();
    // The REPORT row is found on the table, and followCursor moves the grid's selection to it, so
    // the double-click opens that report's dialog.
    TableObject* p = DM->TPaidPetty;
    ASSERT_TRUE(p->locate("ItemType", "REPORT"));
    cashier->Petty->DBGPetty->followCursor();
    cashier->Petty->DBGPettyDblClick();
    ASSERT_TRUE(cashier->Petty->submittedDialog());
    wideEnough(cashier->Petty->submittedDialog()->DBGReport, {"AddDate", "AddTime", "AddUserName"});
    cashier->Petty->submittedDialog()->close();
    settle();
    wideEnough(cashier->Petty->DBGPetty, {"AddDate", "AddTime", "AddUserName"});
}

// Instantiates every Screen test for each engine.
TAVOLIN_ON_EVERY_ENGINE(Screen);

}  // namespace
}  // namespace tavolin::test
