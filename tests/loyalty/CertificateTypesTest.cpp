/*
 * Drives the certificate types panel through its window and checks what it stores in the
 * TCertificate_List table of the Property database. The fixture opens the window, switches to the
 * types panel and reads rows back through the test database, so each test can check both widget
 * state and stored rows. The tests cover the order of the save checks, how an inactive type is
 * stored and listed again, how inactive types disappear from both pickers, and how delete asks for
 * confirmation.
 */
#include "CertificateFixture.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class CertificateTypes : public CertificateTest {
protected:
    // Returns nullptr when openWindow leaves no window, so every test asserts on the result before
    // touching the panel.
    CertificateTypesPanel* openTypes() {
        openWindow();
        if (!window)
            return nullptr;
        click(window, "SBCertificates");
        return window->TypesPanel;
    }
    // With the default empty filter this returns every row, inactive ones included, which is why
    // counts here can differ from the grid's row count.
    QList<QVariantMap> types(const Filter& where = {}) {
        return db().rows(Database::Property, QStringLiteral("TCertificate_List"), where);
    }
};

// The fixture data holds two type rows, but only "Dinner for Two" is listed under View Active, so
// the grid shows 1 row while types() returns 2.
TEST_P(CertificateTypes, SaveChecksInOrderThenStoresActiveAsTrueOrFalse) {
    CertificateTypesPanel* p = openTypes();
    ASSERT_TRUE(p);
    EXPECT_EQ(window->Pages->currentWidget(), p);
    EXPECT_TRUE(p->RBViewActive->isChecked());
    EXPECT_EQ(p->DBGTypes->model()->rowCount(), 1);
    EXPECT_EQ(p->ECertificateName->text(), "Dinner for Two");
    EXPECT_FALSE(p->ECertificateName->isEnabled());

    click(p, "BtnAddNew");
    EXPECT_TRUE(p->CBActive->isChecked());
    EXPECT_TRUE(p->ECertificateName->hasFocus());
    for (QWidget* w :
         std::initializer_list<QWidget*>{p->DBGTypes, p->BtnAddNew, p->BtnModify, p->BtnDelete, p->BtnExit})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(p->BtnSave->isEnabled() && p->BtnCancel->isEnabled() && p->EValue->isEnabled());

    // The order of these steps matters because each before() adds to the input typed so far. Save
    // must show exactly the step's message, move focus to the named widget and store nothing. For
    // example, "2 people" fails the amount check, and "89.5" then passes it and moves the error on
    // to the type.
    const struct {
        std::function<void()> before;
        const char* message;
        QWidget* focus;
    } steps[] = {
        {[] {}, "Please enter a Certificate Name", p->ECertificateName},
        {[&] { type(p, "ECertificateName", "Sunday Brunch"); }, "Please enter the Certificate Value",
         p->EValue},
        {[&] { type(p, "EValue", "2 people"); }, "The Certificate Value must be an amount, such as 150.00",
         p->EValue},
        {[&] { type(p, "EValue", "89.5"); }, "Please enter the Certificate Type", p->CBCertificateType},
        {[&] { p->CBCertificateType->setCurrentText("R&T"); },
         "Please specify the amont of days this certificate is valid for after issued!",
         p->EStandardExpiration},
        {[&] { type(p, "EStandardExpiration", "0"); },
         "The Standard Expiration must be a whole number of days, 1 or more.", p->EStandardExpiration},
        {[&] { type(p, "EStandardExpiration", "2.5"); },
         "The Standard Expiration must be a whole number of days, 1 or more.", p->EStandardExpiration},
    };
    for (const auto& step : steps) {
        step.before();
        // Clears the dialog log so shown() holds only the messages from this click.
        services.dialogs.clear();
        click(p, "BtnSave");
        EXPECT_EQ(services.dialogs.shown(), QStringList{step.message});
        EXPECT_TRUE(step.focus->hasFocus()) << step.message;
        EXPECT_EQ(types().size(), 2) << step.message;
    }
    // With a valid expiration the save succeeds. The input "89.5" is stored as "89.50", and Status
    // is "False" because CBActive was unticked.
    type(p, "EStandardExpiration", "30");
    p->CBActive->setChecked(false);
    p->MPolicy->setPlainText("Sundays only.");
    type(p, "EEmailSubject", "Your brunch");
    services.dialogs.clear();
    click(p, "BtnSave");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    const auto saved = types(Filter::eq("CertificateName", "Sunday Brunch"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]["Status"].toString(), "False");
    EXPECT_EQ(saved[0]["Value"].toString(), "89.50");
    EXPECT_EQ(saved[0]["StandardExpiration"].toLongLong(), 30);
    EXPECT_EQ(saved[0]["CertificateType"].toString(), "R&T");
    EXPECT_EQ(saved[0]["Policy"].toString(), "Sundays only.");
    EXPECT_TRUE(p->BtnAddNew->isEnabled() && !p->BtnSave->isEnabled());

    // Inactive: listed under View Inactive, where Modify ticks it active again.
    p->RBViewInactive->click();
    settle();
    // Two rows: the fixture's inactive row plus the new "Sunday Brunch".
    EXPECT_EQ(p->DBGTypes->model()->rowCount(), 2);
    TableObject* t = p->DBGTypes->tableModel()->table();
    // The test does not rely on row order, so it selects each row until the current record is the
    // new type.
    for (int r = 0; r < 2; ++r) {
        p->DBGTypes->selectViewRow(r);
        if (t->text("CertificateName") == "Sunday Brunch")
            break;
    }
    EXPECT_EQ(p->ECertificateName->text(), "Sunday Brunch");
    click(p, "BtnModify");
    p->CBActive->setChecked(true);
    click(p, "BtnSave");
    EXPECT_EQ(types(Filter::eq("CertificateName", "Sunday Brunch"))[0]["Status"].toString(), "True");
    // Still 3 rows, two from the fixture plus one new, so Modify updated the row in place and did
    // not add one.
    EXPECT_EQ(types().size(), 3);

    // Cancel drops what was typed.
    p->RBViewActive->click();
    settle();
    click(p, "BtnModify");
    type(p, "ECertificateName", "Changed");
    click(p, "BtnCancel");
    EXPECT_EQ(types(Filter::eq("CertificateName", "Changed")).size(), 0);
    EXPECT_TRUE(p->DBGTypes->isEnabled());

    click(p, "BtnExit");
    EXPECT_EQ(window->Pages->currentWidget(), window->GBCertificateList);
    EXPECT_TRUE(window->SBCertificates->isEnabled());
}

// After the only active type is switched off, both pickers refuse to open. Their messages differ
// by a space before "!", and no certificate gets created.
TEST_P(CertificateTypes, AnInactiveTypeLeavesBothPickers) {
    CertificateTypesPanel* p = openTypes();
    ASSERT_TRUE(p);
    click(p, "BtnModify");
    p->CBActive->setChecked(false);
    click(p, "BtnSave");
    click(p, "BtnExit");
    // Neither picker has anything to offer now.
    click(window, "SBCreateNew");
    services.dialogs.clear();
    click(window->NewPanel, "SBSelectCertificate");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"There are no active certificates!"});
    EXPECT_FALSE(window->NewPanel->GBTypePicker->isVisible());
    click(window->NewPanel, "BtnCancel");
    click(window, "SBReports");
    services.dialogs.clear();
    click(window->ReportsPanel, "SBReportSelect");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"There are no active certificates !"});
    EXPECT_EQ(certificates().size(), 0);
}

TEST_P(CertificateTypes, DeleteAsksFirstAndSaysWhenThereIsNothing) {
    CertificateTypesPanel* p = openTypes();
    ASSERT_TRUE(p);
    // Answering No must ask the question and leave both rows in place.
    services.dialogs.answer(Answer::No);
    click(p, "BtnDelete");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Please confirm that you would like delete this Certificate!"});
    EXPECT_EQ(types().size(), 2);
    services.dialogs.answer(Answer::Yes);
    click(p, "BtnDelete");
    EXPECT_EQ(types(Filter::eq("CertificateName", "Dinner for Two")).size(), 0);
    services.dialogs.clear();
    // One row is still stored, but it is not listed under View Active, so the panel reports that
    // there is nothing to delete.
    click(p, "BtnDelete");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"There are no items to delete"});
    EXPECT_EQ(types().size(), 1);
}

TAVOLIN_ON_EVERY_ENGINE(CertificateTypes);

}  // namespace
}  // namespace tavolin::test
