/*
 * Reads and writes the deployment settings as an INI file through QSettings. loadDefault asks
 * locate for a file, checking beside the executable first and then the user's configuration
 * folder. It loads that file, or falls back to the struct's defaults with the data and temp
 * folders filled in. load starts from those defaults, overrides each key the file holds, and
 * resolves relative paths against the file's own folder. save writes every key back after
 * narrowing the file to its owner, and passwords and the TLS mode are translated both ways by the
 * paired helpers.
 */
#include "data/Settings.h"
#include "data/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tavolin {

// Gives the writable generic data location with a fixed subfolder appended.
QString DeploymentSettings::defaultDataFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When Qt reports no writable data location, the home folder's .local/share stands in, so the
    // result is never a bare subfolder of the filesystem root.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tavolin");
}

// Returns the first candidate that exists, or an empty string when neither does, which loadDefault
// takes as "use the built-in defaults".
QString DeploymentSettings::locate() {
    QStringList candidates;
    // applicationDirPath needs a QCoreApplication, so before one exists only the configuration
    // folder is tried.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/tavolin.ini");
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    candidates << config + QStringLiteral("/Tavolin/tavolin.ini");
    // The order gives the file beside the program precedence over the user's file.
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) return c;
    return {};
}

// Base64 of the UTF-8 bytes, so any character survives as Latin-1 text in the INI value;
// decodePassword reverses it. Example: "ab" becomes "YWI=". An empty password encodes to an empty
// value.
QString DeploymentSettings::encodePassword(const QString& plain) {
    return QString::fromLatin1(plain.toUtf8().toBase64());
}

QString DeploymentSettings::decodePassword(const QString& encoded) {
    return QString::fromUtf8(QByteArray::fromBase64(encoded.toLatin1()));
}

// Off, and any value outside the three named cases, falls through to "off"; parseTls reads each of
// the three words back to the same value.
QString DeploymentSettings::tlsWord(DatabaseTls tls) {
    switch (tls) {
        case DatabaseTls::Required: return QStringLiteral("required");
        case DatabaseTls::Verify: return QStringLiteral("verify");
        case DatabaseTls::Off: break;
    }
    return QStringLiteral("off");
}

// The word is trimmed and lower-cased, so " Verify " parses. An empty or missing setting means
// Off, while an unrecognised word gives nullopt and leaves the choice to the caller.
std::optional<DatabaseTls> DeploymentSettings::parseTls(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w.isEmpty() || w == u"off") return DatabaseTls::Off;
    if (w == u"required") return DatabaseTls::Required;
    if (w == u"verify") return DatabaseTls::Verify;
    return std::nullopt;
}

// A missing file yields no keys, so every setting keeps its default. source records the path even
// then.
DeploymentSettings DeploymentSettings::load(const QString& iniPath) {
    DeploymentSettings s;
    s.source = iniPath;
    QSettings ini(iniPath, QSettings::IniFormat);
    auto text = [&](const char* key, const QString& def) { return ini.value(QLatin1String(key), def).toString(); };
    // Matched case-insensitively. "mysql" also selects MariaDB, and any other word falls back to
    // SQLite.
    const QString engine = text("Database/Engine", QStringLiteral("sqlite")).toLower();
    s.engine = engine == QLatin1String("mariadb") || engine == QLatin1String("mysql") ? Engine::MariaDB : Engine::SQLite;
    s.dataFolder = text("Database/DataFolder", defaultDataFolder());
    // A relative DataFolder is resolved against the INI file's folder, not the working directory:
    // DataFolder=data in /opt/app/tavolin.ini gives /opt/app/data.
    if (QDir::isRelativePath(s.dataFolder)) s.dataFolder = QFileInfo(iniPath).absoluteDir().filePath(s.dataFolder);
    // Several hosts, "host[:port]" separated by commas, are tried in order; written unquoted in the
    // file they arrive as a list.
    if (const QVariant hosts = ini.value(QStringLiteral("Database/Host"), s.host);
        hosts.metaType() == QMetaType::fromType<QStringList>()) {
        // QSettings splits an unquoted comma-separated value into a list. The parts are trimmed
        // and rejoined, so "a, b:3307" is stored as "a,b:3307".
        QStringList parts = hosts.toStringList();
        for (QString& part : parts) part = part.trimmed();
        s.host = parts.join(u',');
    } else {
        // A single host, or a quoted list, arrives as one string and is kept exactly as written.
        s.host = hosts.toString();
    }
    s.port = ini.value(QStringLiteral("Database/Port"), s.port).toInt();
    // A negative or non-numeric value keeps the default: ConnectTimeout=-5 or ConnectTimeout=abc
    // both leave 10.
    auto seconds = [&](const char* key, int def) {
        bool ok = false;
        const int n = ini.value(QLatin1String(key), def).toInt(&ok);
        return ok && n >= 0 ? n : def;
    };
    s.connectTimeout = seconds("Database/ConnectTimeout", s.connectTimeout);
    // StatementTimeout sets both limits at once; ReadTimeout and WriteTimeout override it.
    const int statement = seconds("Database/StatementTimeout", s.readTimeout);
    s.readTimeout = seconds("Database/ReadTimeout", statement);
    s.writeTimeout = seconds("Database/WriteTimeout", statement);
    // A word the program does not know asks for more than "off" could give: the strictest is taken, so
    // a misspelt setting never sends a password in plain text.
    s.databaseTls = parseTls(text("Database/TLS", {})).value_or(DatabaseTls::Verify);
    // An empty path stays empty, meaning no file, rather than becoming the INI folder itself. A
    // relative path is resolved like DataFolder.
    auto file = [&](const char* key) {
        QString f = text(key, {});
        if (!f.isEmpty() && QDir::isRelativePath(f)) f = QFileInfo(iniPath).absoluteDir().filePath(f);
        return f;
    };
    s.tlsCA = file("Database/TLSCA");
    s.tlsCert = file("Database/TLSCert");
    s.tlsKey = file("Database/TLSKey");
    s.centralDatabase = text("Database/CentralDatabase", s.centralDatabase);
    s.centralUser = text("Database/CentralUser", s.centralUser);
    // A missing password key decodes to an empty password.
    s.centralPassword = decodePassword(text("Database/CentralPassword", {}));
    s.corporateDatabase = text("Database/CorporateDatabase", s.corporateDatabase);
    s.corporateUser = text("Database/CorporateUser", s.corporateUser);
    s.corporatePassword = decodePassword(text("Database/CorporatePassword", {}));
    s.propertyUser = text("Database/PropertyUser", {});
    s.propertyPassword = decodePassword(text("Database/PropertyPassword", {}));
    s.downloadSite = text("Services/DownloadSite", s.downloadSite);
    s.webSite = text("Services/WebSite", s.webSite);
    // The temp folder's default is filled in here rather than in the struct.
    s.tempFolder = text("Services/TempFolder", QDir::tempPath());
    s.internetCheck = ini.value(QStringLiteral("Services/InternetCheck"), true).toBool();
    s.verifyPeers = ini.value(QStringLiteral("Security/VerifyPeers"), true).toBool();
    s.caFile = file("Security/CAFile");
    s.loyaltySupportEmail = text("Loyalty/SupportEmail", {});
    return s;
}

// Without a file, only the two folders the struct leaves empty are filled in. source stays empty,
// which passwordsReadableByOthers reads as nothing to warn about.
DeploymentSettings DeploymentSettings::loadDefault() {
    const QString path = locate();
    if (!path.isEmpty()) return load(path);
    DeploymentSettings s;
    s.dataFolder = defaultDataFolder();
    s.tempFolder = QDir::tempPath();
    return s;
}

// Warns only when the settings came from a file and at least one password is set; then any
// group-read or other-read bit counts.
bool passwordsReadableByOthers(const DeploymentSettings& s) {
    if (s.source.isEmpty() ||
        (s.centralPassword.isEmpty() && s.corporatePassword.isEmpty() && s.propertyPassword.isEmpty()))
        return false;
    return QFile::permissions(s.source) & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void DeploymentSettings::save(const QString& iniPath) const {
    // The file holds the databases' passwords: its owner's alone, before anything is written to it
    // (the settings are written through a file made beside it and renamed, which keeps these rights).
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(iniPath)) {
        // Creates an empty file so its rights can be narrowed before the first password reaches
        // it; QSettings fills it on sync.
        QFile empty(iniPath);
        if (empty.open(QIODevice::WriteOnly)) empty.close();
    }
    QFile::setPermissions(iniPath, ownerOnly);
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Database/Engine"), engine == Engine::MariaDB ? QStringLiteral("mariadb") : QStringLiteral("sqlite"));
    ini.setValue(QStringLiteral("Database/DataFolder"), dataFolder);
    ini.setValue(QStringLiteral("Database/Host"), host);
    ini.setValue(QStringLiteral("Database/Port"), port);
    ini.setValue(QStringLiteral("Database/ConnectTimeout"), connectTimeout);
    ini.setValue(QStringLiteral("Database/ReadTimeout"), readTimeout);
    ini.setValue(QStringLiteral("Database/WriteTimeout"), writeTimeout);
    // Stored as its word. A hand-written unknown word was loaded as Verify, so it is saved back as
    // "verify".
    ini.setValue(QStringLiteral("Database/TLS"), tlsWord(databaseTls));
    ini.setValue(QStringLiteral("Database/TLSCA"), tlsCA);
    ini.setValue(QStringLiteral("Database/TLSCert"), tlsCert);
    ini.setValue(QStringLiteral("Database/TLSKey"), tlsKey);
    ini.setValue(QStringLiteral("Database/CentralDatabase"), centralDatabase);
    ini.setValue(QStringLiteral("Database/CentralUser"), centralUser);
    ini.setValue(QStringLiteral("Database/CentralPassword"), encodePassword(centralPassword));
    ini.setValue(QStringLiteral("Database/CorporateDatabase"), corporateDatabase);
    ini.setValue(QStringLiteral("Database/CorporateUser"), corporateUser);
    ini.setValue(QStringLiteral("Database/CorporatePassword"), encodePassword(corporatePassword));
    ini.setValue(QStringLiteral("Database/PropertyUser"), propertyUser);
    ini.setValue(QStringLiteral("Database/PropertyPassword"), encodePassword(propertyPassword));
    ini.setValue(QStringLiteral("Services/DownloadSite"), downloadSite);
    ini.setValue(QStringLiteral("Services/WebSite"), webSite);
    ini.setValue(QStringLiteral("Services/TempFolder"), tempFolder);
    ini.setValue(QStringLiteral("Services/InternetCheck"), internetCheck);
    // Replaced by [Security] VerifyPeers, which turns checking on unless a deployment says otherwise.
    ini.remove(QStringLiteral("Services/VerifyCertificates"));
    ini.setValue(QStringLiteral("Security/VerifyPeers"), verifyPeers);
    ini.setValue(QStringLiteral("Security/CAFile"), caFile);
    ini.setValue(QStringLiteral("Loyalty/SupportEmail"), loyaltySupportEmail);
    // Flushes to disk before the rights are applied again, so the file that results from the write
    // ends owner-only.
    ini.sync();
    QFile::setPermissions(iniPath, ownerOnly);
}

}  // namespace tavolin
