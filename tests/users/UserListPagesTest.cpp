#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include "UserConfigFixture.h"
#include "data/RowWriter.h"
#include "rates/Workbook.h"

namespace tavolin::test {
namespace {

// A company's users: the list shows a page of them in the order they were added, reads the next page
// at its end, sorts the whole list in the database, and costs the same to open and to filter however
// many users there are.
class UserListPages : public UserConfigTest {
protected:
    static constexpr int Page = 200;

    // Users written in a few statements: Inactive every fourth, last names running backwards.
    void addUsers(int count, const QString& prefix = QStringLiteral("U")) {
        // Through the login's own data module when there is one: a second one would take its place.
        std::unique_ptr<TDM> own = DM ? nullptr : db().dataModule();
        TDM* dm = DM ? DM : own.get();
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i)
            rows << QVariantMap{{"UserIDName", prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))},
                                {"UserLastName", QStringLiteral("L%1").arg(count - i, 4, 10, QLatin1Char('0'))},
                                {"UserHomeProperty", "BOSHX"},
                                {"UserStatus", i % 4 == 3 ? "Inactive" : "True"}};
        writeRows(*dm->TavolinConnection, *Catalogue::instance().table(Database::Central, "TUser_Info"), rows,
                  OnConflict::Skip);
    }
    int statements() const {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    }
    // The logins of users with this status, in the order they were added.
    QStringList logins(const char* status) {
        QList<QVariantMap> all = db().rows(Database::Central, "TUser_Info", Filter::eq("UserStatus", status));
        std::sort(all.begin(), all.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value("ID").toLongLong() < b.value("ID").toLongLong();
        });
        QStringList out;
        for (const QVariantMap& r : all) out << r.value("UserIDName").toString();
        return out;
    }
    static void scrollToEnd(Tf_User* w) {
        for (int pass = 0; pass < 5; ++pass) {
            QScrollBar* bar = w->DBGUsers->verticalScrollBar();
            bar->setValue(bar->maximum());
            settle();
        }
    }
    // Statements of opening the window and of choosing the Inactive users, then closing it.
    QList<int> costs() {
        const int before = statements();
        click(menu, QStringLiteral("SBUserConfiguration"));
        settle();
        Tf_User* w = visibleWindow<Tf_User>();
        if (!w) {
            ADD_FAILURE() << "no user administration";
            return {};
        }
        const int opened = statements();
        w->CBListStatus->setCurrentText(QStringLiteral("Inactive"));
        settle();
        const int filtered = statements();
        w->close();
        settle();
        return {opened - before, filtered - opened};
    }
};

TEST_P(UserListPages, TheListShowsAPageReadsOnAtItsEndAndSortsInTheDatabase) {
    addUsers(2 * Page);
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_TRUE(w);
    const struct {
        const char* status;
        QStringList expected;
    } cases[] = {{"True", logins("True")}, {"Inactive", logins("Inactive")}};
    for (const auto& c : cases) {
        const int before = statements();
        w->CBListStatus->setCurrentText(QLatin1String(c.status));
        settle();
        EXPECT_EQ(listed(w), c.expected.mid(0, Page)) << c.status;
        const int shown = statements();
        scrollToEnd(w);
        EXPECT_EQ(listed(w), c.expected) << c.status;
        EXPECT_EQ(statements() - shown, int(c.expected.size() - 1) / Page) << c.status;
        EXPECT_LE(shown - before, 5) << c.status;  // the list, the chosen user's rows and titles
    }

    // A heading orders every user of the list, not the page read: the last one added comes first.
    w->CBListStatus->setCurrentText(QStringLiteral("True"));
    settle();
    QHeaderView* header = w->DBGUsers->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 4, header->height() / 2));
    settle();
    ASSERT_EQ(w->DBGUsers->model()->headerData(4, Qt::Horizontal).toString(), "Last Name");
    QStringList last;
    for (int r = 0; r < w->DBGUsers->model()->rowCount(); ++r)
        last << w->DBGUsers->model()->index(r, 4).data().toString();
    QStringList all;
    for (const QVariantMap& r : db().rows(Database::Central, "TUser_Info", Filter::eq("UserStatus", "True")))
        all << r.value("UserLastName").toString();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(last, all.mid(0, Page));
    scrollToEnd(w);
    EXPECT_EQ(w->DBGUsers->model()->rowCount(), all.size());
}

TEST_P(UserListPages, OpeningAndFilteringCostTheSameWhateverTheUsers) {
    logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("ADMIN"), QStringLiteral("PW"));
    menu = login->mainWindow();
    ASSERT_TRUE(menu);
    addUsers(4, QStringLiteral("F"));
    const QList<int> few = costs();
    ASSERT_EQ(few.size(), 2);
    addUsers(2 * Page + 10);
    EXPECT_EQ(costs(), few);
}

// Ctrl+E on the list writes every user of it, not only the page read, in the order of the heading
// clicked (the database's); the rest is read for the file in one statement and the list keeps the page
// it holds. To a workbook and to CSV.
TEST_P(UserListPages, TheExportWritesEveryUserOfTheListNotOnlyThePageRead) {
    addUsers(2 * Page + 37);
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_TRUE(w);
    w->CBListStatus->setCurrentText(QStringLiteral("True"));
    settle();
    QHeaderView* header = w->DBGUsers->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 4, header->height() / 2));
    settle();
    ASSERT_EQ(w->DBGUsers->model()->rowCount(), Page);
    QList<QVariantMap> users = db().rows(Database::Central, "TUser_Info", Filter::eq("UserStatus", "True"));
    std::sort(users.begin(), users.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const QString x = a.value("UserLastName").toString();
        const QString y = b.value("UserLastName").toString();
        return x != y ? x < y : a.value("ID").toLongLong() < b.value("ID").toLongLong();
    });
    ASSERT_GT(users.size(), Page + 100);
    QStringList ids;
    QStringList logins;
    for (const QVariantMap& u : users) {
        ids << u.value("ID").toString();
        logins << u.value("UserIDName").toString();
    }
    const QStringList headings{"ID", "Prop.", "User ID", "Name", "Last Name", "Title"};

    QTemporaryDir dir;
    for (const char* name : {"users.xlsx", "users.csv"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QLatin1String(name));
        services.dialogs.answerSaveFile(file);
        w->DBGUsers->setFocus();
        const int before = statements();
        QTest::keyClick(w->DBGUsers, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(statements() - before, 1);
        EXPECT_EQ(w->DBGUsers->model()->rowCount(), Page);
        QStringList gotIds;
        QStringList gotLogins;
        QStringList gotHeadings;
        if (QString(QLatin1String(name)).endsWith(QLatin1String(".xlsx"))) {
            const Worksheet sheet = Workbook::open(file).worksheet(QStringLiteral("User Configuration"));
            for (int c = 1; c <= headings.size(); ++c) gotHeadings << sheet.value(1, c).text;
            for (int r = 2; sheet.value(r, 1).type != CellValue::Type::Empty; ++r) {
                EXPECT_EQ(sheet.value(r, 1).type, CellValue::Type::Number);
                gotIds << sheet.text(r, 1);
                gotLogins << sheet.value(r, 3).text;
            }
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.takeLast(), QString());
            gotHeadings = lines.takeFirst().split(u',');
            for (const QString& line : lines) {
                const QStringList fields = line.split(u',');
                gotIds << fields.value(0);
                gotLogins << fields.value(2);
            }
        }
        EXPECT_EQ(gotHeadings, headings);
        EXPECT_EQ(gotIds, ids);
        EXPECT_EQ(gotLogins, logins);
    }
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
}

TAVOLIN_ON_EVERY_ENGINE(UserListPages);

}  // namespace
}  // namespace tavolin::test
