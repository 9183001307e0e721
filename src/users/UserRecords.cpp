/*
 * Data rules of user administration: the status and permission lists the window shows, the filter
 * for its user list, the login-name check, and the saving and deleting of a user through the data
 * module's tables. saveUser writes the TUser_Info row first, because the TUser_Access row is keyed
 * by the ID that posting gives a new user; both writes share one transaction on the central
 * connection. deleteUser removes rows on two connections, each under its own transaction. The
 * lists are built on first call and returned by reference, so every caller shares the same
 * instance.
 */
#include "users/UserRecords.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "forms/FormText.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

// Built once and kept for the program's lifetime; a combo box filled from it shows the statuses in
// this order.
const QStringList& userStatuses() {
    static const QStringList statuses{s("True"), s("Inactive"), s("Pending"), s("Approved"), s("Not Approved")};
    return statuses;
}

// Twenty-five editable entries come first, then four locked ones marked true as their third
// member. PermissionBoxes lays out the editable ones thirteen to a column.
const QList<PermissionBox>& permissionBoxes() {
    static const QList<PermissionBox> boxes{
        {s("User Settings"), s("UserAccessUserConfiguration")},
        {s("System Settings"), s("UserAccessSystemConfiguration")},
        {s("Mail / Packages"), s("UserAccessMail")},
        {s("Awards"), s("UserAccessAwards")},
        {s("Revenue"), s("UserAccessRealRevenue")},
        {s("Schedule"), s("UserAccessSchedule")},
        {s("SOP's"), s("UserAccessSOP")},
        {s("Cashier"), s("UserAccessCashier")},
        {s("Transportation"), s("UserAccessTransportation")},
        {s("Phonebook"), s("UserAccessPhonebook")},
        {s("Load Rates from Excel"), s("UserAccessRevenueLoadExcelRates")},
        {s("Edit Excel Settings"), s("UserAccessLoadRateTools")},
        {s("Download Expedia Rates"), s("UserAccessRevenueDownloadExpediaRate")},
        {s("Request Update From Property"), s("UserAccessRevenueRequestUpdate")},
        {s("Email"), s("UserAccessRevenueEmail")},
        {s("Chat"), s("UserAccessRevenueChat")},
        {s("Monitor"), s("UseAccessRevenueMonitor")},
        {s("Shop Expedia"), s("UserAccessExpediaShop")},
        {s("Graph"), s("UserAccessRevenueGraph")},
        {s("Details"), s("UserAccessRevenueDetails")},
        {s("Comp Set"), s("UserAccessRevenueCompSet")},
        {s("Contacts"), s("UserAccessRevenueContacts")},
        {s("Update"), s("UserAccessRevenueUpdate")},
        {s("Notifications"), s("UserAccessRevenueNotifications")},
        {s("Change Rates"), s("UserAccessRealRevenueRates")},
        {s("User is able to grant multiple properties access"), s("UserGiveAccessToMultipleProperties"), true},
        {s("User Access Multiple Properties"), s("UserAccessMultipleProperties"), true},
        {s("Allow user to submit Awards"), s("UserSubmitAwardsPoints"), true},
        {s("Create / Modify Schedule"), s("UserCreateSchedule"), true},
    };
    return boxes;
}

// Example: status "Pending" with otherProperties true and the choice "All Properties" filters on
// UserStatus only; the choice "P1" adds UserHomeProperty = P1. Without otherProperties the choice
// is ignored and ownHomeProperty always applies.
Filter userListFilter(const QString& status, const QString& propertyChoice, bool otherProperties,
                      const QString& ownHomeProperty) {
    Filter f = Filter::eq(s("UserStatus"), status);
    if (!otherProperties) return f && Filter::eq(s("UserHomeProperty"), ownHomeProperty);
    // An empty choice is treated like AllProperties: no home-property filter.
    if (propertyChoice.isEmpty() || propertyChoice == AllProperties) return f;
    return f && Filter::eq(s("UserHomeProperty"), propertyChoice);
}

bool loginNameTaken(const QString& loginName) {
    // Uses its own TableObject on the central connection, so the check leaves DM->TUser's filter
    // and current row alone.
    TableObject lookup(s("QLoginName"), DM->TavolinConnection);
    Select taken{s("TUser_Info"), Filter::eq(s("UserIDName"), loginName), {}, 1};
    taken.columns = QStringList{s("UserIDName")};
    lookup.setQuery(taken);
    lookup.open();
    // Only UserIDName is selected; any row at all counts as taken.
    return !lookup.isEmpty();
}

// Order matters: the user row, then the access row, then the commit, then the properties filter. A
// DbError thrown before writes.commit() leaves the commit unreached.
QString saveUser(const QString& givenId, const UserEntry& entry) {
    Transaction writes(DM->TavolinConnection);
    TableObject* user = DM->TUser;
    user->open();
    QString id = givenId;
    if (id.isEmpty()) {
        // The empty selection of the new login name, so the posted row is held as the current one.
        user->filterBy(Filter::eq(s("UserIDName"), entry.loginName));
        user->first();
        // Taken by another workstation since the window looked: login names are unique.
        if (!user->isEmpty())
            throw DbError(s("User ID: ") + entry.loginName + s(" was already assigned!"));
        user->insert();
        user->set(s("UserIDName"), entry.loginName);
    } else {
        // An existing user is found by his numeric ID; first() puts the cursor on that row before
        // edit().
        user->filterBy(Filter::eq(s("ID"), id.toLongLong()));
        user->first();
        user->edit();
    }
    // Each key of entry.info is a TUser_Info column name; only columns present in the map are set.
    for (auto it = entry.info.cbegin(); it != entry.info.cend(); ++it) user->set(it.key(), it.value());
    user->post();
    if (id.isEmpty()) {
        // The ID is read only after post, because a new row has no ID until it is stored.
        id = user->text(s("ID"));
        user->selectCurrentRow();
    }

    TableObject* access = DM->TUser_Access;
    access->open();
    // The access row is looked up by the user's ID; an empty result means this user has no access
    // row yet.
    access->filterBy(Filter::eq(s("UserID"), id));
    access->first();
    const bool newRow = access->isEmpty();
    if (newRow) {
        access->insert();
        access->set(s("UserID"), id);
        access->set(s("UserIDName"), entry.loginName);
    } else {
        access->edit();
    }
    // Example: UserAccessMail ticked in the window is written "True". A locked column such as
    // UserCreateSchedule keeps its stored value, or gets "False" on a fresh row. A column missing
    // from entry.rights reads as false through value().
    for (const PermissionBox& box : permissionBoxes()) {
        if (!box.locked)
            access->set(box.column, entry.rights.value(box.column) ? s("True") : s("False"));
        else if (newRow)
            access->set(box.column, s("False"));
        else
            access->set(box.column, access->value(box.column));
    }
    access->post();
    // This commit covers both the TUser_Info and the TUser_Access writes; the properties filter
    // that follows writes nothing.
    writes.commit();

    TableObject* properties = DM->TUser_Properties;
    properties->open();
    properties->filterBy(Filter::eq(s("UserID"), id));
    return id;
}

void deleteUser(const QString& id) {
    // The same UserID filter serves the schedule, access and property tables; TUser_Info is
    // matched on its numeric ID instead.
    const Filter mine = Filter::eq(s("UserID"), id);
    // The central rows commit first: should the property database then fail, only an orphaned
    // preference row is left, never a user without his preferences.
    Transaction central(DM->TavolinConnection);
    Transaction property(DM->HotelConnection);
    // The schedule rows are deleted first, on the property connection, but committed last, after
    // the central commit.
    deleteRows(*DM->HotelConnection, s("TUser_Schedule"), mine);
    deleteRows(*DM->TavolinConnection, s("TUser_Access"), mine);
    deleteRows(*DM->TavolinConnection, s("TUser_Properties"), mine);
    deleteRows(*DM->TavolinConnection, s("TUser_Info"), Filter::eq(s("ID"), id.toLongLong()));
    central.commit();
    property.commit();
    // The schedule table is closed, while the central tables below are only marked stale.
    DM->TUser_Schedule->close();
    // The rows held of these tables may include the ones just deleted.
    for (TableObject* t : {DM->TUser, DM->TUser_Access, DM->TUser_Properties}) t->markStale();
}

}  // namespace tavolin
