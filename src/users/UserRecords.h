#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "data/Filter.h"

namespace tavolin {

// The status words of a user's record, as user administration lists and sets them.
const QStringList& userStatuses();

// One permission box of user administration and the TUser_Access column it shows.
struct PermissionBox {
    QString caption;
    QString column;
    // Shown with the stored value but never changed in user administration.
    bool locked = false;
};
// Every permission box, in the order the window shows them: the editable ones first.
const QList<PermissionBox>& permissionBoxes();

// The first entry of the property filter: no filter on the home property.
inline const QString AllProperties = QStringLiteral("All Properties");

// The users the list shows. An administrator who may not configure users of other properties sees
// only those whose home property is his own; otherwise the property chosen in the filter counts.
Filter userListFilter(const QString& status, const QString& propertyChoice, bool otherProperties,
                      const QString& ownHomeProperty);

// What user administration saves of a user: his TUser_Info columns and the editable rights, by
// column, ticked or not.
struct UserEntry {
    QString loginName;
    QVariantMap info;
    QHash<QString, bool> rights;
};

// Whether a login name is already taken by a user record.
bool loginNameTaken(const QString& loginName);

// Writes a new user (empty id) or changes a stored one, and his TUser_Access row, in one transaction:
// the access row is the one whose UserID is the user's ID, made when he has none. Only the editable
// rights are changed; the locked ones are written back as they are stored (a new row gets "False",
// as its unticked boxes show). Leaves DM->TUser on the user's row, DM->TUser_Access and
// DM->TUser_Properties filtered to him. Returns the user's ID.
QString saveUser(const QString& id, const UserEntry& entry);

// Deletes a user with his schedule preferences (property database), his access and property rows:
// all of it or, when the central database refuses, none of it.
void deleteUser(const QString& id);

}  // namespace tavolin
