/*
 * Moves task records between the form and two tables: the main task row (TMain) and its board row
 * (TTasks). It also builds the filters and report select used to find task rows, and composes the
 * mail and report texts. Reads and writes share the column lists below, each a table column paired
 * with a member pointer into TaskRecord, so the same fields travel in both directions. insertTask
 * posts the main row first, reads back the ID it carries, and then creates the board row keyed by
 * that ID, all inside one transaction; saveTask updates both rows the same way. TMain is the data
 * module's shared cursor, so each function here opens, filters and closes it itself.
 */
#include "tasks/TaskRecords.h"

#include <memory>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

using Field = QString TaskRecord::*;

// Every TMain column the task dialog writes, with the record's field that holds it.
const QList<std::pair<const char*, Field>>& mainColumns() {
    // Built once, on the first call, and shared by every later read and write. ID is not listed:
    // it is never written from a record, and readTaskMain reads it on its own.
    static const QList<std::pair<const char*, Field>> columns{
        {"Status", &TaskRecord::status},
        {"Level", &TaskRecord::level},
        {"ComplaintDepartment", &TaskRecord::department},
        {"ComplaintType", &TaskRecord::type},
        {"AssignedToID", &TaskRecord::assignedToId},
        {"AssignedToName", &TaskRecord::assignedToName},
        {"AssignedToEmail", &TaskRecord::assignedToEmail},
        {"DueDate", &TaskRecord::dueDate},
        {"DueTime", &TaskRecord::dueTime},
        {"GuestName", &TaskRecord::guestName},
        {"MemberLevel", &TaskRecord::memberLevel},
        {"MembershipNumber", &TaskRecord::membershipNumber},
        {"ResNum", &TaskRecord::resNum},
        {"Room", &TaskRecord::room},
        {"DepartureDate", &TaskRecord::departureDate},
        {"Phone", &TaskRecord::phone},
        {"Email", &TaskRecord::email},
        {"Description", &TaskRecord::description}};
    return columns;
}

// The board row's copy of the record.
const QList<std::pair<const char*, Field>>& boardColumns() {
    // The board row keeps fewer fields, some under other names: department is "Department" here
    // but "ComplaintDepartment" in TMain, and the assignee is "AssignedToUserID" rather than
    // "AssignedToID". Guest and e-mail fields are not kept on the board row.
    static const QList<std::pair<const char*, Field>> columns{
        {"Status", &TaskRecord::status},
        {"Level", &TaskRecord::level},
        {"Department", &TaskRecord::department},
        {"Type", &TaskRecord::type},
        {"DueDate", &TaskRecord::dueDate},
        {"DueTime", &TaskRecord::dueTime},
        {"AssignedToUserID", &TaskRecord::assignedToId},
        {"AssignedToUserName", &TaskRecord::assignedToName},
        {"Description", &TaskRecord::description}};
    return columns;
}

// Writes every listed field of the record into the table's current row through its member pointer,
// so the table must already be in insert or edit mode.
void setAll(TableObject& table, const QList<std::pair<const char*, Field>>& columns, const TaskRecord& task) {
    for (const auto& [column, field] : columns) table.set(s(column), task.*field);
}

// A cursor of its own on the task's board row, so the board's position and filter stay as they are.
std::unique_ptr<TableObject> boardRow(TDM& dm, const QString& code) {
    // The row is opened through RealConnection, the same connection the callers' Transaction
    // wraps, so its writes commit or roll back with the main row's.
    auto row = std::make_unique<TableObject>(s("TTask"), s("TTasks"), dm.RealConnection);
    row->open();
    row->filterBy(Filter::eq(s("IDCODE"), code));
    return row;
}

// Text as it may go into a us-ascii HTML message.
QString html(const QString& text) {
    QString out;
    for (const QChar c : text.toHtmlEscaped()) {
        if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("&#%1;").arg(c.unicode());
    }
    return out;
}

}  // namespace

// Status always filters. MyTasks filters by assignee only, with no property filter, while
// MyDepartment adds both the department and the property.
Filter taskBoardFilter(const QString& status, TaskAssignment assignment, const QString& userId,
                       const QString& department, const QString& propertyId) {
    const Filter byStatus = Filter::eq(s("Status"), status);
    switch (assignment) {
        case TaskAssignment::MyTasks:
            return byStatus && Filter::eq(s("AssignedToUserID"), userId);
        case TaskAssignment::MyDepartment:
            return byStatus && Filter::eq(s("Department"), department) &&
                   Filter::eq(s("PropertyID"), propertyId);
        case TaskAssignment::All:
            break;
    }
    // Reached for All: every task of the property with the given status.
    return byStatus && Filter::eq(s("PropertyID"), propertyId);
}

Filter taskSearchFilter(const QString& code, const QString& propertyId) {
    return Filter::eq(s("IDCODE"), code) && Filter::eq(s("PropertyID"), propertyId);
}

Filter taskMainFilter(const QString& code) {
    // A readable code such as "42" filters on ID 42.
    const auto id = parseInteger(code);
    // ID is never 0, so an unreadable code finds nothing.
    return Filter::eq(s("ID"), id ? *id : qint64(0));
}

// An unknown or empty level gives a default QColor, which is invalid, so the row keeps no colour
// of its own.
QColor taskLevelColour(const QString& level) {
    if (level == LevelHigh)
        return QColor(255, 183, 183);
    if (level == LevelMedium)
        return QColor(255, 255, 168);
    if (level == LevelLow)
        return QColor(179, 255, 179);
    return {};
}

// High and any unrecognised level share the red panel with white captions.
PriorityLook priorityLook(const QString& level) {
    if (level == LevelMedium)
        return {QColor(255, 255, 0), Qt::black};
    if (level == LevelLow)
        return {QColor(0, 128, 0), Qt::white};
    return {QColor(255, 0, 0), Qt::white};
}

// Reads only the current row of the cursor; the caller must have positioned it.
TaskRecord readTaskMain(const TableObject& m) {
    TaskRecord t;
    t.id = m.text(s("ID"));
    for (const auto& [column, field] : mainColumns()) t.*field = m.text(s(column));
    return t;
}

// Returns the new task's code, which is also written as IDCODE on the board row. The insert stamp
// comes from now, so the caller decides the time.
QString insertTask(TDM& dm, const TaskRecord& task, const TaskCreator& creator, const QDateTime& now) {
    Transaction writes(dm.RealConnection);  // the task and its board row, or neither
    TableObject& m = *dm.TMain;
    m.open();
    m.filterBy(Filter::eq(s("ID"), qint64(0)));  // nothing to read: the new row is all we need
    m.insert();
    setAll(m, mainColumns(), task);
    m.post();
    // Read only after post, once the stored row carries its ID; the board row needs this value as
    // its key.
    const QString code = m.text(s("ID"));
    // Closed before the board row is written, so the shared cursor is left closed either way.
    m.close();

    auto row = boardRow(dm, code);
    row->insert();
    row->set(s("IDCODE"), code);
    row->set(s("PropertyID"), creator.propertyId);
    setAll(*row, boardColumns(), task);
    row->set(s("UserID"), creator.userId);
    row->set(s("UserIDName"), creator.userIdName);
    row->set(s("DateInsert"), dateText(now.date()));
    row->set(s("TimeInsert"), timeText(now.time()));
    row->post();
    writes.commit();
    return code;
}

// A missing main row is skipped rather than reported, and the transaction still commits whatever
// board rows were updated.
void saveTask(TDM& dm, const TaskRecord& task) {
    Transaction writes(dm.RealConnection);
    TableObject& m = *dm.TMain;
    m.open();
    m.filterBy(taskMainFilter(task.id));
    if (!m.isEmpty()) {
        m.edit();
        setAll(m, mainColumns(), task);
        m.post();
    }
    m.close();
    auto row = boardRow(dm, task.id);
    // Updates every board row with this IDCODE, so zero rows or duplicate rows are both handled.
    for (row->first(); !row->eof(); row->next()) {
        row->edit();
        setAll(*row, boardColumns(), task);
        row->post();
    }
    writes.commit();
}

// Changes only TMain, not the board row, and uses no transaction. Returns false when no row has
// this code, for example when the code is unreadable.
bool setMainStatus(TDM& dm, const QString& code, const QString& status) {
    TableObject& m = *dm.TMain;
    m.open();
    m.filterBy(taskMainFilter(code));
    const bool found = !m.isEmpty();
    if (found) {
        m.edit();
        m.set(s("Status"), status);
        m.post();
    }
    m.close();
    return found;
}

// Anything other than pending, including an unknown status, toggles to pending.
QString toggledStatus(const QString& status) {
    return status == TaskPending ? TaskCompleted : TaskPending;
}

// The shown words are fixed upper-case literals, not the status constants; anything but pending
// reads as completed.
QString switchStatusQuestion(const QString& status) {
    const bool pending = status == TaskPending;
    return QStringLiteral("Would you like to switch the status of this task from ") +
           (pending ? s("PENDING") : s("COMPLETED")) + QStringLiteral(" to ") +
           (pending ? s("COMPLETED") : s("PENDING")) + u'?';
}

// For id "42", level "High", department "Housekeeping" and type "Towels" this gives "Task 42 -
// High priority - Housekeeping / Towels". An empty part drops its separator.
QString taskMailSubject(const TaskRecord& t) {
    QString subject = QStringLiteral("Task %1 - %2 priority").arg(t.id, t.level);
    if (!t.department.isEmpty())
        subject += QStringLiteral(" - ") + t.department;
    if (!t.type.isEmpty())
        subject += QStringLiteral(" / ") + t.type;
    return subject;
}

// Returns the message as HTML lines. Every value from the record passes through html(), and the
// priority badge takes the colours the form uses.
QStringList taskMailBody(const TaskRecord& t, const QString& createdBy, const QString& created,
                         const QString& propertyName) {
    const PriorityLook look = priorityLook(t.level);
    QStringList b;
    b << s(
        "<html><body style=\"font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #222222;\">");
    b << QStringLiteral("<h2 style=\"color: #1f3b63; margin-bottom: 2px;\">Task %1</h2>").arg(html(t.id));
    if (!propertyName.isEmpty())
        b << QStringLiteral("<div style=\"color: #555555;\">%1</div>").arg(html(propertyName));
    b << QStringLiteral(
             "<p><span style=\"background-color: %1; color: %2; font-weight: bold; padding: 2px 8px;\">%3 "
             "priority</span>"
             " &nbsp; Status: <b>%4</b></p>")
             .arg(look.panel.name(), look.captions.name(), html(t.level), html(t.status));
    b << s(
        "<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\" style=\"border-collapse: collapse; "
        "border-color: #c9d1dc;\">");
    // A missing due time reads as "<date> (time not specified)"; otherwise the time follows after
    // a space.
    const QString due =
        t.dueDate + (t.dueTime.isEmpty() ? QStringLiteral(" (time not specified)") : u' ' + t.dueTime);
    // For example "Gold - 123". The number is appended only when present, so a lone number under
    // an empty level still shows as "- 123".
    const QString member =
        t.memberLevel +
        (t.membershipNumber.isEmpty() ? QString() : QStringLiteral(" - ") + t.membershipNumber);
    // Every row is written even when its value is empty, so the table keeps the same shape in
    // every mail.
    const QList<std::pair<QString, QString>> rows{
        {s("Department"), t.department},
        {s("Type"), t.type},
        {s("Assigned To"), t.assignedToName},
        {s("Due"), due},
        {s("Created"), created + (createdBy.isEmpty() ? QString() : QStringLiteral(" by ") + createdBy)},
        {s("Guest Name"), t.guestName},
        {s("VIP Status"), member},
        {s("Reservation #"), t.resNum},
        {s("Room"), t.room},
        {s("Departure Date"), t.departureDate},
        {s("Phone"), t.phone},
        {s("E-mail"), t.email},
        {s("Description"), t.description}};
    for (const auto& [label, value] : rows)
        b << QStringLiteral(
                 "<tr><td style=\"background-color: #eef2f7; font-weight: bold;\">%1</td><td>%2</td></tr>")
                 .arg(html(label), html(value));
    b << s("</table>") << s("</body></html>");
    return b;
}

// Both the date range and the levels, statuses, department, type and assignee are applied only
// through the column names of the board table, TTasks.
Select taskReportSelect(const TaskReportCriteria& c) {
    using Kind = TaskReportCriteria::DateKind;
    const QString dateColumn = c.dateKind == Kind::Due ? s("DueDate") : s("DateInsert");
    Filter where = Filter::eq(s("PropertyID"), c.propertyId);
    // A single day is matched as equal text; a range uses dateCompare with both ends inclusive.
    if (c.from == c.to)
        where = where && Filter::eq(dateColumn, dateText(c.from));
    else
        where = where && Filter::dateCompare(dateColumn, Filter::Op::Ge, dateText(c.from)) &&
                Filter::dateCompare(dateColumn, Filter::Op::Le, dateText(c.to));
    QVariantList statuses;
    if (c.completed)
        statuses << TaskCompleted;
    if (c.pending)
        statuses << TaskPending;
    where = where && Filter::in(s("Status"), statuses);
    if (!c.department.isEmpty())
        where = where && Filter::eq(s("Department"), c.department);
    if (!c.type.isEmpty())
        where = where && Filter::eq(s("Type"), c.type);
    if (!c.userId.isEmpty())
        where = where && Filter::eq(s("AssignedToUserID"), c.userId);
    QVariantList levels;
    if (c.high)
        levels << LevelHigh;
    if (c.medium)
        levels << LevelMedium;
    if (c.low)
        levels << LevelLow;
    where = where && Filter::in(s("Level"), levels);

    // The chosen key sorts first, and the task number breaks ties; Order::number sorts IDCODE
    // numerically, so "10" comes after "9".
    QList<Order> order;
    switch (c.sortBy) {
        case TaskReportCriteria::SortBy::DueDate:
            order << Order::date(s("DueDate"));
            break;
        case TaskReportCriteria::SortBy::CreatedDate:
            order << Order::date(s("DateInsert"));
            break;
        case TaskReportCriteria::SortBy::Department:
            order << Order::asc(s("Department"));
            break;
        case TaskReportCriteria::SortBy::Type:
            order << Order::asc(s("Type"));
            break;
    }
    order << Order::number(s("IDCODE"));
    return Select{s("TTasks"), where, order};
}

// Joins the criteria with middle dots, for example "Due <from> to <to> · Pending · High, Medium
// priority · by due date".
QString taskReportCaption(const TaskReportCriteria& c) {
    QStringList parts;
    const QString kind = c.dateKind == TaskReportCriteria::DateKind::Due ? s("Due") : s("Created");
    parts << (c.from == c.to ? QStringLiteral("%1 %2").arg(kind, dateText(c.from))
                             : QStringLiteral("%1 %2 to %3").arg(kind, dateText(c.from), dateText(c.to)));
    QStringList statuses;
    // Pending is listed before completed here, whatever order the select used.
    if (c.pending)
        statuses << TaskPending;
    if (c.completed)
        statuses << TaskCompleted;
    parts << statuses.join(s(", "));
    if (!c.department.isEmpty())
        parts << QStringLiteral("Department: ") + c.department;
    if (!c.type.isEmpty())
        parts << QStringLiteral("Type: ") + c.type;
    if (!c.userId.isEmpty())
        parts << QStringLiteral("Assigned to: ") + (c.userName.isEmpty() ? c.userId : c.userName);
    QStringList levels;
    if (c.high)
        levels << LevelHigh;
    if (c.medium)
        levels << LevelMedium;
    if (c.low)
        levels << LevelLow;
    // With all three levels chosen nothing is added, since that is no restriction.
    if (levels.size() < 3)
        parts << levels.join(s(", ")) + QStringLiteral(" priority");
    // Indexed by the SortBy value, so this array must follow the enum's order: due date, created
    // date, department, type.
    static const char* sorts[] = {"due date", "created date", "department", "type"};
    parts << QStringLiteral("by ") + s(sorts[int(c.sortBy)]);
    return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace tavolin
