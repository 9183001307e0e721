/*
 * Tests the VIP welcome letter window. The fixture seeds three letters (two Gold, one SPG), logs
 * in with the given rights and opens the window from its menu action. Printing is checked for its
 * refusals, the statistics row each print adds, and the guest and letter text in each PDF. The
 * letter editor and the printed list are shown to lock the other controls while open, and their
 * buttons are hidden without the matching rights.
 */
#include "GuestFixture.h"
#include "guest/fVIP.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class VIPLetters : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        // Id of the first Gold letter, which printing a Gold letter uses and which the edit and
        // delete steps act on.
        gold = add("TVip", {{"Tier", "Gold"}, {"LetterName", "Gold Welcome"}, {"Letter", "Welcome back, valued Gold member."}});
        add("TVip", {{"Tier", "Gold"}, {"LetterName", "Gold Second"}, {"Letter", "Second letter."}});
        add("TVip", {{"Tier", "SPG"}, {"LetterName", "SPG Welcome"}, {"Letter", "Welcome, SPG member."}});
    }
    void open(const QVariantMap& rights) {
        menu = logInAs(rights);
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        // Rights passed by the caller decide what the window shows; the menu action must exist
        // either way.
        ASSERT_TRUE(menu->VIPLetters1->isVisible());
        menu->VIPLetters1->trigger();
        settle();
        window = visibleWindow<Tf_VIP>();
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
    }
    static QVariantMap allRights() {
        return {{"UserAccessVIP", "True"}, {"UserEditVipLetters", "True"}, {"UserViewPrinted", "True"}};
    }
    // Salutation and level are chosen by button index in their groups, then the last name is typed
    // and Print clicked.
    void print(int salutation, int level, const char* lastName) {
        window->Salutation->button(salutation)->click();
        window->Level->button(level)->click();
        window->ELastName->setText(QString::fromUtf8(lastName));
        click(window, "BtnPrint");
    }

    Tf_Menu* menu = nullptr;
    QPointer<Tf_VIP> window;
    qint64 gold = 0;
};

TEST_P(VIPLetters, EachPrintIsRecordedAndShowsItsOwnGuestAndTheProperty) {
    open(allRights());
    EXPECT_EQ(window->windowTitle(), "VIP Welcome Letter");
    EXPECT_TRUE(window->BtnEditLetters->isVisible());
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(15, 20)));

    services.dialogs.clear();
    // An empty last name is refused before the level is looked at.
    print(0, 2, "");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please enter Last Name!"});
    // Level index 3 is Platinum, which has no letter; nothing is recorded or printed.
    print(0, 3, "Nobody");
    EXPECT_EQ(services.dialogs.last(), "There is no VIP letter for the level Platinum!");
    EXPECT_TRUE(rows("TVipStatistics").isEmpty());
    EXPECT_TRUE(services.reports.outputs.isEmpty());

    // Index 2 with Gold selects "Gold Welcome", the first of the two Gold letters. The name is
    // stored with its salutation as "Mrs. O'Brien-Smith", apostrophe and hyphen unchanged.
    print(2, 2, "O'Brien-Smith");
    print(0, 1, "Tanaka");
    // The last name field is cleared after each print.
    EXPECT_EQ(window->ELastName->text(), "");
    const auto stats = rows("TVipStatistics");
    ASSERT_EQ(stats.size(), 2);
    const QVariantMap first = stats[0];
    EXPECT_EQ(first.value("GuestName").toString(), "Mrs. O'Brien-Smith");
    EXPECT_EQ(first.value("Tier").toString(), "Gold");
    EXPECT_EQ(first.value("LetterName").toString(), "Gold Welcome");
    EXPECT_EQ(first.value("UserName").toString(), "FRONTDESK");
    EXPECT_EQ(first.value("UserID").toString(), QString::number(userId));
    EXPECT_EQ(first.value("DatePrinted").toString(), "06/30/2015");
    // The clock's 15:20 is stored as "03:20 PM".
    EXPECT_EQ(first.value("TimePrinted").toString(), "03:20 PM");
    EXPECT_EQ(stats[1].value("GuestName").toString(), "Mr. Tanaka");
    // Printing also writes the guest's name onto the letter row used.
    EXPECT_EQ(row("TVip", gold).value("GuestName").toString(), "Mrs. O'Brien-Smith");

    ASSERT_EQ(services.reports.shownTemplates(), (QStringList{"VIPLetter.fr3", "VIPLetter.fr3"}));
    const struct {
        const char* guest;
        const char* letter;
        const char* other;
    } letters[] = {{"Dear Mrs. O'Brien-Smith,", "valued Gold member", "Tanaka"},
                   {"Dear Mr. Tanaka,", "Welcome, SPG member.", "O'Brien"}};
    // Each PDF carries its own guest and letter plus the property name, and never the other
    // print's guest.
    for (int i = 0; i < 2; ++i) {
        const auto& out = services.reports.outputs[i];
        EXPECT_TRUE(out.hasDataset("frxDBDVIPLetters"));
        EXPECT_TRUE(out.hasDataset("frxDBDSystem"));
        const QString pdf = pdfText(out.pdfFile);
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(letters[i].guest))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(letters[i].letter)));
        EXPECT_TRUE(pdf.contains("Harborview Suites Boston"));
        EXPECT_FALSE(pdf.contains(QString::fromUtf8(letters[i].other)));
    }
}

TEST_P(VIPLetters, PanelsToggleAndLockExitAndLettersAreKept) {
    open(allRights());
    // While the editor is open, Exit and the printed list are disabled and the button reads Hide.
    click(window, "BtnEditLetters");
    EXPECT_TRUE(window->GBLetters->isVisible());
    EXPECT_EQ(window->BtnEditLetters->text(), "Hide");
    EXPECT_FALSE(window->BtnExit->isEnabled());
    EXPECT_FALSE(window->BtnPrinted->isEnabled());
    EXPECT_EQ(column(window->DBGLetters, "Letter Name"), (QStringList{"Gold Welcome", "Gold Second", "SPG Welcome"}));

    // Each step adds one more field, so each Save reports the next missing one: name, contents,
    // then level.
    click(window, "BtnNew");
    const struct {
        std::function<void()> fill;
        const char* refusal;
    } steps[] = {{[] {}, "Please enter the name of this VIP Letter!"},
                 {[&] { window->ELetterName->setText("Platinum Welcome"); }, "Please enter the contents of the VIP Letter!"},
                 {[&] { window->MLetter->setPlainText("Dear friend."); }, "Please select the SPG Level of this VIP Letter!"}};
    for (const auto& step : steps) {
        step.fill();
        services.dialogs.clear();
        click(window, "BtnSave");
        EXPECT_EQ(services.dialogs.shown(), QStringList{QString::fromUtf8(step.refusal)});
    }
    // No refused Save wrote a row.
    EXPECT_EQ(rows("TVip").size(), 3);
    window->CBTier->setCurrentText("Platinum");
    click(window, "BtnSave");
    ASSERT_EQ(rows("TVip", Filter::eq("Tier", "Platinum")).size(), 1);

    // The first grid row is the gold letter; Cancel discards the edit of its body.
    window->DBGLetters->selectViewRow(0);
    click(window, "BtnEdit");
    window->MLetter->setPlainText("Changed body.");
    click(window, "BtnCancel");
    EXPECT_EQ(row("TVip", gold).value("Letter").toString(), "Welcome back, valued Gold member.");
    services.dialogs.answer(Answer::Yes);
    // Delete asks first, and Yes removes the row.
    click(window, "BtnDelete");
    EXPECT_EQ(services.dialogs.questions().last(), "Please confirm that you would like delete this VIP Letter!");
    EXPECT_TRUE(row("TVip", gold).isEmpty());

    // Hiding the editor re-enables Exit.
    click(window, "BtnEditLetters");
    EXPECT_TRUE(window->BtnExit->isEnabled());
    // The printed list locks Exit and the editor the same way, until it is toggled off.
    click(window, "BtnPrinted");
    EXPECT_TRUE(window->GBPrinted->isVisible());
    EXPECT_FALSE(window->BtnExit->isEnabled());
    EXPECT_FALSE(window->BtnEditLetters->isEnabled());
    click(window, "BtnPrinted");
    EXPECT_TRUE(window->BtnExit->isEnabled());
    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

// With only VIP access, neither the editor nor the printed list button is shown.
TEST_P(VIPLetters, EditingAndThePrintedListNeedTheirRights) {
    open({{"UserAccessVIP", "True"}});
    EXPECT_FALSE(window->BtnEditLetters->isVisible());
    EXPECT_FALSE(window->BtnPrinted->isVisible());
}

// Instantiates the parameterized VIPLetters tests through the project macro.
TAVOLIN_ON_EVERY_ENGINE(VIPLetters);

}  // namespace
}  // namespace tavolin::test
