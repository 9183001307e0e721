#pragma once

// Databases of a test's own, named apart from the shared test databases, for the tests that create,
// drop and restore whole databases: their settings, a settings file for the tools, rows as texts.
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "data/Connection.h"
#include "data/Settings.h"

namespace tavolin::test {

class OwnDatabases {
public:
    OwnDatabases(Engine engine, const QString& tag) {
        settings.engine = engine;
        settings.internetCheck = true;
        settings.tempFolder = QDir::tempPath();
        settings.dataFolder = folder.filePath(QStringLiteral("data"));
        QDir().mkpath(settings.dataFolder);
        QString prefix;
        if (engine == Engine::MariaDB) {
            const QStringList server = qEnvironmentVariable("TAVOLIN_TEST_MARIADB").split(u':');
            settings.host = server.value(0);
            settings.port = server.value(1).toInt();
            settings.centralUser = settings.corporateUser = settings.propertyUser = QStringLiteral("root");
            prefix = QStringLiteral("%1%2_").arg(tag).arg(getpid());
        }
        settings.centralDatabase = prefix + QStringLiteral("Tavolin");
        settings.corporateDatabase = prefix + QStringLiteral("QuenbyCorp");
        property = prefix + QStringLiteral("PropA");
        ini = folder.filePath(QStringLiteral("tavolin.ini"));
        settings.save(ini);
    }
    ~OwnDatabases() { drop(); }

    // Server databases of this test are dropped (embedded ones go with the folder).
    void drop() {
        if (settings.engine != Engine::MariaDB) return;
        const QString name = QStringLiteral("own-drop");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setUserName(settings.centralUser);
            if (db.open()) {
                QSqlQuery q(db);
                for (const QString& d : {settings.centralDatabase, settings.corporateDatabase, property})
                    q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(d));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::unique_ptr<Connection> connect(Database kind, const QString& propertyName = {}) const {
        auto c = std::make_unique<Connection>(QStringLiteral("own"), kind, settings);
        if (kind == Database::Property) {
            c->setServer(settings.host);
            c->setUserName(settings.centralUser);
            c->setDatabase(propertyName.isEmpty() ? property : propertyName);
        }
        return c;
    }

    // tavolin-admin with these settings: exit code, and what it wrote to both of its outputs.
    int admin(const QStringList& arguments, QString* output = nullptr) const {
        QProcess p;
        p.start(QStringLiteral(TAVOLIN_ADMIN), QStringList{QStringLiteral("--config"), ini} + arguments);
        p.waitForFinished(120000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        if (output) *output = text;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir folder;
    DeploymentSettings settings;
    QString property;
    QString ini;
};

// A table's rows in ID order, each as the texts of the given columns (every column when none are given;
// bytes in hex, so that any two engines' or copies' rows compare as texts).
inline QList<QStringList> rowTexts(Connection& c, const QString& table, const QStringList& columns = {}) {
    QStringList quoted;
    for (const QString& col : columns) quoted << c.dialect().quote(col);
    QSqlQuery& q = c.run({QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(columns.isEmpty() ? QStringLiteral("*") : quoted.join(u','), c.dialect().quote(table),
                                   c.dialect().quote(QStringLiteral("ID"))),
                          {}});
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            row << (v.isNull() ? QStringLiteral("<null>")
                    : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                 : v.toString());
        }
        rows << row;
    }
    q.finish();
    return rows;
}

}  // namespace tavolin::test
