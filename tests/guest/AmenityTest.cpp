/*
 * Tests the amenity pricing helpers on their own, then drives the amenity request window and its
 * new-order dialog against a seeded guest database. The Amenities fixture seeds tax and gratuity
 * rates, three item categories, priced items, payment methods, a VIP tier and three orders, of
 * which only the first has a stored line. Each test calls open() first, because addNew, addItem
 * and ids all use the window and dialog that open() sets. Results are checked on screen and again
 * in the stored rows, read back with row and rows.
 */
#include "GuestFixture.h"
#include "guest/Amenity.h"
#include "guest/fAmenity.h"
#include "guest/fAmenity_New.h"

namespace tavolin::test {
namespace {

// Dereferences the parse result without checking it, so every literal passed here must be a valid
// amount.
Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

TEST(AmenityRules, LinesRoundTaxAndGratuityToTheCentAndOrdersSumTheirLines) {
    // First row: 7 % of 85.00 is 5.95 and 18 % is 15.30, so the total is 85.00 + 5.95 + 15.30 =
    // 106.25. Second row: 3 × 2.10 = 6.30, and 7.25 % of that is 0.45675, which rounds to 0.46,
    // while 18 % is 1.134, which rounds to 1.13.
    const struct {
        const char* price;
        qint64 count;
        const char* tax;
        const char* gratuity;
        const char* expected;  // subtotal tax gratuity total
    } lines[] = {
        {"85.00", 1, "7.00", "18.00", "85.00 5.95 15.30 106.25"},
        {"2.10", 3, "7.25", "18.00", "6.30 0.46 1.13 7.89"},
        {"3.30", 1, "7.25", "18.00", "3.30 0.24 0.59 4.13"},
        {"0.07", 1, "7.25", "0", "0.07 0.01 0.00 0.08"},  // 0.005075 rounds up to the cent
        {"0.06", 1, "7.50", "0", "0.06 0.00 0.00 0.06"},  // 0.0045 rounds down
        {"4.50", 1, "0", "0", "4.50 0.00 0.00 4.50"},
    };
    QList<amenity::Line> all;
    for (const auto& c : lines) {
        // Tax and gratuity are both rates on the line's own subtotal and are rounded per line. The
        // four amounts are joined as two-decimal text, so a mismatch shows the whole line at once.
        const auto l = amenity::line(m(c.price), c.count, m(c.tax), m(c.gratuity));
        ASSERT_TRUE(l) << c.price;
        EXPECT_EQ(QStringList({l->subtotal.twoDecimals(), l->tax.twoDecimals(), l->gratuity.twoDecimals(),
                               l->total.twoDecimals()})
                      .join(u' '),
                  c.expected)
            << c.price;
        // Kept so the order-level check below sums only lines already proven correct.
        all << *l;
    }
    // The order's gratuity is the sum of the lines' (1.13 + 0.59 = 1.72), not 18 % of the order's subtotal
    // (9.60 × 18 % = 1.73).
    const auto t = amenity::totals(all.mid(1, 2), m("5.00"), Money());
    // The subtotal is 6.30 + 3.30 = 9.60 and the tax is 0.46 + 0.24 = 0.70. The 5.00 passed after
    // the lines enters the total once, giving 9.60 + 0.70 + 1.72 + 5.00 = 17.02, and the trailing
    // empty Money adds nothing.
    EXPECT_EQ(t.subtotal.twoDecimals() + u' ' + t.tax.twoDecimals() + u' ' + t.gratuity.twoDecimals() + u' ' +
                  t.total.twoDecimals(),
              "9.60 0.70 1.72 17.02");
    // Three times half the largest unit count exceeds qint64, so line must report failure instead
    // of a wrapped amount.
    EXPECT_FALSE(amenity::line(Money::fromUnits(std::numeric_limits<qint64>::max() / 2), 3, Money(), Money()));

    // percentage reads the two-decimal rate form, and it yields zero rather than failure for
    // empty, non-numeric or negative text.
    EXPECT_EQ(amenity::percentage("18.00"), m("18"));
    for (const char* none : {"", "abc", "-5"}) EXPECT_EQ(amenity::percentage(none), Money()) << none;
    // itemCount accepts whole numbers from 1 to 999 and ignores surrounding spaces. It refuses
    // zero, 1000, fractions, signs and words.
    for (const char* good : {"1", "999", " 12 "}) EXPECT_TRUE(amenity::itemCount(good)) << good;
    for (const char* bad : {"", "0", "1000", "1.5", "-2", "two", "\u0663"}) EXPECT_FALSE(amenity::itemCount(bad)) << bad;
    // typedAmount pads to two decimals. It refuses a third decimal, any sign, a currency prefix
    // and thousands separators.
    EXPECT_EQ(amenity::typedAmount("4.5"), m("4.50"));
    for (const char* bad : {"", "1.005", "-1", "+1", "US$ 4", "1,000"}) EXPECT_FALSE(amenity::typedAmount(bad)) << bad;
}

class Amenities : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        // These rates are the ones the captions show and the dialog applies.
        add("TAmenity_Tax_Grat", {{"Tax", "7.25"}, {"Gratuity", "18.00"}});
        add("TAmenity_Items_Category", {{"Category", "Sweets"}, {"VisibleToUser", "True"}});
        // A hidden category, which the new-order dialog must leave out of its category list.
        add("TAmenity_Items_Category", {{"Category", "Staff Kits"}, {"VisibleToUser", "False"}});
        add("TAmenity_Items_Category", {{"Category", "Flowers"}, {"VisibleToUser", "True"}});
        add("TAmenity_Items", {{"Category", "Sweets"}, {"ItemName", "Macaron"}, {"UnitPrice", "2.10"},
                               {"Description", "One French macaron"}});
        add("TAmenity_Items", {{"Category", "Sweets"}, {"ItemName", "Truffle"}, {"UnitPrice", "3.30"},
                               {"Description", "Dark chocolate truffle"}});
        // The only Flowers item, so it can be picked only after switching category.
        add("TAmenity_Items", {{"Category", "Flowers"}, {"ItemName", "Rose Bouquet"}, {"UnitPrice", "75.00"}});
        // Both methods marked for all modules appear in the dialog, while the one limited to
        // Transportation must not.
        for (const char* p : {"Visa", "Room Charge"}) add("TTransportation_Payment", {{"MOP", p}, {"Module", "All"}});
        add("TTransportation_Payment", {{"MOP", "Town Car Account"}, {"Module", "Transportation"}});
        add("TVip", {{"Tier", "Platinum"}, {"VIPType", "VIP 1 - Platinum"}});
        // first and second share the delivery day the window opens on, and tomorrow is a day
        // later, so the date filter first shows only those two.
        first = order("06/30/2015", "Emily Carter", "151.25");
        // Only first gets a stored line, which lets the cancel and exit tests tell its line apart
        // from lines they add.
        add("TAmenity_Items_Selected", {{"ConfNum", QString::number(first)}, {"PaidOutItem", "False"},
                                        {"Category", "Wine"}, {"ItemName", "House Champagne"}, {"UnitPrice", "85.00"},
                                        {"NumItems", "1"}, {"SubTotal", "85.00"}, {"Tax", "5.95"},
                                        {"Gratuity", "15.30"}, {"Total", "106.25"}});
        tomorrow = order("07/01/2015", "Sofia Alvarez", "93.75");
        second = order("06/30/2015", "Daniel Kim", "68.75");
    }
    // All three orders carry the same amounts, payment and card. Only the delivery day, the guest
    // and the stored Total differ.
    qint64 order(const char* delivery, const char* guest, const char* total) {
        return add("TAmenity", {{"OrderStatus", "ORDERED"}, {"OrderDate", "06/29/2015"}, {"OrderTime", "03:20 PM"},
                                {"OrderUserID", "9"}, {"OrderUserName", "NIGHTAUDIT"}, {"OrderedByName", "David Carter"},
                                {"PaymentType", "Visa"}, {"CardNumber", "4111111111111111"}, {"GuestName", guest},
                                {"GuestRoom", "412"}, {"ResNum", "H884"}, {"DeliveryDate", delivery},
                                {"DeliveryTime", "04:00 PM"}, {"Remarks", "Anniversary"}, {"VipType", "VIP 1 - Platinum"},
                                {"VIPPer", "Alice Morgan (General Manager)"}, {"Subtotal", "85.00"}, {"Tax", "5.95"},
                                {"Gratuity", "15.30"}, {"AdditionalGratuity", "0.00"}, {"DeliveryCharge", "0.00"},
                                {"Total", total}});
    }
    // Logs in with amenity access and, when viewCC is "True", with card viewing too. It then opens
    // the window from the menu and keeps the window's order dialog for later steps.
    void open(const char* viewCC = "False") {
        menu = logInAs({{"UserAccessAmenities", "True"}}, {{"UserViewCC", viewCC}});
        // Prints the last dialog message, so a refused login or a failed opening shows why.
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        ASSERT_TRUE(menu->Amenities1->isVisible());
        menu->Amenities1->trigger();
        settle();
        window = visibleWindow<Tf_Amenity>();
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
        // Held from here on; addNew only checks that it becomes visible.
        dialog = window->orderDialog();
    }
    void addNew() {
        click(window, "BtnAddNew");
        settle();
        ASSERT_TRUE(dialog->isVisible());
    }
    // Picks the item in the current category's grid, types the count and presses Add.
    void addItem(const char* item, const char* amount) {
        selectRow(dialog->DBGItems, "Item", item);
        type(dialog, "EAmt", amount);
        dialog->SBAdd->click();
    }
    // Order IDs in the window's grid, in display order.
    QStringList ids() {
        return column(window->DBGAmenity, "ID");
    }

    Tf_Menu* menu = nullptr;
    QPointer<Tf_Amenity> window;
    Tf_Amenity_New* dialog = nullptr;
    // IDs of the orders seeded by SetUp, known before any test body runs.
    qint64 first = 0, second = 0, tomorrow = 0;
};

TEST_P(Amenities, OpensOnTodaysOrdersFollowsTheDateAndShowsDetails) {
    open();
    EXPECT_EQ(window->windowTitle(), "Amenity Requests");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->DTPDate->date(), QDate(2015, 6, 30));
    EXPECT_EQ(ids(), QStringList({QString::number(first), QString::number(second)}));
    EXPECT_EQ(column(window->DBGAmenity, "Total"), QStringList({"151.25", "68.75"}));
    EXPECT_EQ(window->SBStatus->panel(2), "FRONTDESK");
    // With no order chosen, modify, process and complete stay disabled.
    for (QPushButton* none : {window->BtnModify, window->BtnProcess, window->BtnCompete}) EXPECT_FALSE(none->isEnabled());

    selectRow(window->DBGAmenity, "ID", QString::number(first));
    click(window, "BtnDetails");
    AmenityDetails* d = window->PDetails;
    ASSERT_TRUE(d->isVisible());
    // While the details panel is open the grid is disabled, so the order shown cannot change under
    // it; closing the panel enables the grid again.
    EXPECT_FALSE(window->DBGAmenity->isEnabled());
    EXPECT_EQ(column(d->DBGItems, "Item"), QStringList({"House Champagne"}));
    EXPECT_EQ(column(d->DBGItems, "Total"), QStringList({"106.25"}));
    // Shows the order's stored Total, 151.25, not the sum of its single line, 106.25.
    EXPECT_EQ(d->shown("Total"), "US$ 151.25");
    EXPECT_EQ(d->shown("OrderUser"), "9 NIGHTAUDIT");
    EXPECT_EQ(d->shown("Delivery"), "06/30/2015 04:00 PM");
    // Masked with one asterisk for each digit of the stored number.
    EXPECT_EQ(d->shown("CardNumber"), "****************") << "without UserViewCC";
    // The captions take their rates from the tax and gratuity row seeded in SetUp.
    EXPECT_EQ(d->findChild<QLabel*>("LTaxCaption")->text(), "Tax: (7.25%)");
    EXPECT_EQ(d->findChild<QLabel*>("LGratuityCaption")->text(), "Gratuity: (18.00%)");
    click(d, "BtnClose");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(window->DBGAmenity->isEnabled());

    // Setting the date alone refilters the grid, and tomorrow's order is now the only one.
    window->DTPDate->setDate(QDate(2015, 7, 1));
    EXPECT_EQ(ids(), QStringList({QString::number(tomorrow)}));

    // A day without orders: Details refuses, Cancel does nothing.
    window->DTPDate->setDate(QDate(2015, 7, 2));
    EXPECT_TRUE(ids().isEmpty());
    // Cleared so that an empty shown() proves Cancel raised no dialog at all.
    services.dialogs.clear();
    click(window, "BtnCancel");
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    click(window, "BtnDetails");
    EXPECT_EQ(services.dialogs.last(), "There are no amenities selected to display!");
    EXPECT_FALSE(window->PDetails->isVisible());
    // All three orders remain, so neither refusal deleted anything.
    EXPECT_EQ(rows("TAmenity").size(), 3);

    // Exit hands control back to the menu that the window hid when it opened.
    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

// Cancel deletes the selected order and its stored line, leaving the other two orders.
TEST_P(Amenities, CancelRemovesTheOrderWithItsLines) {
    open();
    selectRow(window->DBGAmenity, "ID", QString::number(first));
    click(window, "BtnCancel");
    EXPECT_EQ(ids(), QStringList({QString::number(second)}));
    EXPECT_TRUE(row("TAmenity", first).isEmpty());
    // The line of first was the only stored line, so the table is now empty.
    EXPECT_TRUE(rows("TAmenity_Items_Selected").isEmpty());
    EXPECT_EQ(rows("TAmenity").size(), 2);
}

TEST_P(Amenities, ConfirmedOrderKeepsExactLinesAndTotals) {
    open();
    addNew();
    // The dialog takes the window's place on screen; the window returns only after confirm or
    // exit.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "New Amenity");
    // The status panel shows the ID of the user the fixture logged in.
    EXPECT_EQ(dialog->SBStatus->panel(1), QString::number(userId));
    // Without card viewing there is no reveal button.
    EXPECT_FALSE(dialog->SBViewCC->isVisible());
    // The provisional order is stored at once, without a requestor.
    const qint64 id = dialog->orderId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(row("TAmenity", id).value("OrderedByName").toString(), "");
    // The dialog's captions use a different format from the details panel's.
    EXPECT_EQ(dialog->LTaxCaption->text(), "Tax - (7.25 %)");
    EXPECT_EQ(dialog->LGratuityCaption->text(), "Gratuity - (18.00 %)");
    EXPECT_EQ(dialog->LTotal->text(), "US$ 0.00");
    QStringList categories, payments;
    for (int i = 0; i < dialog->CBCategory->count(); ++i) categories << dialog->CBCategory->itemText(i);
    for (int i = 0; i < dialog->CBPayment->count(); ++i) payments << dialog->CBPayment->itemText(i);
    // Staff Kits is hidden and Town Car Account belongs to another module. The blank first payment
    // entry is the one confirm refuses.
    EXPECT_EQ(categories, QStringList({"Sweets", "Flowers"}));
    EXPECT_EQ(payments, QStringList({"", "Visa", "Room Charge"}));
    // Delivery cannot be set before the clock's day.
    EXPECT_EQ(dialog->DTPDelivery->minimumDate(), QDate(2015, 6, 30));
    // Only items of Sweets, the current category, are listed.
    EXPECT_EQ(column(dialog->DBGItems, "Item"), QStringList({"Macaron", "Truffle"}));

    // Bad counts change nothing.
    for (const char* bad : {"0", "two"}) {
        addItem("Macaron", bad);
        EXPECT_EQ(services.dialogs.last(), "Please enter the number of items as a whole number from 1 to 999!");
    }
    EXPECT_TRUE(column(dialog->DBGSelected, "ItemName").isEmpty());

    addItem("Macaron", "3");
    EXPECT_EQ(dialog->EAmt->text(), "1");
    addItem("Truffle", "1");
    dialog->CBCategory->setCurrentText("Flowers");
    // Switching category refills the item grid, so Rose Bouquet is found only now; it is then
    // removed again.
    addItem("Rose Bouquet", "1");
    selectRow(dialog->DBGSelected, "ItemName", "Rose Bouquet");
    click(dialog, "BtnRemove");
    selectRow(dialog->DBGSelected, "ItemName", "Truffle");
    // Activating a selected line marks it for petty cash, and it is stored later with PaidOutItem
    // True.
    emit dialog->DBGSelected->rowActivated();
    EXPECT_EQ(dialog->LPettyCash->text(), "1 Items market for Petty Cash processing!");

    // The manual panel starts with its description disabled. 4.505 has three decimals, so it is
    // refused under the same rule as typedAmount.
    click(dialog, "BtnManual");
    ASSERT_TRUE(dialog->PManual->isVisible());
    EXPECT_FALSE(dialog->EManualDescription->isEnabled());
    type(dialog, "EManualName", "Birthday card");
    type(dialog, "EManualAmount", "4.505");
    dialog->SBAddManual->click();
    EXPECT_EQ(services.dialogs.last(), "Please enter the amount in US$ with at most two decimals!");
    type(dialog, "EManualAmount", "4.50");
    // A taxed manual line: 7.25 % of 4.50 is 0.32625, which rounds to 0.33, and it carries no
    // gratuity. It is stored under the category Manual Entry.
    dialog->CBManualTax->setChecked(true);
    dialog->SBAddManual->click();
    EXPECT_FALSE(dialog->PManual->isVisible());

    // 10 with the percent box ticked means 10 % of the subtotal: 14.10 × 10 % = 1.41.
    type(dialog, "EAddGratuity", "10");
    dialog->CBAddGratuityPercent->setChecked(true);
    click(dialog, "BtnAddGratuity");
    EXPECT_EQ(column(dialog->DBGSelected, "ItemName"), QStringList({"Macaron", "Truffle", "Birthday card"}));
    // The subtotal is 6.30 + 3.30 + 4.50 = 14.10 and the tax is 0.46 + 0.24 + 0.33 = 1.03. The
    // gratuity is 1.13 + 0.59 = 1.72, and the total is 14.10 + 1.03 + 1.72 + 1.41 = 18.26.
    EXPECT_EQ(dialog->LSubtotal->text(), "14.10");
    EXPECT_EQ(dialog->LTax->text(), "1.03");
    EXPECT_EQ(dialog->LGratuity->text(), "1.72");
    EXPECT_EQ(dialog->LAddGratuity->text(), "1.41");
    EXPECT_EQ(dialog->LTotal->text(), "US$ 18.26");

    // Confirm's checks, in order.
    const struct {
        // Each step fills one more field and presses confirm, so the refusal expected is for the
        // next field still missing.
        std::function<void()> fill;
        const char* refusal;
    } steps[] = {
        {[] {}, "Please enter the requestor's name!"},
        {[&] { type(dialog, "EName", "David Carter"); }, "Please select the payment type!"},
        {[&] { dialog->CBPayment->setCurrentText("Visa"); }, "Please enter the guest's name!"},
        {[&] { type(dialog, "EGuestName", "Emily Carter"); }, "Please select the delivery time!"},
    };
    for (const auto& step : steps) {
        step.fill();
        dialog->SBConfirm->click();
        EXPECT_EQ(services.dialogs.last(), step.refusal);
        // After each refusal the dialog stays open and the order stays provisional.
        EXPECT_TRUE(dialog->isVisible());
    }
    type(dialog, "EEmail", "David@Example.COM");
    // The email is lowercased as it is typed.
    EXPECT_EQ(dialog->EEmail->text(), "david@example.com");
    type(dialog, "ECard", "4111111111111111");
    type(dialog, "ERoom", "412");
    // The VIP tick, the tier and the person chosen in the user picker are all stored with the
    // order.
    dialog->CBVip->click();
    dialog->CBVipType->setCurrentText("VIP 1 - Platinum");
    QTest::mouseDClick(dialog->EVIP, Qt::LeftButton);
    ASSERT_TRUE(dialog->PUsers->isVisible());
    selectRow(dialog->DBGUsers, "User ID", "FRONTDESK");
    dialog->SBSelect->click();
    // The picker fills in the chosen user's name and role.
    EXPECT_EQ(dialog->EVIP->text(), "Dana Reyes (Agent)");
    dialog->CBHour->setCurrentText("04");
    // The delivery time is built from three combos and stored as 04:30 PM.
    dialog->CBMinute->setCurrentText("30");
    dialog->CBAmPm->setCurrentText("PM");
    dialog->SBConfirm->click();
    settle();
    // If confirm was refused, the message prints the reason.
    EXPECT_FALSE(dialog->isVisible()) << services.dialogs.last().toStdString();
    ASSERT_TRUE(window->isVisible());
    // The confirmed order keeps its provisional ID and is listed last on the window's day.
    EXPECT_EQ(ids().last(), QString::number(id));

    // OrderDate and OrderTime come from the test clock, and OrderUserID and OrderUserName from the
    // logged-in user, not from the form.
    const QVariantMap o = row("TAmenity", id);
    const QStringList stored{"OrderStatus", "OrderDate", "OrderTime", "OrderUserID", "OrderUserName",
                             "OrderedByName", "OrderedByEmail", "PaymentType", "CardNumber", "VipType", "VIPPer",
                             "GuestName", "GuestRoom", "DeliveryDate", "DeliveryTime", "Subtotal", "Tax", "Gratuity",
                             "AdditionalGratuity", "DeliveryCharge", "Total"};
    QStringList got;
    for (const QString& c : stored) got << o.value(c).toString();
    EXPECT_EQ(got, QStringList({"ORDERED", "06/30/2015", "09:05 AM", QString::number(userId), "FRONTDESK",
                                "David Carter", "david@example.com", "Visa", "4111111111111111", "VIP 1 - Platinum",
                                "Dana Reyes (Agent)", "Emily Carter", "412", "06/30/2015", "04:30 PM", "14.10", "1.03",
                                "1.72", "1.41", "0.00", "18.26"}));
    QStringList lines;
    for (const auto& l : rows("TAmenity_Items_Selected", Filter::eq("ConfNum", QString::number(id))))
        lines << QStringList({l.value("PaidOutItem").toString(), l.value("Category").toString(),
                              l.value("ItemName").toString(), l.value("UnitPrice").toString(),
                              l.value("NumItems").toString(), l.value("SubTotal").toString(),
                              l.value("Tax").toString(), l.value("Gratuity").toString(), l.value("Total").toString()})
                     .join(u'|');
    // Each line keeps its own rounding, and PaidOutItem records the petty-cash mark.
    EXPECT_EQ(lines, QStringList({"False|Sweets|Macaron|2.10|3|6.30|0.46|1.13|7.89",
                                  "True|Sweets|Truffle|3.30|1|3.30|0.24|0.59|4.13",
                                  "False|Manual Entry|Birthday card|4.50|1|4.50|0.33|0.00|4.83"}));
}

// Both the Exit button and a title-bar close must delete the provisional order and the line stored
// with it.
TEST_P(Amenities, ExitRemovesTheProvisionalOrderAndItsLines) {
    open();
    for (const bool titleBar : {false, true}) {
        addNew();
        const qint64 id = dialog->orderId();
        addItem("Macaron", "2");
        // The added line is stored before exit, so exit has to remove it.
        EXPECT_EQ(rows("TAmenity_Items_Selected", Filter::eq("ConfNum", QString::number(id))).size(), 1);
        if (titleBar)
            dialog->close();
        else
            dialog->SBExit->click();
        settle();
        EXPECT_TRUE(window->isVisible());
        // Back to three orders and one line: exit removed exactly what this pass added.
        EXPECT_TRUE(row("TAmenity", id).isEmpty());
        EXPECT_EQ(rows("TAmenity").size(), 3);
        EXPECT_EQ(rows("TAmenity_Items_Selected").size(), 1) << "only the stored order's line is left";
    }
    // After both passes the window still filters on its day.
    EXPECT_EQ(ids(), QStringList({QString::number(first), QString::number(second)}));
}

TEST_P(Amenities, CardRevealOnlyForUsersWhoMayViewCards) {
    // Without UserViewCC the dialog has no reveal button (ConfirmedOrderKeepsExactLinesAndTotals).
    open("True");
    addNew();
    EXPECT_TRUE(dialog->SBViewCC->isVisible());
    EXPECT_EQ(dialog->ECard->echoMode(), QLineEdit::PasswordEchoOnEdit);
    dialog->SBViewCC->click();
    EXPECT_EQ(dialog->ECard->echoMode(), QLineEdit::Normal);
    dialog->SBExit->click();
    settle();
    // With card viewing, the details panel shows the stored number unmasked.
    selectRow(window->DBGAmenity, "ID", QString::number(first));
    click(window, "BtnDetails");
    EXPECT_EQ(window->PDetails->shown("CardNumber"), "4111111111111111");
}

}  // namespace

// The TEST_P cases above run only once the suite is instantiated for its parameters here.
TAVOLIN_ON_EVERY_ENGINE(Amenities);

}  // namespace tavolin::test
