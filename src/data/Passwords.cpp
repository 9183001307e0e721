#include "data/Passwords.h"

#include <sodium.h>
#include <QByteArray>
#include <atomic>

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/TableObject.h"

namespace tavolin::passwords {

namespace {

const QString HashPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

void ready() {
    // sodium_init is safe to call again; it only does its work once.
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        throw DbError(QStringLiteral("The password library could not be started."));
}

std::atomic<unsigned long long> costOperations{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> costMemory{crypto_pwhash_MEMLIMIT_INTERACTIVE};

}  // namespace

void setCost(const Cost& cost) {
    costOperations = cost.operations;
    costMemory = cost.memory;
}

QString hash(const QString& password) {
    ready();
    const QByteArray typed = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, typed.constData(), static_cast<unsigned long long>(typed.size()),
                              costOperations, costMemory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DbError(QStringLiteral("The workstation has not enough memory to store the password safely."));
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(HashPrefix);
}

bool matches(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return stored == typed;
    ready();
    const QByteArray h = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), t.constData(),
                                    static_cast<unsigned long long>(t.size())) == 0;
}

QString oneTimePassword() {
    ready();
    // No 0/O, 1/I: the password is read from a mail and typed.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr uint32_t count = sizeof(letters) - 1;
    QString out;
    for (int i = 0; i < 12; ++i) out += QLatin1Char(letters[randombytes_uniform(count)]);
    return out;
}

QString moment(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
}

bool ahead(const QString& storedMoment, const QDateTime& now) {
    return !storedMoment.isEmpty() && storedMoment > moment(now);
}

}  // namespace tavolin::passwords

namespace tavolin {

namespace {
const QString Table = QStringLiteral("TUser_Info");
const QString Count = QStringLiteral("WrongPasswords");
const QString Until = QStringLiteral("LockedUntil");

Filter isText(const QString& column, const QString& value) {
    return value.isEmpty() ? Filter::isEmpty(column) : Filter::eq(column, value);
}
}  // namespace

namespace {
// One try counted on the count and lock read: 1 when counted, 0 when another workstation counted
// meanwhile, -1 while the user is locked out.
int countTry(Connection& central, qint64 userId, const QDateTime& now, const QString& count, const QString& until) {
    if (passwords::ahead(until, now)) return -1;
    // A lock that ran out starts the count over.
    const int tries = (until.isEmpty() ? count.toInt() : 0) + 1;
    const QString lock = tries >= PasswordTries::Allowed ? passwords::moment(now.addSecs(PasswordTries::LockSeconds)) : QString();
    const Filter unchanged = Filter::eq(QStringLiteral("ID"), userId) && isText(Count, count) && isText(Until, until);
    return updateRows(central, Table, unchanged, {{Count, QString::number(tries)}, {Until, lock}}) == 1 ? 1 : 0;
}
}  // namespace

bool PasswordTries::take(Connection& central, qint64 userId, const QDateTime& now) {
    TableObject row(QStringLiteral("PasswordTries"), Table, &central);
    row.filterBy(Filter::eq(QStringLiteral("ID"), userId));
    // Another workstation counting a try between the read and the update makes the update change
    // nothing; the row is read again and the try counted on what it holds then.
    for (int attempt = 0; attempt < 20; ++attempt) {
        row.open();
        row.refresh();
        if (row.isEmpty())
            return true;
        const int counted = countTry(central, userId, now, row.text(Count), row.text(Until));
        if (counted != 0) return counted > 0;
    }
    return false;
}

bool PasswordTries::take(Connection& central, qint64 userId, const QDateTime& now, const QString& countRead,
                         const QString& untilRead) {
    const int counted = countTry(central, userId, now, countRead, untilRead);
    return counted == 0 ? take(central, userId, now) : counted > 0;
}

QVariantMap PasswordTries::cleared() { return {{Count, QString()}, {Until, QString()}}; }

void PasswordTries::succeeded(Connection& central, qint64 userId) {
    updateRows(central, Table, Filter::eq(QStringLiteral("ID"), userId), cleared());
}

}  // namespace tavolin
