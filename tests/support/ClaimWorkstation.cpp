// A workstation in a process of its own, for the tests where two workstations act on the same rows at
// the same moment. It logs in (deployment settings file, property, user, password), says "ready", and
// then answers each line it reads:
//   "awards"   opens the points requests;      "submit"  reads the list again and submits all of it;
//   "cashier"  opens the register;             "close"   closes the first bank as counted;
// each with "done <the last message shown>" (or "error <text>").
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextStream>

#include "TestHost.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "cashier/fCashier.h"
#include "data/DataModule.h"
#include "data/Settings.h"
#include "loyalty/fAward.h"

using namespace tavolin;
using namespace tavolin::test;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5) {
        out << "usage: " << args.value(0) << " <settings.ini> <property> <user> <password>\n";
        return 2;
    }
    TestServices services;
    services.workstation.name = QStringLiteral("WS%1").arg(QCoreApplication::applicationPid());
    Tf_Login login(DeploymentSettings::load(args[1]));
    login.show();
    logIn(&login, args[2], args[3], args[4]);
    if (!login.mainWindow()) {
        out << "error " << services.dialogs.last() << Qt::endl;
        return 1;
    }
    TestHost host;
    Tf_Award* awards = nullptr;
    Tf_Cashier* cashier = nullptr;
    out << "ready" << Qt::endl;

    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.trimmed();
        services.dialogs.clear();
        if (command == QLatin1String("awards")) {
            awards = openAwards(host);
        } else if (command == QLatin1String("submit") && awards) {
            awards->updateView();
            awards->DBGAwards->selectViewRow(0);
            services.dialogs.answer(Dialogs::Answer::Yes);
            awards->SBSubmitAllClick();
            if (!QTest::qWaitFor([&] { return !awards->submitting(); }, 60000)) {
                out << "error the submission did not end" << Qt::endl;
                continue;
            }
        } else if (command == QLatin1String("cashier")) {
            cashier = openCashier(host);
            QTest::qWait(0);
            if (cashier)
                cashier->DBGBanks->selectViewRow(0);
        } else if (command == QLatin1String("close") && cashier) {
            // Out of balance as counted: the remarks say why.
            cashier->MRemarks->setPlainText(QStringLiteral("Counted on two workstations"));
            cashier->BtnCloseBankClick();
        } else {
            out << "error unknown command " << command << Qt::endl;
            continue;
        }
        settle();
        out << "done " << services.dialogs.last().replace(u'\n', u' ') << Qt::endl;
    }
    if (awards)
        awards->close();
    if (cashier)
        cashier->close();
    settle();
    return 0;
}
