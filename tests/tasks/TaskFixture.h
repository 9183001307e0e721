/*
 * Builds a test fixture for the task board on top of DatabaseTest: SetUp seeds a version row,
 * departments, complaint types and two users, then shows the login window. A test calls logInAs to
 * reach the main window and its board. It then stores tasks with addTask (a TMain record plus a
 * TTasks board row) or with addBoardRow alone, and reads results back through listed, mainRow and
 * boardRow. The `more` map feeds both tables: keys starting with "." go to the board row with the
 * dot stripped, and all other keys go to TMain.
 */
#pragma once

#include <QAbstractItemModel>
#include <QTest>
#include <memory>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "tasks/TaskBoard.h"
#include "tasks/TaskWidgets.h"

#include "Printing.h"

namespace tavolin::test {

// Two properties, a logged-in user on the real main window, and helpers to put tasks on the board.
// The clock stands at 06/30/2015 09:05 AM.
class TaskTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db().addProperty(QStringLiteral("NYCMT"), QStringLiteral("Midtown Park Hotel"), 1);
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        for (const char* d : {"Front Office", "Housekeeping", "Engineering"})
            db().insert(Database::Central, QStringLiteral("TDepartments"), {{"DepartmentName", d}});
        for (const auto& [category, type] :
             {std::pair{"FRONT OFFICE", "ROOM NOT READY"}, std::pair{"FRONT OFFICE", "BILLING ERROR"},
              std::pair{"HOUSEKEEPING", "MISSING AMENITIES"}})
            db().insert(Database::Central, QStringLiteral("TComplaint_Description"),
                        {{"ComplaintType", category}, {"ComplaintDescription", type}});
        // The returned ids are kept in front and house so tests can pass them as assignees; only
        // FRONT gets both properties and the check-list access flag.
        front = db().addUser(QStringLiteral("FRONT"), QStringLiteral("PW"),
                             {{"UserName", "Fiona"},
                              {"UserLastName", "Ross"},
                              {"UserDepartment", "Front Office"},
                              {"UserHotelEmail", "fiona.ross@hotel.test"}},
                             {{"UserAccessCheckList", "True"}}, {"BOSHX", "NYCMT"});
        house = db().addUser(QStringLiteral("HOUSE"), QStringLiteral("PW"),
                             {{"UserName", "Hugo"},
                              {"UserLastName", "Berg"},
                              {"UserDepartment", "Housekeeping"},
                              {"UserEmail", "hugo@home.test"}},
                             {}, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
    }
    void TearDown() override {
        // The login window goes first, and settle() runs before the base teardown.
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // Sets board only when login produced a main window; otherwise it records a non-fatal failure
    // and returns null, leaving board null, which listed and select dereference.
    Tf_Menu* logInAs(const QString& user, const QString& property = QStringLiteral("BOSHX")) {
        logIn(login.get(), property, user, QStringLiteral("PW"));
        menu = login->mainWindow();
        if (!menu) {
            ADD_FAILURE() << "login failed: " << services.dialogs.last().toStdString();
            return nullptr;
        }
        board = menu->Board;
        return menu;
    }

    // A task with its full record; returns its code.
    QString addTask(const QString& property, const QString& status, const QString& level,
                    const QString& department, qint64 assignee, const QVariantMap& more = {}) {
        QVariantMap main{{"Status", status},
                         {"Level", level},
                         {"ComplaintDepartment", department},
                         {"ComplaintType", "ROOM NOT READY"},
                         {"AssignedToID", QString::number(assignee)},
                         {"DueDate", "06/30/2015"}};
        // Non-dot keys add to or replace TMain fields only: passing {"Status", "Closed"} changes
        // TMain's Status while the board row keeps the `status` argument, because addBoardRow
        // copies just dot keys.
        for (auto it = more.begin(); it != more.end(); ++it)
            if (!it.key().startsWith(u'.'))
                main.insert(it.key(), it.value());
        // TMain's generated id, written as a decimal string, becomes the task code and the board
        // row's IDCODE; mainRow converts it back to a number to find the record.
        const QString code = QString::number(db().insert(Database::Corporate, QStringLiteral("TMain"), main));
        addBoardRow(code, property, status, level, department, assignee, more);
        return code;
    }
    // Only the board row (a task whose full record is missing). Keys of `more` starting with "." are
    // board columns.
    void addBoardRow(const QString& code, const QString& property, const QString& status,
                     const QString& level, const QString& department, qint64 assignee,
                     const QVariantMap& more = {}) {
        QVariantMap row{{"IDCODE", code},
                        {"PropertyID", property},
                        {"Status", status},
                        {"Level", level},
                        {"Department", department},
                        {"Type", "ROOM NOT READY"},
                        {"AssignedToUserID", QString::number(assignee)},
                        {"DueDate", "06/30/2015"},
                        {"DateInsert", "06/30/2015"},
                        {"TimeInsert", "08:00 AM"}};
        // For example, {".Status", "Late"} is stored as Status = "Late", overriding the value
        // built from the `status` argument.
        for (auto it = more.begin(); it != more.end(); ++it)
            if (it.key().startsWith(u'.'))
                row.insert(it.key().mid(1), it.value());
        db().insert(Database::Corporate, QStringLiteral("TTasks"), row);
    }

    // The codes the board lists, top to bottom.
    QStringList listed() const {
        QStringList codes;
        const QAbstractItemModel* m = board->CRDBGTask->model();
        // Reads column 0 of each row; with no model yet, the loop never runs and the list is
        // empty.
        for (int r = 0; m && r < m->rowCount(); ++r) codes << m->index(r, 0).data().toString();
        return codes;
    }
    void select(const QString& code) {
        // indexOf yields -1 for an unlisted code, so the assertion fails and returns before any
        // row is selected.
        const int row = int(listed().indexOf(code));
        ASSERT_GE(row, 0) << code.toStdString() << " is not listed";
        board->CRDBGTask->selectViewRow(row);
    }
    static void clickRadio(RadioGroup* group, int index) { group->button(index)->click(); }

    // Picks the row whose first column is `text` in the next picker to open.
    static void pickNext(const QString& text) {
        // Only queues the handler; the caller must then do whatever opens the picker, or the
        // handler never runs.
        onNextModal([text](QWidget* w) {
            auto* picker = qobject_cast<PickDialog*>(w);
            if (!picker) {
                ADD_FAILURE() << "no picker opened";
                return;
            }
            const auto found = picker->LVItems->findItems(text, Qt::MatchExactly);
            // The match must be exact; rejecting the picker closes it so the test does not stay
            // blocked on the modal after the failure.
            if (found.isEmpty()) {
                ADD_FAILURE() << "no " << text.toStdString() << " to pick";
                picker->reject();
                return;
            }
            picker->LVItems->selectRow(found.first()->row());
            click(picker, QStringLiteral("BtnSelect"));
        });
    }

    // TMain and TTasks rows of a code.
    QVariantMap mainRow(const QString& code) {
        const auto rows =
            db().rows(Database::Corporate, QStringLiteral("TMain"), Filter::eq("ID", code.toLongLong()));
        // An empty map means no row has that ID, so callers can tell a missing record from a
        // present one.
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }
    QVariantMap boardRow(const QString& code) {
        const auto rows =
            db().rows(Database::Corporate, QStringLiteral("TTasks"), Filter::eq("IDCODE", code));
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }

    // Collects the dialogs shown during a test; logInAs reports the last one when login fails.
    TestServices services;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    TaskBoard* board = nullptr;
    qint64 front = 0;
    qint64 house = 0;
};

}  // namespace tavolin::test
