/*
 * Exercises the phone book window reached from the menu. The fixture's SetUp seeds two users (one
 * inactive) and two categories that each hold one business. It then logs in with phone book
 * rights, opens the window through the menu button and keeps a guarded pointer to it. Each test
 * drives the window through its widgets and the recorded dialog service, checking the associates
 * list, the category add and delete rules, and the contact editor. Dialog answers are queued
 * before the click that asks, and the dialog log is cleared before any step whose message is
 * checked.
 */
#include <QHeaderView>

#include "GuestFixture.h"
#include "guest/fPhoneBook.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class PhoneBook : public GuestTest {
protected:
    // Rows are added before logging in so the window reads them when it opens; the ASSERTs stop
    // the test if login or opening fails, reporting the last dialog text.
    void SetUp() override {
        GuestTest::SetUp();
        db().addUser(QStringLiteral("HOUSEKEEP"), QStringLiteral("PW"),
                     {{"UserName", "Hana"}, {"UserLastName", "Ito"}, {"UserCellNum", "555-0111"},
                      {"UserDepartment", "Housekeeping"}, {"UserStatus", "True"}});
        // GONE has UserStatus False, so the associates test can check that inactive users are left
        // out of the list.
        db().addUser(QStringLiteral("GONE"), QStringLiteral("PW"),
                     {{"UserName", "Gil"}, {"UserLastName", "Old"}, {"UserStatus", "False"}});
        add("TPhoneBook_Category", {{"CategoryName", "Florists"}});
        add("TPhoneBook_Category", {{"CategoryName", "Plumbers"}});
        add("TPhoneBook", {{"CategoryName", "Florists"}, {"BusinessName", "Petal & Stem"}, {"Telephone", "555-0200"}});
        add("TPhoneBook", {{"CategoryName", "Plumbers"}, {"BusinessName", "Pipe Pros"}, {"Telephone", "555-0300"}});
        // Phone book access is granted so the menu shows SBPhone, which is asserted visible before
        // it is clicked.
        menu = logInAs({{"UserAccessPhonebook", "True"}}, {{"UserStatus", "True"}});
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        ASSERT_TRUE(menu->SBPhone->isVisible());
        menu->SBPhone->click();
        settle();
        // settle runs first so the window opened by the click exists before visibleWindow looks
        // for it.
        window = visibleWindow<Tf_PhoneBook>();
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
    }
    // Names of the businesses the contacts grid shows for the category selected in DBGCategory.
    QStringList contacts() { return column(window->DBGContacts, "Name"); }

    Tf_Menu* menu = nullptr;
    // A QPointer goes null if the window is destroyed, so a window that never opened fails the
    // ASSERT instead of being dereferenced.
    QPointer<Tf_PhoneBook> window;
};

TEST_P(PhoneBook, AssociatesAreTheActiveUsersAndHeadingsOnlyBold) {
    EXPECT_EQ(window->windowTitle(), "Phone Book");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(window->RBAssociates->isChecked());
    EXPECT_TRUE(window->DBGAssociates->isVisible());
    // In associates mode the category grid is disabled and BtnAdd is hidden; picking RBOther in
    // the next test reverses both.
    EXPECT_FALSE(window->DBGCategory->isEnabled());
    EXPECT_FALSE(window->BtnAdd->isVisible());
    const QStringList last = column(window->DBGAssociates, "Last Name");
    EXPECT_TRUE(last.contains("Ito"));
    EXPECT_TRUE(last.contains("Reyes"));
    EXPECT_FALSE(last.contains("Old"));
    // The cell phone is read at the row index of "Ito", so the check holds whatever order the rows
    // come in.
    EXPECT_EQ(column(window->DBGAssociates, "Cell Phone").at(int(last.indexOf("Ito"))), "555-0111");

    const QStringList before = last;
    // Clicking heading 1 makes it the bold heading while the rows keep their order, as the check
    // against before shows.
    window->DBGAssociates->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(window->DBGAssociates->tableModel()->boldHeading(), 1);
    EXPECT_EQ(column(window->DBGAssociates, "Last Name"), before);

    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

TEST_P(PhoneBook, CategoriesAreUniqueAndOnlyEmptyOnesAreDeleted) {
    click(window, "RBOther");
    EXPECT_TRUE(window->DBGContacts->isVisible());
    EXPECT_TRUE(window->BtnAdd->isVisible());
    EXPECT_EQ(window->DBGContacts->tableModel()->boldHeading(), 0);
    EXPECT_EQ(contacts(), QStringList{"Petal & Stem"});
    // Row 1 is the second category, Plumbers.
    window->DBGCategory->selectViewRow(1);
    EXPECT_EQ(contacts(), QStringList{"Pipe Pros"});

    window->SBAddCategory->click();
    EXPECT_TRUE(window->GBCategory->isVisible());
    // While the category box is open, the browse area stays disabled until BtnCancelCategory.
    EXPECT_FALSE(window->Browse->isEnabled());
    const struct {
        const char* name;
        const char* refusal;
    } adds[] = {{"", "Please enter a Category Name."}, {"Plumbers", "This category already exists."}};
    for (const auto& a : adds) {
        // Cleared so shown() holds only this attempt's message.
        services.dialogs.clear();
        window->ECategoryName->setText(QLatin1String(a.name));
        click(window, "BtnAddCategory");
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(a.refusal)});
        EXPECT_TRUE(window->GBCategory->isVisible());
        EXPECT_EQ(window->ECategoryName->text(), "");
    }
    window->ECategoryName->setText("Taxis");
    click(window, "BtnAddCategory");
    // Taxis is accepted, giving three category rows, and the box stays open for another entry.
    EXPECT_EQ(rows("TPhoneBook_Category").size(), 3);
    EXPECT_TRUE(window->GBCategory->isVisible());
    click(window, "BtnCancelCategory");
    EXPECT_TRUE(window->Browse->isEnabled());

    // Plumbers holds a contact: refused until its last contact is gone.
    window->DBGCategory->selectViewRow(1);
    services.dialogs.clear();
    // With no answer queued, deleting a category that still holds a contact gives a message rather
    // than a question.
    window->SBDeleteCategory->click();
    EXPECT_EQ(services.dialogs.last(), "Unable to delete, there are items registered under this category.");
    // Yes is queued before the click so the contact confirmation deletes Pipe Pros, leaving
    // Plumbers empty.
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnDelete");
    EXPECT_EQ(services.dialogs.questions().last(), "Please confirm that you would like delete the selected contact!");
    EXPECT_TRUE(contacts().isEmpty());
    // A second Yes answers the category confirmation, which is asked only now that Plumbers is
    // empty.
    services.dialogs.answer(Answer::Yes);
    window->SBDeleteCategory->click();
    EXPECT_EQ(services.dialogs.questions().last(), "Please confirm that you would like delete this Category!");
    QStringList left;
    for (const auto& r : rows("TPhoneBook_Category")) left << r.value("CategoryName").toString();
    EXPECT_EQ(left, (QStringList{"Florists", "Taxis"}));
    EXPECT_EQ(rows("TPhoneBook").size(), 1);
}

TEST_P(PhoneBook, ContactEditorChecksInOrderAndCancelKeepsTheContacts) {
    click(window, "RBOther");
    const auto before = rows("TPhoneBook");
    click(window, "BtnAdd");
    EXPECT_TRUE(window->GBContact->isVisible());
    // Add fills ECategory with the selected category; it is cleared so the checks start with both
    // name and category missing.
    EXPECT_EQ(window->ECategory->text(), "Florists");
    window->ECategory->clear();
    // Field contents persist between steps, so each step adds one field and the refusal names the
    // next one missing, in the order NAME, CATEGORY, TELEPHONE.
    const struct {
        std::function<void()> fill;
        const char* refusal;
    } steps[] = {
        {[] {}, "Please provide NAME."},
        {[&] { type(window, "EName", "Bloom Co"); }, "Please provide CATEGORY."},
        {[&] {
             // The category is picked from its list: row 1 is Plumbers, and DBGCategoryListClick
             // copies it into ECategory, as checked after the loop.
             window->SBCategoryList->click();
             ASSERT_TRUE(window->DBGCategoryList->isVisible());
             window->DBGCategoryList->selectViewRow(1);
             window->DBGCategoryListClick();
         },
         "Please provide TELEPHONE."},
    };
    for (const auto& step : steps) {
        step.fill();
        services.dialogs.clear();
        click(window, "BtnSaveContact");
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(step.refusal)});
        EXPECT_TRUE(window->GBContact->isVisible());
    }
    EXPECT_EQ(window->ECategory->text(), "Plumbers");
    click(window, "BtnCancelContact");
    // Cancel writes nothing: the table equals the snapshot taken before Add.
    EXPECT_EQ(rows("TPhoneBook"), before);

    // Modify the current contact, then read it in the details.
    click(window, "BtnModify");
    // After RBOther the Florists row is current, so Modify loads Petal & Stem into the editor.
    EXPECT_EQ(window->EName->text(), "Petal & Stem");
    window->ETelephone->setText("555-0999");
    window->MRemarks->setPlainText("Ask for Jo");
    click(window, "BtnSaveContact");
    EXPECT_FALSE(window->GBContact->isVisible());
    const auto florists = rows("TPhoneBook", Filter::eq("CategoryName", "Florists"));
    ASSERT_EQ(florists.size(), 1);
    EXPECT_EQ(florists[0].value("Telephone").toString(), "555-0999");
    EXPECT_EQ(florists[0].value("Remarks").toString(), "Ask for Jo");
    click(window, "BtnDetails");
    EXPECT_TRUE(window->GBDetails->isVisible());
    EXPECT_EQ(window->detail("Telephone")->text(), "555-0999");
    click(window, "BtnExitDetails");
    EXPECT_TRUE(window->Browse->isEnabled());

    // An empty category: Modify starts a new contact, Delete and Details refuse.
    window->DBGCategory->selectViewRow(1);
    // Yes is queued to delete Pipe Pros, leaving Plumbers without a contact for the refusals that
    // follow.
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnDelete");
    services.dialogs.clear();
    click(window, "BtnDetails");
    EXPECT_EQ(services.dialogs.last(), "Pleae select an ittem to view!");
    click(window, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please select a contact to delete");
    // In an empty category Modify opens a blank editor, and saving adds the contact to that
    // category.
    click(window, "BtnModify");
    EXPECT_EQ(window->EName->text(), "");
    type(window, "EName", "Drain Kings");
    type(window, "ETelephone", "555-0400");
    click(window, "BtnSaveContact");
    EXPECT_EQ(contacts(), QStringList{"Drain Kings"});
}

// Instantiates the parameterised PhoneBook cases above.
TAVOLIN_ON_EVERY_ENGINE(PhoneBook);

}  // namespace
}  // namespace tavolin::test
