// A workstation in a process of its own, for the tests that press Add New in the schedule from two
// processes at once. It opens the schedule of a department as a manager (deployment settings file,
// property database, department) and says "ready"; then for every line it reads it presses Add New and
// answers "created <week>" when its window now edits a new week (and presses Save), "found <week>" when
// it shows a week created elsewhere, with the schedule's name, or "error <text>".
#include <QApplication>
#include <QTextStream>

#include "TestServices.h"
#include "data/DataModule.h"
#include "host/LoginState.h"
#include "schedule/fSchedule.h"

using namespace tavolin;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        out << "usage: " << args.value(0) << " <settings.ini> <property database> <department>\n";
        return 2;
    }
    test::TestServices services;
    services.clock.set(QDateTime(QDate(2015, 3, 5), QTime(9, 5)));
    const DeploymentSettings settings = DeploymentSettings::load(args[1]);
    TDM dm(settings);
    dm.pointHotelConnection(settings.engine == Engine::MariaDB ? QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)
                                                               : QStringLiteral("localhost"),
                            settings.centralUser, settings.centralPassword, args[2]);
    login().UserDepartment = args[3];
    login().flags.insert(QStringLiteral("UserCreateSchedule"), QStringLiteral("True"));
    auto* window = new Tf_Schedule();
    if (!runCommand([window] { window->open(); })) {
        out << "error " << services.dialogs.last() << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;

    QString line;
    while (in.readLineInto(&line)) {
        services.dialogs.clear();
        window->BtnAddNew->click();
        if (!services.dialogs.shown().isEmpty() && window->editing()) {
            out << "error " << services.dialogs.shown().join(u' ') << Qt::endl;
        } else if (window->editing()) {
            out << "created " << window->DBEScheduleSelected->text() << Qt::endl;
            window->BtnAddNew->click();
        } else if (services.dialogs.shown().size() == 1 &&
                   services.dialogs.last().startsWith(QStringLiteral("Another workstation"))) {
            out << "found " << window->DBEScheduleSelected->text() << Qt::endl;
        } else {
            out << "error " << services.dialogs.shown().join(u' ') << Qt::endl;
        }
    }
    delete window;
    return 0;
}
