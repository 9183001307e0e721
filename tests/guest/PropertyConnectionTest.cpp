#include "GuestFixture.h"
#include "guest/fLostFound.h"
#include "guest/fMail.h"
#include "guest/fTransportation.h"
#include "schedule/fSchedule.h"

namespace tavolin::test {
namespace {

class PropertyConnection : public GuestTest {
protected:
    int connects() const {
        return DM->HotelConnection->connectsMade() + DM->TavolinConnection->connectsMade() +
               DM->RealConnection->connectsMade();
    }
};

// Each connect is a few round trips across the link: a window opened again on the same property finds
// its connection as the last one left it.
TEST_P(PropertyConnection, AModuleOpenedAgainSendsNoConnect) {
    Tf_Menu* menu = logInAs({{"UserAccessMail", "True"},
                             {"UserAccessLostFound", "True"},
                             {"UserAccessTransportation", "True"},
                             {"UserAccessSchedule", "True"}});
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } windows[] = {
        {"mail", [menu] { return openMail(*menu); }},
        {"lost and found", [menu] { return openLostFound(*menu); }},
        {"transportation", [menu] { return openTransportation(*menu); }},
        {"schedule", [menu] { return openSchedule(*menu); }},
    };
    for (const auto& w : windows) {
        for (int time = 1; time <= 2; ++time) {
            const int before = connects();
            QPointer<QWidget> window = w.open();
            settle();
            ASSERT_TRUE(window) << w.name << " " << services.dialogs.last().toStdString();
            window->close();
            settle();
            EXPECT_FALSE(window) << w.name;
            EXPECT_TRUE(menu->isVisible()) << w.name;
            if (time == 2) {
                EXPECT_EQ(connects(), before) << w.name;
            }
        }
        EXPECT_TRUE(DM->HotelConnection->isConnected()) << w.name;
    }
}

// Switching to the property already shown keeps the connection; another property's database is
// connected anew.
TEST_P(PropertyConnection, IsReopenedOnlyForAnotherDatabase) {
    ASSERT_NE(logInAs({{"UserAccessMail", "True"}}), nullptr);
    Connection* hotel = DM->HotelConnection;
    DM->TMailLocation->open();
    ASSERT_EQ(DM->TMailLocation->recordCount(), 2);
    const int before = hotel->connectsMade();
    DM->pointHotelConnection(hotel->server(), hotel->userName(), hotel->password(), hotel->database());
    EXPECT_FALSE(DM->TMailLocation->active());
    DM->TMailLocation->open();
    EXPECT_EQ(DM->TMailLocation->recordCount(), 2);
    EXPECT_EQ(hotel->connectsMade(), before);

    db().insert(Database::Property, QStringLiteral("TMailLocation"), {{"LocName", "FRONT DESK"}}, 1);
    DM->pointHotelConnection(hotel->server(), hotel->userName(), hotel->password(), db().propertyDatabase(1));
    DM->TMailLocation->open();
    EXPECT_EQ(DM->TMailLocation->recordCount(), 1);
    EXPECT_EQ(hotel->connectsMade(), before + 1);
}

TAVOLIN_ON_EVERY_ENGINE(PropertyConnection);

}  // namespace
}  // namespace tavolin::test
