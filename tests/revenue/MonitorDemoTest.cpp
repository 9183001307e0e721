// The monitor over the demo company: every demo profile shows as stored, over the demo's day.
#include <QDir>
#include <gtest/gtest.h>

#include "DemoDatabaseTest.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "host/LoginState.h"
#include "revenue/MonitorModel.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Monitor.h"
#include "revenue/fReal_Revenue_Monitor_Settings.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Every case below runs on each database engine through the macro at the end, over the demo
// company's rows and profiles as the DemoDatabaseTest base provides them.
class MonitorDemo : public DemoDatabaseTest {};

// Set TAVOLIN_SCREENSHOTS to a folder to keep a picture of the monitor in each demo profile.
TEST_P(MonitorDemo, EveryDemoProfileShowsAsStoredOverTheDemoDay) {
    // The test starts from a default-constructed login state, and later expects the "Default"
    // profile with three rows on screen.
    login() = LoginState();
    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    // The unique_ptr deletes the dashboard when the test ends, even when an ASSERT returns early.
    // The raw pointer is kept for the calls.
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    dashboard->SBMonitorClick();
    settle();
    Tf_Real_Revenue_Monitor* m = dashboard->monitor;
    ASSERT_NE(m, nullptr);
    // The company line is overwritten by hand, so each picture taken below shows the same name.
    m->LCompany->setText(QStringLiteral("Harborview Suites Boston"));
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    ASSERT_GE(m->CBScheme->count(), 2);
    EXPECT_EQ(m->CBScheme->currentText(), "Default");
    EXPECT_EQ(m->monitorModel()->rowCount(), 3);

    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    // Pictures are saved only on the SQLite run. A run over every engine then writes each file
    // once.
    if (!folder.isEmpty() && db().engine() == Engine::SQLite) {
        EXPECT_TRUE(dashboard->grab().save(QDir(folder).filePath(QStringLiteral("revenue-dashboard.png"))));
    }
    for (int i = 0; i < m->CBScheme->count(); ++i) {
        m->CBScheme->setCurrentIndex(i);
        // Setting the index alone does not apply a profile, so the change handler is called
        // directly. settle() lets the monitor redraw before the checks and the grab.
        m->CBSchemeChange();
        settle();
        const QString name = m->CBScheme->itemText(i);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
        EXPECT_EQ(m->profile().name, name);
        if (!folder.isEmpty() && db().engine() == Engine::SQLite) {
            const QString file = QDir(folder).filePath(
                QStringLiteral("revenue-monitor-%1.png").arg(name.toLower().replace(u' ', u'-')));
            EXPECT_TRUE(m->grab().save(file)) << file.toStdString();
        }
    }
    // The settings window opens over the monitor with the profile shown, and fits a small screen.
    m->SBEditClick();
    ASSERT_NE(m->settings, nullptr);
    EXPECT_EQ(m->settings->ETitleFontSize->text(), QString::number(m->profile().sizes[revenue::MonitorProfile::TitleSize]));
    EXPECT_LE(m->settings->width(), 1366);
    // The bounds are a 1366×768 screen with 64 pixels of height taken off, the same limits the
    // main suite uses for the monitor itself.
    EXPECT_LE(m->settings->height(), 768 - 64);
    if (!folder.isEmpty() && db().engine() == Engine::SQLite) {
        EXPECT_TRUE(m->settings->grab().save(QDir(folder).filePath(QStringLiteral("revenue-monitor-settings.png"))));
    }
    m->close();
    settle();
}

TAVOLIN_ON_EVERY_ENGINE(MonitorDemo);

}  // namespace
