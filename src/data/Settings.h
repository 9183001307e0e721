#pragma once

#include <QString>
#include <optional>

#include "data/Dialect.h"

namespace tavolin {

// The deployment settings: the program's only configuration outside the databases. Read from
// "tavolin.ini" beside the program or in the user's configuration folder; without one the program
// runs on embedded databases in the user's data folder.
// How the database connections are protected on the way to the server.
enum class DatabaseTls {
    Off,       // plain connections (a server on the same machine or a closed network)
    Required,  // encrypted; a server that does not offer TLS is refused
    Verify,    // encrypted, and the server's certificate must be signed by TLSCA and made out to its host name
};

struct DeploymentSettings {
    Engine engine = Engine::SQLite;
    QString dataFolder;  // embedded databases: one file per database

    // Database server (all three connections reach the same host).
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    // Seconds. A server that does not answer within them is reported instead of freezing the program;
    // 0 waits as long as the operating system does. A statement's read and write limits also give
    // embedded databases their wait for a lock held by another workstation.
    int connectTimeout = 10;
    int readTimeout = 30;
    int writeTimeout = 30;
    // Database TLS: the authority that signed the server's certificate (PEM), and the workstation's own
    // certificate and key for servers that ask for one.
    DatabaseTls databaseTls = DatabaseTls::Off;
    QString tlsCA;
    QString tlsCert;
    QString tlsKey;

    QString centralDatabase = QStringLiteral("Tavolin");
    QString centralUser = QStringLiteral("Tavolin");
    QString centralPassword;
    QString corporateDatabase = QStringLiteral("QuenbyCorp");
    QString corporateUser = QStringLiteral("QuenbyCorp");
    QString corporatePassword;
    // Property databases take their account from the property's record; a deployment may override it.
    QString propertyUser;
    QString propertyPassword;

    QString downloadSite = QStringLiteral("https://downloads.tavolin.example");
    QString webSite = QStringLiteral("https://www.tavolin.example");
    QString tempFolder;   // downloaded sound and templates
    bool internetCheck = true;
    // Mail and web servers' certificates are checked against the system's authorities and caFile's;
    // a deployment that cannot (a server with a home-made certificate) turns it off explicitly.
    bool verifyPeers = true;
    QString caFile;
    // Where the loyalty programme's support is reached; ends the points requests' maximum message.
    QString loyaltySupportEmail;

    // Where the settings were read from (empty: built-in defaults).
    QString source;

    static QString defaultDataFolder();
    // The first "tavolin.ini" found beside the program or in the configuration folder.
    static QString locate();
    static DeploymentSettings load(const QString& iniPath);
    static DeploymentSettings loadDefault();
    void save(const QString& iniPath) const;

    // Passwords are kept in the file in encoded form.
    static QString encodePassword(const QString& plain);
    static QString decodePassword(const QString& encoded);
    static QString tlsWord(DatabaseTls tls);
    // Unknown words give nullopt.
    static std::optional<DatabaseTls> parseTls(const QString& word);
};

}  // namespace tavolin
