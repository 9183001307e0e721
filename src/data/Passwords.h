#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <cstddef>

namespace tavolin {

class Connection;

// Users' passwords are kept as salted slow hashes (Argon2id), so neither the table nor a copy of it
// gives anyone a password. Rows written before hashing still hold the password as typed; they are
// accepted once and rewritten as a hash at that login.
namespace passwords {

// The stored form of a password.
QString hash(const QString& password);
bool isHash(const QString& stored);
// Whether the typed password is the stored one. An empty stored value matches nothing.
bool matches(const QString& stored, const QString& typed);
// A new random password for one use: capital letters and digits (the login fields type capitals),
// none that could be read as another.
QString oneTimePassword();
// How long a one-time password is valid after it was sent.
constexpr int OneTimeValidSeconds = 24 * 60 * 60;

// A moment as stored beside a password: UTC "yyyy-MM-ddThh:mm:ssZ", texts that compare as the moments.
QString moment(const QDateTime& at);
// Whether a stored moment is still ahead of now (an empty one never is).
bool ahead(const QString& storedMoment, const QDateTime& now);

// The cost of a hash. A login waits for one; tests lower it so that hundreds of logins stay quick.
struct Cost {
    unsigned long long operations;
    std::size_t memory;
};
void setCost(const Cost& cost);

}  // namespace passwords

// Wrong passwords in a row, counted in the user's `TUser_Info` row so that every workstation counts
// the same tries. A try is counted before the password is checked, in one conditional update that
// only succeeds on the count it read: workstations trying together can never get past the limit.
class PasswordTries {
public:
    static constexpr int Allowed = 5;
    static constexpr int LockSeconds = 60;

    // Counts one try at the password of the user with this ID. False while the user is locked out:
    // the password is then not to be checked at all.
    static bool take(Connection& central, qint64 userId, const QDateTime& now);
    // As take, from the count and lock just read with the user's row (`WrongPasswords`,
    // `LockedUntil`): read again only when another workstation counted a try meanwhile.
    static bool take(Connection& central, qint64 userId, const QDateTime& now, const QString& countRead,
                     const QString& untilRead);
    // The columns a right password empties, to go with another write of the user's row.
    static QVariantMap cleared();
    // The password was right: the count starts over.
    static void succeeded(Connection& central, qint64 userId);
};

}  // namespace tavolin
