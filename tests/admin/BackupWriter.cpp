// A workstation writing while a backup is taken, as a process of its own: it inserts, until the stop
// file appears, an incident with its history line (one transaction: the two tables' rows always go
// together) into a property database and a task into the corporate database. It says "ready" after
// its first rows and "wrote N" when it stops.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "data/TableObject.h"
#include "data/Transaction.h"

using namespace tavolin;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        out << "usage: " << args.value(0) << " <settings.ini> <property database> <stop file>\n";
        return 2;
    }
    const DeploymentSettings s = DeploymentSettings::load(args[1]);
    Connection hotel(QStringLiteral("writer"), Database::Property, s);
    hotel.setServer(s.host);
    hotel.setUserName(s.centralUser);
    hotel.setPassword(s.centralPassword);
    hotel.setDatabase(args[2]);
    Connection corporate(QStringLiteral("writer"), Database::Corporate, s);
    TableObject incidents(QStringLiteral("TIncidentReport"), QStringLiteral("TIncidentReport"), &hotel);
    TableObject history(QStringLiteral("TIncidentReport_History"), QStringLiteral("TIncidentReport_History"), &hotel);
    TableObject tasks(QStringLiteral("TTask"), QStringLiteral("TTasks"), &corporate);
    int written = 0;
    try {
        incidents.open();
        history.open();
        tasks.open();
        while (!QFile::exists(args[3])) {
            const QString n = QString::number(written + 1);
            {
                Transaction both(&hotel);
                incidents.insert();
                incidents.set(QStringLiteral("IRType"), QString(QStringLiteral("Slip ") + n));
                incidents.set(QStringLiteral("AddedByName"), QStringLiteral("O'Brien \"night\"\nshift"));
                incidents.post();
                history.insert();
                history.set(QStringLiteral("HistoryFileID"), incidents.text(QStringLiteral("ID")));
                history.set(QStringLiteral("HistoryChange"), QString(QStringLiteral("Added ") + n));
                history.post();
                both.commit();
            }
            tasks.insert();
            tasks.set(QStringLiteral("IDCODE"), n);
            tasks.set(QStringLiteral("Status"), QStringLiteral("OPEN"));
            tasks.post();
            if (++written == 1) out << "ready" << Qt::endl;
        }
    } catch (const DbError& e) {
        out << "error " << e.text() << Qt::endl;
        return 1;
    }
    out << "wrote " << written << Qt::endl;
    return 0;
}
