/*
 * Filters and captions shared by the user reports: a row filter built from an optional user list
 * and date range, the IDs of a department's users, and the criteria line under a title.
 */
#include "schedule/UserReports.h"

#include "data/DataModule.h"
#include "data/Texts.h"

namespace tavolin::userreports {

Filter rowsOf(const QString& userColumn, const std::optional<QVariantList>& users, const QString& dateColumn,
              const QDate& from, const QDate& to) {
    Filter where;
    // nullopt adds no user condition.
    if (users)
        where = Filter::in(userColumn, *users);
    // `to` is used only when `from` is valid; with neither users nor dates, the
    // default-constructed Filter is returned.
    if (from.isValid())
        where = where && Filter::dateCompare(dateColumn, Filter::Op::Ge, dateText(from)) &&
                Filter::dateCompare(dateColumn, Filter::Op::Le, dateText(to));
    return where;
}

QVariantList departmentUserIds(const QString& department) {
    TableObject users(QStringLiteral("QDepartmentUsers"), DM->TavolinConnection);
    Select select{QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("UserDepartment"), department), {}};
    select.columns = QStringList{QStringLiteral("UserDepartment")};
    users.setQuery(select);
    users.open();
    QVariantList ids;
    // Each row's ID is read as text.
    for (users.first(); !users.eof(); users.next()) ids << users.text(QStringLiteral("ID"));
    return ids;
}

QString criteria(const QString& who, const QDate& from, const QDate& to) {
    // Example: who "All Associates" with an invalid `from` gives "All Associates · All Dates".
    const QString dates = from.isValid() ? dateText(from) + QStringLiteral(" - ") + dateText(to) : QStringLiteral("All Dates");
    return who + QStringLiteral(" · ") + dates;
}

}  // namespace tavolin::userreports
