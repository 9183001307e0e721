/*
 * The command-line tool that sets up the databases: it takes exactly one command and its options,
 * loads the deployment settings, and hands them to the admin functions, printing each line they
 * return to stdout. Usage errors show the help and exit with code 2. A DbError or std::exception
 * becomes a message on stderr and exit code 1. Only configure writes the settings file; the other
 * commands act on the databases those settings name.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <iostream>

#include "admin/Admin.h"
#include "admin/Backup.h"
#include "data/DbError.h"
#include "data/Settings.h"

using namespace tavolin;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavolin-admin"));
    // QStringLiteral only accepts a string literal, so TAVOLIN_VERSION must be defined at build
    // time as one, or this line does not compile.
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVOLIN_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets up Tavolin's databases.\n"
        "  init        create the missing databases, tables, columns and indexes (never drops or changes)\n"
        "  demo        create the databases and fill a small demo company into them\n"
        "  tables      list every table and column: database, table, column, kind\n"
        "  backup      copy every database, consistently and while it is used, into a new folder (--to)\n"
        "  restore     check a backup (--from) and restore it into empty databases\n"
        "  configure   write the deployment settings file (see --engine and the server options)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init, demo, tables, backup, restore or configure"));
    QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Settings file to use (default: the one Tavolin finds)."),
                              QStringLiteral("file"));
    QCommandLineOption property(QStringLiteral("property-database"), QStringLiteral("init: also create this property database."),
                                QStringLiteral("name"));
    QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("configure: sqlite or mariadb."), QStringLiteral("engine"));
    QCommandLineOption host(QStringLiteral("host"), QStringLiteral("configure: database server host, or several as host[:port] separated by commas (tried in order)."), QStringLiteral("host"));
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("configure: database server port."), QStringLiteral("port"));
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("configure: account for every database."), QStringLiteral("user"));
    QCommandLineOption password(QStringLiteral("password"), QStringLiteral("configure: that account's password."),
                                QStringLiteral("password"));
    QCommandLineOption dataFolder(QStringLiteral("data-folder"), QStringLiteral("configure: folder of the embedded databases."),
                                  QStringLiteral("folder"));
    QCommandLineOption offlineOk(QStringLiteral("no-internet-check"),
                                 QStringLiteral("configure: treat the workstation as always connected."));
    QCommandLineOption to(QStringLiteral("to"), QStringLiteral("backup: the new or empty folder to write."), QStringLiteral("folder"));
    QCommandLineOption from(QStringLiteral("from"), QStringLiteral("restore: the backup's folder."), QStringLiteral("folder"));
    QCommandLineOption tls(QStringLiteral("tls"),
                           QStringLiteral("configure: database TLS, off, required or verify (suggested: verify)."),
                           QStringLiteral("mode"));
    QCommandLineOption tlsCa(QStringLiteral("tls-ca"),
                             QStringLiteral("configure: the authority (PEM) that signed the database server's certificate."),
                             QStringLiteral("file"));
    QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                               QStringLiteral("configure: this workstation's certificate, for a server that asks for one."),
                               QStringLiteral("file"));
    QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("configure: the key of --tls-cert."),
                              QStringLiteral("file"));
    QCommandLineOption caFile(QStringLiteral("ca-file"),
                              QStringLiteral("configure: an authority (PEM) trusted for mail servers and the hotel service, "
                                             "besides the system's."),
                              QStringLiteral("file"));
    QCommandLineOption noVerifyPeers(QStringLiteral("no-verify-peers"),
                                     QStringLiteral("configure: do not check the certificates of mail servers and the "
                                                    "hotel service."));
    // An option declared above but missing from this list is rejected by process() as unknown when
    // it is given.
    parser.addOptions({config, property, engine, host, port, user, password, dataFolder, offlineOk, tls, tlsCa, tlsCert,
                       tlsKey, caFile, noVerifyPeers, to, from});
    // process() handles --help and --version and exits on an unknown option, so everything below
    // runs only for a command line it accepted.
    parser.process(app);

    QTextStream out(stdout);
    const QStringList args = parser.positionalArguments();
    // showHelp() prints the usage and exits the process with code 2, so neither a missing command
    // nor a second one reaches the dispatch below.
    if (args.size() != 1) parser.showHelp(2);
    const QString command = args.first();
    // An explicit --config wins, even for configure. Otherwise the located file is used, and when
    // that path is empty the built-in defaults are loaded instead.
    const QString iniPath = parser.isSet(config) ? parser.value(config) : DeploymentSettings::locate();
    DeploymentSettings settings = iniPath.isEmpty() ? DeploymentSettings::loadDefault() : DeploymentSettings::load(iniPath);

    try {
        if (command == QLatin1String("tables")) {
            admin::printTables(out);
        } else if (command == QLatin1String("init")) {
            // values() returns every --property-database given, since the option may repeat; with
            // none, the list is empty.
            for (const QString& line : admin::initDatabases(settings, parser.values(property))) out << line << '\n';
            out << "Databases are ready (" << engineName(settings.engine) << ").\n";
        } else if (command == QLatin1String("backup")) {
            // Without --to, showHelp exits with code 2 before any database is opened; restore
            // checks --from the same way.
            if (!parser.isSet(to)) parser.showHelp(2);
            for (const QString& line : admin::backupDatabases(settings, parser.value(to))) out << line << '\n';
            out << "Backup written.\n";
        } else if (command == QLatin1String("restore")) {
            if (!parser.isSet(from)) parser.showHelp(2);
            for (const QString& line : admin::restoreDatabases(settings, parser.value(from))) out << line << '\n';
            out << "Backup restored.\n";
        } else if (command == QLatin1String("demo")) {
            // The current clock is passed in, so the demo's dates and times are relative to the
            // moment it runs.
            for (const QString& line : admin::loadDemo(settings, QDateTime::currentDateTime())) out << line << '\n';
            out << "Demo company loaded. Log in to property BOSHX as ADMIN with password ADMIN.\n";
        } else if (command == QLatin1String("configure")) {
            // Without --config the file goes to the per-user path under the home folder, even when
            // the settings were read from a different located file. Example: settings loaded from
            // a shared file are saved to the home path, and the shared file is left unchanged.
            const QString target = parser.isSet(config)
                                       ? parser.value(config)
                                       : QDir::homePath() + QStringLiteral("/.config/Tavolin/tavolin.ini");
            // The settings loaded above are the starting point, so any option not given keeps its
            // loaded value.
            if (parser.isSet(engine))
                settings.engine = parser.value(engine).toLower() == QLatin1String("mariadb") ? Engine::MariaDB : Engine::SQLite;
            if (parser.isSet(host)) settings.host = parser.value(host);
            // toInt() returns 0 for text that is not a number, so a bad --port stores port 0.
            if (parser.isSet(port)) settings.port = parser.value(port).toInt();
            // One account and password serve both the central and the corporate database.
            if (parser.isSet(user)) settings.centralUser = settings.corporateUser = parser.value(user);
            if (parser.isSet(password)) settings.centralPassword = settings.corporatePassword = parser.value(password);
            // The folder is made absolute against the current directory, so the saved path does
            // not depend on where Tavolin is later started.
            if (parser.isSet(dataFolder)) settings.dataFolder = QDir(parser.value(dataFolder)).absolutePath();
            if (parser.isSet(offlineOk)) settings.internetCheck = false;
            if (parser.isSet(tls)) {
                // An unknown mode word yields no value; the tool then exits with code 2 before
                // anything is written.
                const auto mode = DeploymentSettings::parseTls(parser.value(tls));
                if (!mode) {
                    std::cerr << "--tls takes off, required or verify." << std::endl;
                    return 2;
                }
                settings.databaseTls = *mode;
            }
            // An empty value clears the stored path, and any other value is made absolute.
            // Example: --tls-ca "" removes a CA set earlier.
            auto file = [&](const QCommandLineOption& o, QString& to) {
                if (parser.isSet(o)) to = parser.value(o).isEmpty() ? QString() : QFileInfo(parser.value(o)).absoluteFilePath();
            };
            file(tlsCa, settings.tlsCA);
            file(tlsCert, settings.tlsCert);
            file(tlsKey, settings.tlsKey);
            file(caFile, settings.caFile);
            if (parser.isSet(noVerifyPeers)) settings.verifyPeers = false;
            // mkpath creates any missing parent folders. Its result is not checked, so a folder
            // that cannot be made only shows up through save().
            QDir().mkpath(QFileInfo(target).absolutePath());
            settings.save(target);
            out << "Settings written to " << target << '\n';
            // The warning is only about MariaDB, whose connections go to a server; it is printed
            // after the file has already been written.
            if (settings.engine == Engine::MariaDB && settings.databaseTls != DatabaseTls::Verify)
                out << "The database connections are not verified (TLS = " << DeploymentSettings::tlsWord(settings.databaseTls)
                    << "). Unless the server is on this machine, use --tls verify --tls-ca FILE, FILE being the "
                       "authority that signed the server's certificate.\n";
            if (!settings.verifyPeers)
                out << "The certificates of mail servers and the hotel service will not be checked.\n";
        } else {
            parser.showHelp(2);
        }
    } catch (const DbError& e) {
        std::cerr << e.text().toStdString() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}
