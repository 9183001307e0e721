// A workstation in a process of its own, for the tests that open a new day from two processes at
// once. It logs a data module in (deployment settings file, management company) and says "ready";
// then for every day it reads ("yyyy-MM-dd") it opens the dashboard on that day as the revenue button
// does and answers "created <rows shown>" when it found the day empty, "found <rows shown>" when not.
#include <QApplication>
#include <QProgressBar>
#include <QTextStream>

#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "host/LoginState.h"
#include "platform/Services.h"
#include "revenue/fReal_Revenue.h"

using namespace tavolin;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        out << "usage: " << args.value(0) << " <settings.ini> <management company>\n";
        return 2;
    }
    test::TestServices services;
    TDM dm(DeploymentSettings::load(args[1]));
    login().UserManagementCompanyID = args[2];
    try {
        dm.TavolinConnection->connect();
        dm.RealConnection->connect();
    } catch (const DbError& e) {
        out << "error " << e.text() << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;

    QString line;
    while (in.readLineInto(&line)) {
        services.clock.set(QDateTime(QDate::fromString(line.trimmed(), Qt::ISODate), QTime(9, 5)));
        Tf_Real_Revenue dashboard(dm);
        // The progress bar gets a range only when the day's rows are created.
        QProgressBar progress;
        progress.setRange(0, 0);
        services.dialogs.clear();
        // As the revenue button runs it: one command, run again when another workstation's rows met it.
        if (runCommand([&] { dashboard.loadToday(&progress); }))
            out << (progress.maximum() > 0 ? "created " : "found ") << dm.TRealRevenue->recordCount()
                << Qt::endl;
        else
            out << "error " << services.dialogs.last().replace(u'\n', u' ') << Qt::endl;
    }
    return 0;
}
