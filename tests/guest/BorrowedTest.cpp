/*
 * Tests the borrowed-items window: lending from stock, whole and partial returns, refusals and the
 * colouring of rows. The fixture stocks two items, one with five pieces and one with none, logs in
 * with borrowed-items access and opens the window. Helpers drive the lend panel by grid position
 * and read stock back from the table. held() adds an item's stock to the pieces of its open
 * lendings, and the tests expect lending and returning to leave that sum unchanged.
 */
#include "GuestFixture.h"
#include "guest/GuestLogs.h"
#include "guest/fBorrowed.h"

namespace tavolin::test {
namespace {

class Borrowed : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        // lend() picks rows by grid position, and the tests use 0 for the umbrella and 1 for the
        // adapter.
        umbrella = stock("Umbrella", 5, "15.00", "Large golf umbrella");
        adapter = stock("Plug Adapter", 0, "0.10", "UK to US");
        Tf_Menu* menu = logInAs({{"UserAccessBorrowed", "True"}});
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        menu->MiscellaneousItems1->trigger();
        settle();
        window = visibleWindow<Tf_Borrowed>();
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
    }
    qint64 stock(const char* name, int count, const char* value, const char* description) {
        return add("TBorrowed_Avail_Items", {{"ItemName", name},
                                             {"AmountInStock", count},
                                             {"ItemValue", value},
                                             {"Description", description}});
    }
    qint64 inStock(qint64 id) { return row("TBorrowed_Avail_Items", id).value("AmountInStock").toLongLong(); }
    // Pieces in stock plus pieces still lent out.
    qint64 held(qint64 id) {
        qint64 out = 0;
        // Only TBorrowed, the open lendings, counts; returned pieces are already back in stock.
        for (const auto& r : rows("TBorrowed", Filter::eq(QStringLiteral("ItemID"), QString::number(id))))
            out += r.value("AmountBorrowed").toLongLong();
        return inStock(id) + out;
    }
    // Opens the lend panel, picks the stock row, fills the three fields and presses Lend. The
    // panel stays open on a refusal, so callers cancel it themselves.
    void lend(qint64 itemRow, const char* last, const char* room, const char* qty) {
        click(window, QStringLiteral("BtnLendItem"));
        ASSERT_TRUE(window->GBItemSelection->isVisible());
        // itemRow is a position in the grid as shown, not a table ID.
        window->DBGItems->selectViewRow(int(itemRow));
        type(window, QStringLiteral("ELastName"), QLatin1String(last));
        type(window, QStringLiteral("ERoom"), QLatin1String(room));
        type(window, QStringLiteral("EQty"), QLatin1String(qty));
        click(window, QStringLiteral("BtnLend"));
    }
    // Reads from whichever grid the view switch currently shows, the open lendings or the closed
    // ones.
    QStringList listed(const char* heading = "Last Name") {
        return column(
            window->lists->currentWidget() == window->DBGBorrowed ? window->DBGBorrowed : window->DBGOld,
            QLatin1String(heading));
    }

    QPointer<Tf_Borrowed> window;
    qint64 umbrella = 0;
    qint64 adapter = 0;
};

TEST_P(Borrowed, LendingAndReturningKeepStockPlusLendingsConstant) {
    EXPECT_EQ(window->windowTitle(), "Borrowed Items");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->SBStatus->panel(2), "FRONTDESK");
    EXPECT_EQ(held(umbrella), 5);

    // The lending takes its date and time from the test clock.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(16, 10)));
    lend(0, "Carter", "412", "5");
    EXPECT_FALSE(window->GBItemSelection->isVisible());
    EXPECT_EQ(inStock(umbrella), 0);
    EXPECT_EQ(held(umbrella), 5);
    auto lendings = rows("TBorrowed");
    ASSERT_EQ(lendings.size(), 1);
    const QVariantMap l = lendings[0];
    EXPECT_EQ(l.value("ItemStatus").toString(), "Borrowed");
    EXPECT_EQ(l.value("ItemID").toString(), QString::number(umbrella));
    // TotalValue is quantity times unit value, 5 × 15.00, stored as text without trailing zeros.
    EXPECT_EQ(l.value("TotalValue").toString(), "75");
    EXPECT_EQ(l.value("DateBorrowed").toString(), "06/30/2015");
    EXPECT_EQ(l.value("TimeBorrowed").toString(), "04:10 PM");
    EXPECT_EQ(l.value("GuestCheckOutDate").toString(), "06/30/2015");
    EXPECT_EQ(l.value("UserName").toString(), "FRONTDESK");
    EXPECT_EQ(l.value("ItemDescription").toString(), "Large golf umbrella");
    // The receipt of the new lending.
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"ItemBorrowedReceipt.fr3"});
    EXPECT_EQ(services.reports.last().rows("frxDBDataset1").size(), 1);
    const QString receipt = pdfText(services.reports.last().pdfFile);
    EXPECT_TRUE(receipt.contains("Carter") && receipt.contains("Umbrella") && receipt.contains("75.00"))
        << receipt.toStdString();
    EXPECT_EQ(listed(), QStringList{"Carter"});

    // Nothing left to lend.
    services.dialogs.clear();
    // Stock is checked before anything else; the panel stays open and keeps the typed fields.
    lend(0, "Nguyen", "708", "1");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"There are 0 Umbrellas to lend!"});
    EXPECT_TRUE(window->GBItemSelection->isVisible());
    EXPECT_EQ(window->ELastName->text(), "Nguyen");
    click(window, QStringLiteral("BtnCancelLend"));

    // Two of five back: the lending keeps three and its total falls by twice the unit value.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(8, 0)));
    // With several pieces out, Return asks for an amount and prefills it with the whole lending.
    click(window, QStringLiteral("BtnReturn"));
    ASSERT_TRUE(window->GBAmount->isVisible());
    EXPECT_EQ(window->EAmount->text(), "5");
    type(window, QStringLiteral("EAmount"), QStringLiteral("2"));
    click(window, QStringLiteral("BtnReturnAmount"));
    EXPECT_FALSE(window->GBAmount->isVisible());
    // After 2 pieces come back, stock is 2, the lending is 3 × 15.00 = 45 and the return record is
    // 2 × 15.00 = 30; 45 + 30 still equals the first 75.
    EXPECT_EQ(inStock(umbrella), 2);
    EXPECT_EQ(held(umbrella), 5);
    lendings = rows("TBorrowed");
    ASSERT_EQ(lendings.size(), 1);
    EXPECT_EQ(lendings[0].value("AmountBorrowed").toLongLong(), 3);
    EXPECT_EQ(lendings[0].value("TotalValue").toString(), "45");
    auto returns = rows("TBorrowed_Old");
    ASSERT_EQ(returns.size(), 1);
    EXPECT_EQ(returns[0].value("ItemStatus").toString(), "Returned");
    EXPECT_EQ(returns[0].value("AmountBorrowed").toLongLong(), 2);
    EXPECT_EQ(returns[0].value("TotalValue").toString(), "30");
    EXPECT_EQ(returns[0].value("ReturnDate").toString(), "07/01/2015");
    EXPECT_EQ(returns[0].value("ReturnTime").toString(), "08:00 AM");
    EXPECT_EQ(returns[0].value("GuestLastName").toString(), "Carter");
    EXPECT_EQ(returns[0].value("DateBorrowed").toString(), "06/30/2015");

    // The rest through the amount panel closes the lending as a whole return does.
    click(window, QStringLiteral("BtnReturn"));
    // Accepting the prefilled 3 moves the rest to the return table and deletes the open lending.
    click(window, QStringLiteral("BtnReturnAmount"));
    EXPECT_EQ(inStock(umbrella), 5);
    EXPECT_EQ(held(umbrella), 5);
    EXPECT_TRUE(rows("TBorrowed").isEmpty());
    returns = rows("TBorrowed_Old");
    ASSERT_EQ(returns.size(), 2);
    EXPECT_EQ(returns[1].value("AmountBorrowed").toLongLong(), 3);
    EXPECT_EQ(returns[1].value("TotalValue").toString(), "45");
    EXPECT_EQ(listed(), QStringList{});
    // RBView1 lists the returned records in the order they were made.
    click(window, QStringLiteral("RBView1"));
    EXPECT_EQ(listed("Qty"), (QStringList{"2", "3"}));

    // One piece goes back at once, without asking an amount.
    window->setView(Tf_Borrowed::Borrowed);
    lend(0, "Park", "316", "1");
    // A lending of a single piece skips the amount panel.
    click(window, QStringLiteral("BtnReturn"));
    EXPECT_FALSE(window->GBAmount->isVisible());
    EXPECT_TRUE(rows("TBorrowed").isEmpty());
    EXPECT_EQ(inStock(umbrella), 5);
}

TEST_P(Borrowed, RefusalsWriteNothing) {
    services.dialogs.clear();
    // With nothing lent, Return refuses at once.
    click(window, QStringLiteral("BtnReturn"));
    EXPECT_EQ(services.dialogs.last(), "There are no borrowed items to return!");

    // Lending: stock first, then the quantity, the names, the amount.
    const struct {
        int item;
        const char* last;
        const char* room;
        const char* qty;
        const char* message;
    } lends[] = {
        {1, "Carter", "412", "1", "There are 0 Plug Adapters to lend!"},
        {0, "Carter", "412", "6", "There are not enough Umbrellas in stock to lend!"},
        {0, "Carter", "412", "1.5", "'1.5' is not a valid integer value"},
        {0, "Carter", "412", "0", "Please lend at least 1 piece!"},
        {0, "Carter", "412", "-2", "Please lend at least 1 piece!"},
        {0, "", "412", "1", "Please Provide Last name"},
        {0, "Carter", "", "1", "Please Provide Room Number"},
        {0, "Carter", "412", "", "Please specify amount"},
    };
    // Each refusal must show exactly one message and leave the panel open for cancel.
    for (const auto& c : lends) {
        SCOPED_TRACE(c.message);
        services.dialogs.clear();
        lend(c.item, c.last, c.room, c.qty);
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(c.message)});
        click(window, QStringLiteral("BtnCancelLend"));
    }
    EXPECT_TRUE(rows("TBorrowed").isEmpty());
    EXPECT_EQ(inStock(umbrella), 5);

    // Lends three pieces, which leaves two in stock for the checks at the end.
    lend(0, "Carter", "412", "3");
    // Amounts refused before any write; the panel closes.
    const struct {
        const char* amount;
        const char* message;
    } returns[] = {
        {"4", "Amount Returned cannot be greater than amount borrowed!"},
        {"0", "Amount Returned cannot be negative or zero!"},
        {"-1", "Amount Returned cannot be negative or zero!"},
        {"1.5", "'1.5' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    // The panel is reopened each round because every refusal closes it.
    for (const auto& c : returns) {
        SCOPED_TRACE(c.message);
        click(window, QStringLiteral("BtnReturn"));
        type(window, QStringLiteral("EAmount"), QLatin1String(c.amount));
        // Cleared here so that only this click's message is counted.
        services.dialogs.clear();
        click(window, QStringLiteral("BtnReturnAmount"));
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(c.message)});
        EXPECT_FALSE(window->GBAmount->isVisible());
    }
    EXPECT_EQ(rows("TBorrowed")[0].value("AmountBorrowed").toLongLong(), 3);
    EXPECT_TRUE(rows("TBorrowed_Old").isEmpty());

    // Return acts on open lendings only, never on a row of another view.
    add("TBorrowed_Old", {{"ItemStatus", "Lost"},
                          {"ItemID", QString::number(umbrella)},
                          {"AmountBorrowed", 1},
                          {"GuestLastName", "Lee"}});
    // RBView2 lists a closed lending marked Lost; with it shown, Return refuses rather than acting
    // on it.
    click(window, QStringLiteral("RBView2"));
    EXPECT_EQ(listed(), QStringList{"Lee"});
    services.dialogs.clear();
    click(window, QStringLiteral("BtnReturn"));
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Please choose the \"Borrowed\" view and select the item to return!"});
    EXPECT_EQ(rows("TBorrowed").size(), 1);
    // Stock stays at 5 − 3 = 2 from the lending above.
    EXPECT_EQ(inStock(umbrella), 2);
}

// Deletes the stock row under an open lending. The return must still close the lending and warn,
// and it must not add the pieces to another item's stock.
TEST_P(Borrowed, AReturnWhoseStockRowIsGoneChangesNoOtherStock) {
    lend(0, "Carter", "412", "2");
    ASSERT_EQ(inStock(umbrella), 3);
    // The stock row is removed through a separate table object, outside the window.
    TableObject items(QStringLiteral("items"), QStringLiteral("TBorrowed_Avail_Items"), DM->HotelConnection);
    items.open();
    items.filterBy(Filter::eq(QStringLiteral("ID"), umbrella));
    items.remove();
    click(window, QStringLiteral("BtnReturn"));
    click(window, QStringLiteral("BtnReturnAmount"));
    EXPECT_EQ(services.dialogs.last(),
              "The item is no longer in the stock list: the return was recorded, but no stock was changed.");
    EXPECT_EQ(inStock(adapter), 0);
    EXPECT_TRUE(rows("TBorrowed").isEmpty());
    EXPECT_EQ(rows("TBorrowed_Old").size(), 1);
}

TEST_P(Borrowed, TotalsAreExactAndRowsColouredByCheckOut) {
    TableObject items(QStringLiteral("items"), QStringLiteral("TBorrowed_Avail_Items"), DM->HotelConnection);
    items.open();
    items.filterBy(Filter::eq(QStringLiteral("ID"), adapter));
    items.edit();
    // Ten adapters at 0.10 each, so that three can be lent.
    items.set(QStringLiteral("AmountInStock"), 10);
    items.post();
    lend(1, "Carter", "412", "3");
    // 3 × 0.10 = 0.30 is stored as 0.3, and totalValueText gives the same text straight from a
    // Money and a count.
    EXPECT_EQ(rows("TBorrowed")[0].value("TotalValue").toString(), "0.3");
    EXPECT_EQ(guest::totalValueText(*Money::parse("0.10"), 3), "0.3");

    // Four extra lendings, with check-out the day before, the day itself, the day after, and none.
    for (const char* out : {"06/29/2015", "06/30/2015", "07/01/2015", ""})
        add("TBorrowed", {{"ItemStatus", "Borrowed"},
                          {"GuestLastName", QString("Out %1").arg(out)},
                          {"AmountBorrowed", 1},
                          {"GuestCheckOutDate", out}});
    window->setView(Tf_Borrowed::Borrowed);
    QAbstractItemModel* m = window->DBGBorrowed->model();
    ASSERT_EQ(m->rowCount(), 5);
    // Past check-outs are grey, today's are red and later ones are blue; a missing date leaves the
    // foreground unset.
    const QColor expected[] = {QColor(), QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 0, 255),
                               QColor()};
    for (int r = 0; r < 5; ++r) {
        const QVariant fg = m->index(r, 0).data(Qt::ForegroundRole);
        // The first lending, made today, leaves today: red.
        const QColor want = r == 0 ? QColor(255, 0, 0) : expected[r];
        // An unset foreground is compared as a default QColor.
        EXPECT_EQ(fg.isValid() ? fg.value<QColor>() : QColor(), want) << r;
    }
}

TAVOLIN_ON_EVERY_ENGINE(Borrowed);

}  // namespace
}  // namespace tavolin::test
