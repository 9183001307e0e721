#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

#include "TestDatabases.h"
#include "TestServices.h"
#include "TestHost.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "cashier/CashierAreas.h"
#include "cashier/fCashier.h"
#include "data/DataModule.h"

#include "Printing.h"

namespace tavolin {
inline void PrintTo(const Money& m, std::ostream* os) {
    *os << m.fourDecimals().toStdString();
}
}  // namespace tavolin

namespace tavolin::test {

// Harborview Suites Boston with three banks and a catalogue of drawer items, a cashier logged in on the
// real main window and the register opened from it. The clock stands at 06/30/2015 09:05:07 AM.
class CashierTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db().insert(Database::Property, QStringLiteral("TSysConfig"),
                    {{"HotelName", "Harborview Suites Boston"}, {"HotelCity", "Boston"}});
        bank("FRONT DESK 1", "Front Office", "20");
        bank("FRONT DESK 2", "Front Office", "100");
        bank("NIGHT AUDIT", "Accounting", "50");
        db().insert(
            Database::Property, QStringLiteral("TMisc"),
            {{"Description", "PARKING VOUCHER"}, {"UnitValue", QVariant::fromValue(Money::fromWhole(5))}});
        db().insert(
            Database::Property, QStringLiteral("TMisc"),
            {{"Description", "STAMP BOOK"}, {"UnitValue", QVariant::fromValue(*Money::parse("11.6"))}});
        for (const char* d : {"Front Office", "Housekeeping"})
            db().insert(Database::Central, QStringLiteral("TDepartments"), {{"DepartmentName", d}});
        cashierId =
            db().addUser(QStringLiteral("CASHIER"), QStringLiteral("PW"),
                         {{"UserName", "Carla"}, {"UserLastName", "Mendes"}, {"UserTitle", "Night Auditor"}},
                         {{"UserAccessCashier", "True"}}, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("CASHIER"), QStringLiteral("PW"));
        ASSERT_TRUE(login->mainWindow()) << services.dialogs.last().toStdString();
        host = std::make_unique<TestHost>();
        cashier = openCashier(*host);
        settle();
        ASSERT_TRUE(cashier) << services.dialogs.last().toStdString();
    }
    void TearDown() override {
        if (cashier)
            cashier->close();
        settle();
        host.reset();
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    qint64 bank(const char* name, const char* department, const char* setAmount) {
        const qint64 id = db().insert(Database::Property, QStringLiteral("TBankID"),
                                      {{"BankName", name},
                                       {"Department", department},
                                       {"SetAmount", QVariant::fromValue(*Money::parse(QLatin1String(setAmount)))}});
        banks.push_back(id);
        return id;
    }
    // The ID of the n-th bank made (1: FRONT DESK 1), as the rows name it: the database chooses it.
    QString bankNo(int n) const { return QString::number(banks.at(size_t(n - 1))); }
    // A receipt in the drawer of the n-th bank; returns its ID.
    qint64 receipt(const char* type, const char* amount, int nth = 1, const QVariantMap& more = {}) {
        QVariantMap row{{"ItemType", type},
                        {"Amount", amount},
                        {"BankID", bankNo(nth)},
                        {"BankName", nth == 1 ? "FRONT DESK 1" : "FRONT DESK 2"},
                        {"AddDate", "06/29/2015"},
                        {"AddTime", "10:00 PM"},
                        {"AddUserID", "9"},
                        {"AddUserName", "NIGHT"},
                        {"Status", "Active"}};
        for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
        const qint64 id = db().insert(Database::Property, QStringLiteral("TPaidPetty"), row);
        seen(DM ? DM->TPaidPetty : nullptr);
        return id;
    }
    // An open register shows a line added as after its own add dialog: its drawer is read again.
    static void seen(TableObject* lines) {
        if (lines && lines->active())
            lines->refresh();
    }
    // A line of drawer items of the n-th bank; returns its ID.
    qint64 item(const char* description, const char* unit, int qty, int nth = 1) {
        const Money value = *Money::parse(QLatin1String(unit));
        const qint64 id = db().insert(Database::Property, QStringLiteral("TBankMisc"),
                           {{"BankID", bankNo(nth)},
                            {"Description", description},
                            {"UnitValue", QVariant::fromValue(value)},
                            {"Amount", QString::number(qty)},
                            {"Total", QVariant::fromValue(value.times(Money::fromWhole(qty)))},
                            {"AddDate", "06/29/2015"},
                            {"AddTime", "11:00 PM"},
                            {"UserID", "9"},
                            {"UserName", "NIGHT"}});
        seen(DM ? DM->TBankMisc : nullptr);
        return id;
    }

    // Selects a bank in the register's list (rows are in ID order) and recomputes as a click does.
    void selectBank(int row) { cashier->DBGBanks->selectViewRow(row); }
    // Re-reads the drawer, as every command of the register ends.
    // Items added by another workstation are seen when the drawer is read again (a click on its bank).
    void recompute() { ASSERT_TRUE(cashier->CalculateTotals(Tf_Cashier::Drawer::ReadAgain)); }
    void count(const char* field, const char* text) {
        type(cashier, QLatin1String(field), QLatin1String(text));
    }

    QList<QVariantMap> rows(const char* table, const Filter& where = {}) {
        return db().rows(Database::Property, QLatin1String(table), where);
    }
    static Money money(const QVariant& v) { return v.value<Money>(); }
    static Money amount(const char* text) { return *Money::parse(QLatin1String(text)); }
    // A text amount column read as an amount.
    static Money amountOf(const QVariant& v) {
        return Money::parse(v.toString()).value_or(Money::fromWhole(-999999));
    }

    // The row of a grid whose column `field` shows `text`, selected.
    static void selectRow(DbGrid* grid, const QString& field, const QString& text) {
        TableObject* t = grid->tableModel()->table();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            grid->selectViewRow(r);
            if (t->text(field) == text)
                return;
        }
        ADD_FAILURE() << "no row with " << field.toStdString() << " " << text.toStdString();
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    std::unique_ptr<TestHost> host;
    QPointer<Tf_Cashier> cashier;
    qint64 cashierId = 0;
    std::vector<qint64> banks;
};

}  // namespace tavolin::test
