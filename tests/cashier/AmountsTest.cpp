/*
 * Tests how cashier amounts are read and kept in range. The Figure test calls parseFigure,
 * checkedSum and closeKeyOf directly. The Amounts fixture drives the cashier window and its
 * petty-cash and item dialogs, entering each refused value by typing, Shift+Insert or the context
 * menu's Paste. It checks the message shown, that totals and line values stay as they were, and
 * that a close stores nothing.
 */
#include <QClipboard>

#include "CashierFixture.h"
#include "cashier/CashierCount.h"
#include "cashier/fCashier_Misc.h"
#include "cashier/fCashier_PettyCashAdd.h"

namespace tavolin::test {
namespace {

using cashier::FigureError;

TEST(Figure, RefusesWhatAnAmountCannotHoldOrTheFieldDoesNotAllow) {
    struct Case {
        const char* text;
        int decimals;
        bool mayBeNegative;
        FigureError error;
        qint64 units;
    };
    // Units are ten-thousandths: "12.34" is 123400 and ".5" is 5000. "-0" passes even where
    // negatives are refused.
    const Case cases[] = {
        {"12.34", 2, false, FigureError::None, 123400},
        {" 7 ", 2, false, FigureError::None, 70000},
        {".5", 2, false, FigureError::None, 5000},
        {"-0", 2, false, FigureError::None, 0},
        {"-25.5", 2, true, FigureError::None, -255000},
        {"12.345", 2, false, FigureError::TooPrecise, 0},
        {"12.3", 0, false, FigureError::TooPrecise, 0},
        {"-3", 2, false, FigureError::Negative, 0},
        // The largest amount there is, and the first beyond it.
        {"922337203685477.58", 2, false, FigureError::None, 9223372036854775800},
        {"922337203685477.59", 2, false, FigureError::TooLarge, 0},
        {"-922337203685477.59", 2, true, FigureError::TooLarge, 0},
        {"99999999999999999999999999999999999999", 2, false, FigureError::TooLarge, 0},
        {"1e5", 2, false, FigureError::NotANumber, 0},
        {"-", 2, true, FigureError::NotANumber, 0},
        {"", 2, false, FigureError::NotANumber, 0},
        {"1.2.3", 2, false, FigureError::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const cashier::Figure f = cashier::parseFigure(QLatin1String(c.text), c.decimals, c.mayBeNegative);
        EXPECT_EQ(f.error, c.error) << c.text;
        if (c.error == FigureError::None) {
            EXPECT_EQ(f.value.units(), c.units) << c.text;
        }
    }
    const Money max = Money::fromUnits(std::numeric_limits<qint64>::max());
    // checkedSum gives no value on overflow. -max plus -2 falls below the smallest qint64, which
    // is -max-1.
    EXPECT_FALSE(cashier::checkedSum({max, Money::fromUnits(1)}));
    EXPECT_FALSE(cashier::checkedSum({-max, Money::fromUnits(-2)}));
    // max plus -max is 0, so adding 3 gives 3 without overflowing.
    EXPECT_EQ(cashier::checkedSum({max, -max, Money::fromWhole(3)}), Money::fromWhole(3));
    // Month, day, year, then a 12-hour time with AM or PM and the number after a dash: 21:05:07
    // becomes 090507 PM.
    EXPECT_EQ(cashier::closeKeyOf(QDateTime(QDate(2015, 6, 30), QTime(21, 5, 7)), 17),
              "06302015090507 PM-17");
}

class Amounts : public CashierTest {
protected:
    // Puts text into a field the way the user chose: typing, Shift+Insert or the context menu's Paste.
    enum class Way { Typed, ShiftInsert, ContextPaste };
    // Typing goes key by key, so every prefix passes through the field's checks. The paste ways
    // select all first, so the clipboard text replaces the whole field at once.
    static void enter(QLineEdit* field, const QString& text, Way way) {
        field->setFocus();
        if (way == Way::Typed) {
            field->clear();
            QTest::keyClicks(field, text);
            return;
        }
        QGuiApplication::clipboard()->setText(text);
        field->selectAll();
        if (way == Way::ShiftInsert)
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        else
            field->paste();  // what the context menu's Paste runs
    }
};

// Every figure of the count, each refused value entered every way: a clear message, the totals and
// line values as they were, and a close that stores nothing.
TEST_P(Amounts, TheCountRefusesOverPreciseOverflowingAndNegativeFiguresHoweverEntered) {
    // Receipt of 12.5 plus two tens (20) gives the 32.5 total.
    receipt("PETTY CASH", "12.5");
    recompute();
    count("ECTens", "2");
    const Money total = cashier->totals().total();
    ASSERT_EQ(total, amount("32.5"));
    cashier->MRemarks->setPlainText(QStringLiteral("counted twice"));
    struct Case {
        const char* text;
        const char* says;  // the message after the quoted text
    };
    const Case counts[] = {
        {"12.345", "has more than two decimals"},
        {"99999999999999999999", "is too large"},
        {"-3", "cannot be negative"},
    };
    // No negative case here, and "-12.345" is refused only for its decimals.
    const Case drops[] = {{"-12.345", "has more than two decimals"}, {"922337203685477.59", "is too large"}};
    for (const Way way : {Way::Typed, Way::ShiftInsert, Way::ContextPaste}) {
        for (const cashier::Denomination& d : cashier::denominations()) {
            QLineEdit* field = cashier->countField(QLatin1String(d.field));
            // The field and line value are saved and the field restored below, so each
            // denomination starts from the same state.
            const QString before = field->text();
            const QString line = cashier->lineValue(QLatin1String(d.field))->text();
            for (const Case& c : counts) {
                SCOPED_TRACE(std::string(d.field) + " " + c.text + " way " + std::to_string(int(way)));
                services.dialogs.clear();
                enter(field, QLatin1String(c.text), way);
                // The group name plus the caption, for example "Currency US$ 100.00".
                const QString where = cashier::groupName(d.group) + u' ' + QLatin1String(d.caption);
                EXPECT_EQ(
                    services.dialogs.last(),
                    QStringLiteral("'%1' %2 (%3).").arg(QLatin1String(c.text), QLatin1String(c.says), where));
                // Typing goes through figures that are fine ("12.34"); a paste changes nothing.
                if (way != Way::Typed) {
                    EXPECT_EQ(cashier->totals().total(), total);
                    EXPECT_EQ(cashier->LTotal->text(), "32.5");
                    EXPECT_EQ(cashier->lineValue(QLatin1String(d.field))->text(), line);
                }
                services.dialogs.clear();
                // Trying to close must not report a successful update while a refused figure is in
                // the field.
                click(cashier, QStringLiteral("BtnCloseBank"));
                EXPECT_FALSE(services.dialogs.shown().contains("Bank successfully updated!"));
            }
            field->setText(before);
        }
        for (const Case& c : drops) {
            SCOPED_TRACE(std::string("ESystemDrop ") + c.text);
            enter(cashier->ESystemDrop, QLatin1String(c.text), way);
            EXPECT_EQ(
                services.dialogs.last(),
                QStringLiteral("'%1' %2 (System Drop).").arg(QLatin1String(c.text), QLatin1String(c.says)));
            if (way != Way::Typed) {
                EXPECT_EQ(cashier->totals().systemDrop, Money());
            }
            services.dialogs.clear();
            click(cashier, QStringLiteral("BtnCloseBank"));
            EXPECT_FALSE(services.dialogs.shown().contains("Bank successfully updated!"));
            cashier->ESystemDrop->setText(QStringLiteral("0.00"));
        }
    }
    // A count an amount holds, but not once multiplied by its denomination (a nonsense total before).
    for (const char* field : {"ECHundreds", "ECFifties", "EWQuarters"}) {
        // 922337203685477 hundreds is 92233720368547700, far beyond the 922337203685477.58 limit.
        enter(cashier->countField(QLatin1String(field)), QStringLiteral("922337203685477"), Way::ShiftInsert);
        EXPECT_TRUE(services.dialogs.last().startsWith("'922337203685477' is too large (")) << field;
        EXPECT_EQ(cashier->totals().total(), total);
        cashier->countField(QLatin1String(field))->setText(QStringLiteral("0"));
    }
    // 12345678901234 hundreds is 1234567890123400, above the limit; the close then shows that same
    // message and nothing else.
    enter(cashier->countField("ECHundreds"), QStringLiteral("12345678901234"), Way::Typed);
    EXPECT_EQ(services.dialogs.last(), "'12345678901234' is too large (Currency US$ 100.00).");
    services.dialogs.clear();
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"'12345678901234' is too large (Currency US$ 100.00)."});
    cashier->countField("ECHundreds")->setText(QStringLiteral("0"));
    // Nothing is stored in any table and no report is produced by any refused close.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 0);
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TPaidPetty_ClosedReport")), 0);
    EXPECT_TRUE(services.reports.outputs.isEmpty());
    // Two decimals are fine, and the count closes as typed.
    count("EUPennies", "0.50");
    EXPECT_EQ(cashier->lineValue("EUPennies")->text(), "US$ 0.005");
    services.dialogs.clear();
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
    EXPECT_EQ(rows("TCashier").value(0)["AUC01"], "0.50");
}

// Sums of stored lines that no amount holds stop the recomputation with a message, never wrap.
TEST_P(Amounts, ADrawerWhoseTotalOverflowsIsRefusedNotWrapped) {
    // Two receipts of 922337203685477 sum to 1844674407370954, past the limit, so CalculateTotals
    // returns false rather than wrapping.
    receipt("PETTY CASH", "922337203685477");
    receipt("DUE BACK", "922337203685477");
    services.dialogs.clear();
    EXPECT_FALSE(cashier->CalculateTotals(Tf_Cashier::Drawer::ReadAgain));
    EXPECT_EQ(services.dialogs.last(), "The sum of Amount of TPaidPetty is too large to compute.");
    receipt("PETTY CASH", "922337203685477", 2);
    selectBank(1);
    // The count triggers a recomputation, which meets the overflowing drawer. The close after it
    // gives the same message and stores no TCashier row.
    count("ECHundreds", "1");
    EXPECT_EQ(services.dialogs.last(), "The drawer's total is too large to compute.");
    cashier->MRemarks->setPlainText(QStringLiteral("overflow"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "The drawer's total is too large to compute.");
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 0);
}

TEST_P(Amounts, ReceiptAndItemDialogsRefuseOverPreciseAndOverflowingFigures) {
    struct Case {
        const char* text;
        Way way;
        const char* says;
    };
    const Case amounts[] = {
        {"12.345", Way::Typed, "'12.345' has more than two decimals (Amount)."},
        {"12.345", Way::ShiftInsert, "'12.345' has more than two decimals (Amount)."},
        {"99999999999999999999", Way::ContextPaste, "'99999999999999999999' is too large (Amount)."},
        {"-5", Way::Typed, "Please enter a valid amount!"},
    };
    click(cashier->Petty, QStringLiteral("BtnPettyAdd"));
    Tf_Cashier_PettyCashAdd* petty = cashier->Petty->pettyDialog();
    ASSERT_TRUE(petty);
    for (const Case& c : amounts) {
        SCOPED_TRACE(c.text);
        enter(petty->EAmount, QLatin1String(c.text), c.way);
        click(petty, QStringLiteral("BtnAdd"));
        EXPECT_EQ(services.dialogs.last(), c.says);
        EXPECT_EQ(db().count(Database::Property, QStringLiteral("TPaidPetty")), 0);
    }
    enter(petty->EAmount, QStringLiteral("12.34"), Way::ShiftInsert);
    click(petty, QStringLiteral("BtnAdd"));
    settle();
    EXPECT_EQ(rows("TPaidPetty").value(0)["Amount"], "12.34");

    const Case quantities[] = {
        {"99999999999999999999", Way::Typed, "'99999999999999999999' is too large (Qty)."},
        // A whole number an amount holds, but not once multiplied by the item's value.
        {"922337203685477", Way::ShiftInsert, "'922337203685477' is too large (Qty)."},
        {"2.5", Way::ContextPaste, "Please enter a valid quantity!"},
        {"-3", Way::Typed, "Please enter a valid quantity!"},
    };
    click(cashier->Misc, QStringLiteral("BtnMiscAdd"));
    Tf_Cashier_Misc* item = cashier->Misc->itemDialog();
    ASSERT_TRUE(item);
    selectRow(item->DBGItems, "Description", "PARKING VOUCHER");
    for (const Case& c : quantities) {
        SCOPED_TRACE(c.text);
        enter(item->EQty, QLatin1String(c.text), c.way);
        click(item, QStringLiteral("BtnAdd"));
        EXPECT_EQ(services.dialogs.last(), c.says);
        EXPECT_EQ(db().count(Database::Property, QStringLiteral("TBankMisc")), 0);
    }
    enter(item->EQty, QStringLiteral("3"), Way::ContextPaste);
    click(item, QStringLiteral("BtnAdd"));
    settle();
    // Three vouchers total 15, so the voucher's value is 5.
    EXPECT_EQ(money(rows("TBankMisc").value(0)["Total"]), Money::fromWhole(15));
    // 12.34 of petty cash plus the 15 of items.
    EXPECT_EQ(cashier->LTotal->text(), "27.34");
}

TAVOLIN_ON_EVERY_ENGINE(Amounts);

}  // namespace
}  // namespace tavolin::test
