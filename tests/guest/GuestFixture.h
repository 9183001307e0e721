#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "PdfText.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "forms/DbGrid.h"

#include "Printing.h"

namespace tavolin::test {

// Harborview Suites Boston with its lookups, a front-desk user logged in on the real main window. The
// clock stands at 06/30/2015 09:05:07 AM.
class GuestTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db().insert(Database::Property, QStringLiteral("TSysConfig"),
                    {{"HotelName", "Harborview Suites Boston"}, {"LostFoundDiscardDate", "30"}});
        for (const char* c : {"FEDEX", "UPS"})
            db().insert(Database::Property, QStringLiteral("TDeliveryCia"), {{"CiaName", c}});
        for (const char* l : {"BACK OFFICE", "LUGGAGE ROOM"})
            db().insert(Database::Property, QStringLiteral("TMailLocation"), {{"LocName", l}});
    }
    void TearDown() override {
        // A dialog closed gives its window back: close until no module window is left in sight.
        for (int pass = 0; pass < 4; ++pass) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != login.get() && !qobject_cast<Tf_Menu*>(w))
                    w->close();
            settle();
        }
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // Logs a user in with these rights and returns the main window.
    Tf_Menu* logInAs(const QVariantMap& rights, const QVariantMap& more = {}) {
        QVariantMap user{{"UserName", "Dana"}, {"UserLastName", "Reyes"}, {"UserTitle", "Agent"}};
        user.insert(more);
        userId = db().addUser(QStringLiteral("FRONTDESK"), QStringLiteral("PW"), user, rights, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("FRONTDESK"), QStringLiteral("PW"));
        settle();
        return login->mainWindow();
    }

    qint64 add(const char* table, const QVariantMap& row) {
        return db().insert(Database::Property, QLatin1String(table), row);
    }
    QList<QVariantMap> rows(const char* table, const Filter& where = {}) {
        return db().rows(Database::Property, QLatin1String(table), where);
    }
    QVariantMap row(const char* table, qint64 id) {
        const auto r = rows(table, Filter::eq(QStringLiteral("ID"), id));
        return r.isEmpty() ? QVariantMap() : r.first();
    }

    // The texts a grid shows in one column, top to bottom.
    static QStringList column(DbGrid* grid, const QString& heading) {
        QStringList out;
        const QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == heading) {
                for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
                return out;
            }
        ADD_FAILURE() << "no column " << heading.toStdString();
        return out;
    }
    // Selects the grid row whose column `heading` shows `text`.
    static void selectRow(DbGrid* grid, const QString& heading, const QString& text) {
        const int r = int(column(grid, heading).indexOf(text));
        if (r < 0) {
            ADD_FAILURE() << "no row with " << heading.toStdString() << " " << text.toStdString();
            return;
        }
        grid->selectViewRow(r);
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    qint64 userId = 0;
};

}  // namespace tavolin::test
