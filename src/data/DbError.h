#pragma once

#include <QString>
#include <stdexcept>

namespace tavolin {

// A database error carrying the server's or driver's own text. Commands do not catch it: the command
// stops where it arose and the text reaches the user (see runCommand).
class DbError : public std::runtime_error {
public:
    // What runCommand may do about it: a command stopped by a lost server or by another
    // workstation's conflicting rows may be run again whole when nothing of it can have been stored.
    enum class Kind {
        Other,
        Lost,      // the server went away or did not answer; the connection moved on to its next host
        Conflict,  // a deadlock, a cluster's certification conflict or a lock wait that ran out
        Unknown,   // lost after the commit was sent: the changes may have been saved
    };
    explicit DbError(const QString& text, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString()), text_(text), kind_(kind) {}
    const QString& text() const { return text_; }
    Kind kind() const { return kind_; }
    // Lost: the connection has another host to go to, so running the command again is worth it.
    bool otherHost() const { return otherHost_; }
    DbError& withOtherHost(bool other) {
        otherHost_ = other;
        return *this;
    }

private:
    QString text_;
    Kind kind_;
    bool otherHost_ = false;
};

}  // namespace tavolin
