#include <QHeaderView>
#include <QScrollBar>

#include "GuestFixture.h"
#include "data/RowWriter.h"
#include "guest/fBorrowed.h"
#include "guest/fLostFound.h"
#include "guest/fMail.h"

namespace tavolin::test {
namespace {

// Years of packages, found items and lendings: a list shows a page of rows in the order they were logged, reads
// the next page when it is scrolled to its end, and a view change costs one statement however many
// rows the table holds.
class HistoryPages : public GuestTest {
protected:
    static constexpr int Page = 200;
    static constexpr int Rows = Page + 50;

    void SetUp() override {
        GuestTest::SetUp();
        menu = logInAs({{"UserAccessMail", "True"}, {"UserAccessLostFound", "True"}, {"UserAccessBorrowed", "True"}});
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    }
    int statements() const {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    }
    // Rows written in a few statements; row i is made by `make`.
    void write(const char* table, int count, const std::function<QVariantMap(int)>& make) {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i) rows << make(i);
        writeRows(*DM->HotelConnection, *Catalogue::instance().table(Database::Property, QLatin1String(table)), rows,
                  OnConflict::Skip);
    }
    // A column of a table's rows in the order they were logged.
    QStringList logged(const char* table, const char* column, const Filter& where = {}) {
        QList<QVariantMap> all = rows(table, where);
        std::sort(all.begin(), all.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value("ID").toLongLong() < b.value("ID").toLongLong();
        });
        QStringList out;
        for (const QVariantMap& r : all) out << r.value(QLatin1String(column)).toString();
        return out;
    }
    static void scrollToEnd(DbGrid* grid) {
        QScrollBar* bar = grid->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
    }
    static void clickHeading(DbGrid* grid, const QString& heading) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == heading) {
                QHeaderView* header = grid->horizontalHeader();
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(c) + 4, header->height() / 2));
                return;
            }
        ADD_FAILURE() << "no heading " << heading.toStdString();
    }

    Tf_Menu* menu = nullptr;
};

TEST_P(HistoryPages, ListsShowAPageAndReadTheNextAtTheirEnd) {
    // Every third package picked up, the others stored or returned; items of every status.
    const char* mailStatus[] = {"STORED", "PICKED-UP", "RETURNED"};
    write("TMail", 3 * Rows, [&](int i) {
        return QVariantMap{{"TrackingNum", QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))},
                           {"GuestLastName", "Lima"},
                           {"MailStatus", mailStatus[i % 3]},
                           {"CheckInDate", "06/29/2015"},
                           {"CheckOutDate", "07/02/2015"}};
    });
    const char* itemStatus[] = {"STORED", "PICKED-UP", "DISCARDED", "SHIP", "SHIPPED"};
    write("TLostFound", Rows, [&](int i) {
        return QVariantMap{{"Status", itemStatus[i % 5]}, {"FOReview", "False"},
                           {"Item", QStringLiteral("Item %1").arg(Rows - i, 3, 10, QLatin1Char('0'))}};
    });
    // Lendings of years, returned or lost.
    write("TBorrowed_Old", 2 * Rows, [&](int i) {
        return QVariantMap{{"ItemStatus", i % 2 ? "Lost" : "Returned"},
                           {"ItemName", "Umbrella"},
                           {"GuestLastName", QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'))}};
    });

    openMail(*menu);
    settle();
    QPointer<Tf_Mail> mail = visibleWindow<Tf_Mail>();
    ASSERT_TRUE(mail);
    openBorrowed(*menu);
    settle();
    QPointer<Tf_Borrowed> lent = visibleWindow<Tf_Borrowed>();
    ASSERT_TRUE(lent);
    openLostFound(*menu);
    settle();
    QPointer<Tf_LostFound> found = visibleWindow<Tf_LostFound>();
    ASSERT_TRUE(found);

    const struct {
        const char* name;
        DbGrid* grid;
        std::function<void()> choose;
        const char* heading;
        QStringList expected;
    } cases[] = {
        {"mail, all", mail->DBGPackages, [&] { mail->setView(Tf_Mail::All); }, "Tracking Number",
         logged("TMail", "TrackingNum")},
        {"mail, picked up", mail->DBGPackages, [&] { mail->setView(Tf_Mail::PickedUp); }, "Tracking Number",
         logged("TMail", "TrackingNum", Filter::eq("MailStatus", "PICKED-UP"))},
        {"lost and found, view all", found->DBGLostFound, [&] { found->setView(Tf_LostFound::ViewAll); },
         "Item ID", logged("TLostFound", "ID")},
        {"borrowed items, returned", lent->DBGOld, [&] { lent->setView(Tf_Borrowed::Returned); }, "Last Name",
         logged("TBorrowed_Old", "GuestLastName", Filter::eq("ItemStatus", "Returned"))},
    };
    for (const auto& c : cases) {
        const int before = statements();
        c.choose();
        EXPECT_EQ(statements() - before, 1) << c.name;
        EXPECT_EQ(column(c.grid, QLatin1String(c.heading)), c.expected.mid(0, Page)) << c.name;
        // Scrolled to its end, the list reads on until every row is shown, one statement a page.
        const int shown = statements();
        for (int pass = 0; pass < 5 && c.grid->model()->rowCount() < c.expected.size(); ++pass)
            scrollToEnd(c.grid);
        EXPECT_EQ(column(c.grid, QLatin1String(c.heading)), c.expected) << c.name;
        EXPECT_EQ(statements() - shown, (int(c.expected.size()) - 1) / Page) << c.name;
    }

    // The stored counter counts every stored item, not the page shown.
    EXPECT_EQ(found->LStored->text(),
              QString::number(rows("TLostFound", Filter::in("Status", {"STORED", "SHIP"})).size()));

    // A heading orders the whole list in the database: the first item by name is on the last page.
    found->setView(Tf_LostFound::ViewAll);
    const int before = statements();
    clickHeading(found->DBGLostFound, "Item Name");
    EXPECT_EQ(statements() - before, 1);
    QStringList names = column(found->DBGLostFound, "Item Name");
    ASSERT_EQ(names.size(), Page);
    EXPECT_EQ(names.first(), "Item 001");
    EXPECT_EQ(names.last(), QStringLiteral("Item %1").arg(Page, 3, 10, QLatin1Char('0')));
    clickHeading(found->DBGLostFound, "Item Name");
    names = column(found->DBGLostFound, "Item Name");
    EXPECT_EQ(names.first(), QStringLiteral("Item %1").arg(Rows, 3, 10, QLatin1Char('0')));
    for (int pass = 0; pass < 5; ++pass) scrollToEnd(found->DBGLostFound);
    names = column(found->DBGLostFound, "Item Name");
    ASSERT_EQ(names.size(), Rows);
    EXPECT_EQ(names.last(), "Item 001");
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
}

// The first page costs the same whatever the years: opening and changing the view send as many
// statements with a few rows as with many.
TEST_P(HistoryPages, OpeningAndViewChangesDoNotGrowWithTheRows) {
    auto measure = [&] {
        QList<int> counts;
        int before = statements();
        openMail(*menu);
        settle();
        QPointer<Tf_Mail> mail = visibleWindow<Tf_Mail>();
        if (!mail) {
            ADD_FAILURE() << "no mail window";
            return counts;
        }
        counts << statements() - before;
        before = statements();
        mail->setView(Tf_Mail::All);
        counts << statements() - before;
        mail->close();
        settle();
        before = statements();
        openLostFound(*menu);
        settle();
        QPointer<Tf_LostFound> found = visibleWindow<Tf_LostFound>();
        if (!found) {
            ADD_FAILURE() << "no lost and found window";
            return counts;
        }
        counts << statements() - before;
        before = statements();
        found->setView(Tf_LostFound::ViewAll);
        counts << statements() - before;
        found->close();
        settle();
        return counts;
    };
    auto addRows = [&](int count) {
        write("TMail", count, [](int i) {
            return QVariantMap{{"TrackingNum", QString::number(i)}, {"MailStatus", i % 2 ? "STORED" : "PICKED-UP"}};
        });
        write("TLostFound", count, [](int i) {
            return QVariantMap{{"Status", i % 2 ? "STORED" : "SHIPPED"}, {"FOReview", i % 7 ? "False" : "True"}};
        });
    };
    addRows(8);
    const QList<int> few = measure();
    addRows(2 * Rows);
    EXPECT_EQ(measure(), few);
    EXPECT_EQ(few.at(1), 1);
    EXPECT_EQ(few.at(3), 1);
}

TAVOLIN_ON_EVERY_ENGINE(HistoryPages);

}  // namespace
}  // namespace tavolin::test
