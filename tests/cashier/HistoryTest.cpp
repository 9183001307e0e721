/*
 * Drives the cashier history window on every database engine. The first test stores two closes
 * through the cashier window, opens the history and checks the headings, the newest-first query,
 * the detail labels of the older close, the printed report and what Exit restores. Selecting a row
 * must run no further statements, so each list row carries its whole close. The second test seeds
 * 230 closes and checks that opening loads one page of 50 rows with one statement. It then checks
 * that fetching to the end yields each seeded close once and in order, even when another close is
 * stored in the meantime.
 */
#include "CashierFixture.h"
#include "PdfText.h"
#include "cashier/fCashierHistory.h"

namespace tavolin::test {
namespace {

// Adds nothing to CashierTest; it gives TEST_P and TAVOLIN_ON_EVERY_ENGINE a suite of their own.
class History : public CashierTest {};

TEST_P(History, ShowsEveryCloseWithItsFullCountAsStored) {
    receipt("PETTY CASH", "7.5");
    item("STAMP BOOK", "11.6", 1);
    count("EWPennies", "2");
    count("EUDollars", "3");
    count("ECHundreds", "1");
    // A negative system drop; it shows as "-10" in list row 1 because this close is the older of
    // the two and the list is newest first.
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-10"));
    cashier->MRemarks->setPlainText(QStringLiteral("Over after a tip"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
    // A second, later close of another bank.
    services.clock.advance(3600);
    selectBank(1);
    count("ECHundreds", "1");
    click(cashier, QStringLiteral("BtnCloseBank"));
    ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
    // Forgets the reports recorded so far, so the check after Print sees that print's template
    // alone.
    services.reports.outputs.clear();

    click(cashier, QStringLiteral("BtnBankHistory"));
    Tf_CashierHistory* history = cashier->historyWindow();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->windowTitle(), "Cashier History");
    // The history window is modal over the cashier window; the cashier is enabled again only after
    // Exit.
    EXPECT_FALSE(cashier->isEnabled());
    const QAbstractItemModel* list = history->DBGHistory->model();
    ASSERT_EQ(list->rowCount(), 2);
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c) headings << list->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Date", "Time", "ID#", "User Name", "Bank ID", "Bank Name", "Set Amount",
                                     "Total Closed", "Over / Short", "System Drop"}));
    // Newest first by the key, each close whole: selecting one asks the server nothing more.
    EXPECT_EQ(DM->TCashierList->sqlText(), "SELECT * FROM TCashier ORDER BY ID DESC");
    // Row 0 is the later close, taken after selectBank(1); its time is one hour (3600 seconds)
    // past the first close.
    EXPECT_EQ(list->index(0, 5).data().toString(), "FRONT DESK 2");
    EXPECT_EQ(list->index(0, 1).data().toString(), "10:05 AM");

    // Statement count taken before selecting the older row; an unchanged count afterwards shows
    // the details come from the row already loaded.
    const int read = DM->HotelConnection->statementsRun();
    history->DBGHistory->selectViewRow(1);
    EXPECT_EQ(DM->HotelConnection->statementsRun(), read);
    // 1 + 3 + 100 + 11.6 + 7.5 = 123.1; 123.1 - 20 + 10 = 113.1
    const QList<std::pair<const char*, const char*>> expected{{"AWC01", "2"},
                                                              {"WC01", "1"},
                                                              {"AUC100", "3"},
                                                              {"UC100", "3"},
                                                              {"AC100", "1"},
                                                              {"C100", "100"},
                                                              {"AC1", "0"},
                                                              {"C1", "0"},
                                                              {"TotalMisc", "11.6"},
                                                              {"TotalPaidPetty", "7.5"},
                                                              {"TotalsTotalWrapped", "1"},
                                                              {"TotalsTotalUnwrapped", "3"},
                                                              {"TotalsTotalCurrency", "100"},
                                                              {"TotalsTotalBank", "123.1"},
                                                              {"TotalsBankSetAmount", "20"},
                                                              {"TotalsOverShort", "113.1"}};
    // ASSERT stops on a missing label before its text is read.
    for (const auto& [column, text] : expected) {
        ASSERT_TRUE(history->detail(QLatin1String(column))) << column;
        EXPECT_EQ(history->detail(QLatin1String(column))->text(), text) << column;
    }
    EXPECT_EQ(history->MRemarks->toPlainText(), "Over after a tip");
    EXPECT_EQ(list->index(1, 9).data().toString(), "-10");

    // Print reproduces the close's report with its copies.
    click(history, QStringLiteral("BtnPrint"));
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\CashierRPT.fr3"});
    const auto& out = services.reports.last();
    // The main dataset holds only the selected close; the two copy datasets hold the rows stored
    // with that close.
    ASSERT_EQ(out.rows("CashierDataset").size(), 1);
    EXPECT_EQ(out.rows("CashierDataset")[0]["Remarks"], "Over after a tip");
    EXPECT_EQ(out.rows("DBFRPaidPetty_ClosedReport").size(), 2);
    EXPECT_EQ(out.rows("DBFRMisc_Report").size(), 1);
    EXPECT_TRUE(pdfText(out.pdfFile).contains("US$ 113.10"));
    // Printing leaves the list and the remark shown as they were.
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(history->MRemarks->toPlainText(), "Over after a tip");

    // Exit enables the cashier window again and deactivates both cashier datasets; settle() runs
    // pending events before these checks.
    click(history, QStringLiteral("BtnExit"));
    settle();
    EXPECT_TRUE(cashier->isEnabled());
    EXPECT_FALSE(DM->TCashier->active());
    EXPECT_FALSE(DM->TCashierList->active());
}

// Rows go straight into the property database, not through the window; Time holds the insert
// index, so a higher index means a newer row.
TEST_P(History, YearsOfClosesOpenAPageAtATimeAndScrollOnWithoutRepeats) {
    for (int i = 1; i <= 230; ++i)
        db().insert(Database::Property, QStringLiteral("TCashier"),
                    {{"Date", "06/29/2015"}, {"Time", QStringLiteral("%1").arg(i)}, {"BankID", bankNo(1)},
                     {"BankName", "FRONT DESK 1"}});
    const int before = DM->HotelConnection->statementsRun();
    click(cashier, QStringLiteral("BtnBankHistory"));
    Tf_CashierHistory* history = cashier->historyWindow();
    ASSERT_TRUE(history);
    // Opening the window runs exactly one statement, the first page.
    EXPECT_EQ(DM->HotelConnection->statementsRun() - before, 1);
    QAbstractItemModel* list = history->DBGHistory->model();
    EXPECT_EQ(list->rowCount(), 50);
    EXPECT_EQ(list->index(0, 1).data().toString(), "230");

    // A close stored meanwhile by another register is not shown twice or shifted into the next page.
    db().insert(Database::Property, QStringLiteral("TCashier"), {{"Date", "06/30/2015"}, {"Time", "new"}});
    // Scrolling and processing events start the grid's incremental fetch; the loop then pulls
    // every remaining page.
    history->DBGHistory->scrollToBottom();
    QCoreApplication::processEvents();
    while (list->canFetchMore({}))
        list->fetchMore({});
    // 230, not 231: the row stored after opening is absent, and the check below finds no repeats,
    // with row n holding index 230 - n.
    ASSERT_EQ(list->rowCount(), 230);
    for (int row = 0; row < 230; ++row)
        ASSERT_EQ(list->index(row, 1).data().toString(), QString::number(230 - row)) << row;
    click(history, QStringLiteral("BtnExit"));
}

TAVOLIN_ON_EVERY_ENGINE(History);

}  // namespace
}  // namespace tavolin::test
