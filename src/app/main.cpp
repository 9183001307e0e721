#include <QApplication>
#include <QTimer>
#include <iostream>
#include <string_view>

#include "app/Wiring.h"
#include "app/fLogin.h"
#include "data/CommandRun.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "forms/TextLimits.h"
#include "forms/WindowPlaces.h"
#include "platform/WidgetDialogs.h"
#include "platform/WindowPlaceStore.h"
#include "reports/ReportPreview.h"

namespace {

// The last resort for an error that no command caught (a signal handler reading rows while the
// server is away): it is shown and the program goes on, instead of ending with the user's work.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const tavolin::DbError& e) {
            show(e.text());
        } catch (const std::exception& e) {
            show(QString::fromUtf8(e.what()));
        }
        return false;
    }

private:
    static void show(const QString& text) {
        try {
            tavolin::CommandRun escaped;
            escaped.failed(text);
        } catch (...) {  // nothing more can be done for it than going on
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application exists: it needs no display and opens no database.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "Tavolin " TAVOLIN_VERSION << std::endl;
        return 0;
    }
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavolin"));
    tavolin::limitTextFields(&app);

    const tavolin::DeploymentSettings settings = tavolin::DeploymentSettings::loadDefault();
    tavolin::Services services;
    tavolin::installMachineServices(services, settings);
    services.dialogs = std::make_unique<tavolin::WidgetDialogs>();
    services.reports = [] { return std::make_unique<tavolin::PreviewReportEngine>(); };
    tavolin::Services::install(&services);

    tavolin::SettingsWindowPlaces places;
    tavolin::keepWindowPlaces(&places);

    int rc = 0;
    {
        tavolin::Tf_Login login(settings);
        login.show();
        // Lets a check of an installed copy without a screen see the log-in window come up.
        if (qEnvironmentVariable("TAVOLIN_REPORT_SHOWN") == QLatin1String("1"))
            QTimer::singleShot(0, &login, [&login] {
                if (login.isVisible())
                    std::cout << "Shown: " << login.windowTitle().toStdString() << std::endl;
            });
        rc = app.exec();
    }
    tavolin::keepWindowPlaces(nullptr);
    tavolin::Services::install(nullptr);
    return rc;
}
