/*
 * Tests the main window's task board on every engine. Each test seeds tasks and users, logs in as
 * one user, then works the status and assignment radio groups, the search box, the menu commands
 * and the row pop-up. It checks the codes the grid lists, both stored task rows and the texts
 * shown. Answers are queued on the scripted dialogs before the command that asks, since an
 * unscripted question fails the test.
 */
#include <QMenu>

#include "TaskFixture.h"
#include "data/RowWriter.h"
#include "tasks/fMain_New_Task.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class TaskBoardTest : public TaskTest {};

TEST_P(TaskBoardTest, ListsByStatusAndAssignmentMyTasksAcrossProperties) {
    // Codes a to f cover both properties, both statuses, two departments and both assignees, so
    // each radio combination below keeps a different subset.
    const QString a = addTask("BOSHX", "Pending", "High", "Front Office", front);
    const QString b = addTask("BOSHX", "Pending", "Medium", "Housekeeping", house);
    const QString c = addTask("NYCMT", "Pending", "Low", "Front Office", front);
    const QString d = addTask("BOSHX", "Completed", "Low", "Front Office", front);
    const QString e = addTask("NYCMT", "Completed", "High", "Front Office", house);
    const QString f = addTask("BOSHX", "Pending", "Urgent", "Front Office", house);
    ASSERT_NE(logInAs("FRONT"), nullptr);
    EXPECT_EQ(board->RGStatus->itemIndex(), 0);
    EXPECT_EQ(board->RGAssignment->itemIndex(), 0);
    EXPECT_EQ(listed(), (QStringList{a, b, f}));

    // Traced for 1/2: of the completed tasks only d is assigned to front, while e is at NYCMT and
    // assigned to house. With status 1, every assignment choice yields just d, because e is the
    // only other completed task and it belongs to the other property.
    const struct {
        int status, assignment;
        QStringList codes;
    } cases[] = {
        {0, 1, {a, f}},  // My Department: Front Office of this property only
        {0, 2, {a, c}},  // My Tasks: every property
        {1, 2, {d}},    {1, 1, {d}}, {1, 0, {d}}, {0, 0, {a, b, f}},
    };
    // Status is set before assignment on every pass, so each pair is reached from the previous one
    // and the list has to follow every click.
    for (const auto& k : cases) {
        clickRadio(board->RGStatus, k.status);
        clickRadio(board->RGAssignment, k.assignment);
        EXPECT_EQ(listed(), k.codes) << k.status << "/" << k.assignment;
    }

    // Rows take their priority's colour; an unknown level keeps the grid's.
    const QAbstractItemModel* m = board->CRDBGTask->model();
    // In the default view a is High, b Medium and f Urgent. f maps to an invalid QColor, which is
    // also what an unset background role converts to, so the check means f gets no colour of its
    // own.
    const QMap<QString, QColor> colours{
        {a, QColor(255, 183, 183)}, {b, QColor(255, 255, 168)}, {f, QColor()}};
    // Rows are matched by the code in column 0, not by position, and their colour is read from
    // column 3.
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString code = m->index(r, 0).data().toString();
        EXPECT_EQ(m->index(r, 3).data(Qt::BackgroundRole).value<QColor>(), colours.value(code))
            << code.toStdString();
    }
    // Low occurs only in c, which is at NYCMT, so the My Tasks view is opened to reach it. There
    // its colour is checked on column 0, together with black text.
    clickRadio(board->RGAssignment, 2);
    const int lowRow = int(listed().indexOf(c));
    EXPECT_EQ(m->index(lowRow, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(179, 255, 179));
    EXPECT_EQ(m->index(lowRow, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
}

TEST_P(TaskBoardTest, SearchFindsOnlyThisPropertysCodeAndResetRestoresTheChoices) {
    const QString here = addTask("BOSHX", "Completed", "High", "Housekeeping", house);
    const QString other = addTask("NYCMT", "Pending", "High", "Front Office", front);
    const QString pending = addTask("BOSHX", "Pending", "Low", "Front Office", front);
    ASSERT_NE(logInAs("FRONT"), nullptr);
    // With My Tasks chosen, here (completed, assigned to house) is out of view, so finding it
    // shows that a search ignores both radio groups.
    clickRadio(board->RGAssignment, 2);

    // A completed task of another department is found from any view.
    type(menu, "ESearchText", here);
    click(menu, "SBSearchTask");
    EXPECT_EQ(listed(), QStringList{here});
    // While searching, both groups show no choice (-1) and are disabled, and the search button
    // turns into Reset.
    EXPECT_EQ(board->RGStatus->itemIndex(), -1);
    EXPECT_EQ(board->RGAssignment->itemIndex(), -1);
    EXPECT_FALSE(board->RGStatus->isEnabled());
    EXPECT_FALSE(board->RGAssignment->isEnabled());
    EXPECT_TRUE(board->searching());
    EXPECT_EQ(board->SBSearchTask->text(), "Reset");
    EXPECT_TRUE(services.dialogs.shown().isEmpty());

    // Reset returns each group to its first choice (0/0), not to the My Tasks choice made before
    // searching, so only pending is listed.
    click(menu, "SBSearchTask");
    EXPECT_FALSE(board->searching());
    EXPECT_EQ(board->SBSearchTask->text(), "Search");
    EXPECT_EQ(board->RGStatus->itemIndex(), 0);
    EXPECT_EQ(board->RGAssignment->itemIndex(), 0);
    EXPECT_TRUE(board->RGStatus->isEnabled());
    EXPECT_TRUE(board->ESearchText->text().isEmpty());
    EXPECT_EQ(listed(), QStringList{pending});

    // The other property's code exists but is not found here; the board resets by itself.
    for (const QString& code : {other, QStringLiteral("999"), QStringLiteral("x' OR '1'='1")}) {
        services.dialogs.clear();
        type(menu, "ESearchText", code);
        click(menu, "SBSearchTask");
        EXPECT_EQ(services.dialogs.shown(), QStringList{"Task not found!"}) << code.toStdString();
        EXPECT_FALSE(board->searching());
        EXPECT_EQ(board->RGStatus->itemIndex(), 0);
        EXPECT_EQ(board->RGAssignment->itemIndex(), 0);
        EXPECT_EQ(listed(), QStringList{pending});
    }
}

TEST_P(TaskBoardTest, SwitchingPropertyShowsTheOtherPropertysBoard) {
    // ROVER may use both properties. In the department view at BOSHX, boston is listed although it
    // is assigned to house, so the department, not the assignee, selects it.
    const QString boston = addTask("BOSHX", "Pending", "High", "Front Office", house);
    const QString newYork = addTask("NYCMT", "Pending", "High", "Front Office", house);
    db().addUser("ROVER", "PW", {{"UserDepartment", "Front Office"}},
                 {{"UserAccessMultipleProperties", "True"}}, {"BOSHX", "NYCMT"});
    ASSERT_NE(logInAs("ROVER"), nullptr);
    clickRadio(board->RGAssignment, 1);
    EXPECT_EQ(listed(), QStringList{boston});
    // The switch window is looked up by object name among visible top-level windows, and row 1 of
    // its licence grid is picked.
    menu->SwitchProperty1->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("f_SwitchProperty") && w->isVisible()) {
            auto* grid = w->findChild<DbGrid*>("DBGLicenses");
            ASSERT_NE(grid, nullptr);
            grid->selectViewRow(1);
            click(w, "BtnSelect");
        }
    settle();
    // An ASSERT, so a failed switch does not go on to compare lists from the wrong property.
    ASSERT_EQ(menu->SBStatus->panel(7), "NYCMT");
    EXPECT_EQ(board->RGAssignment->itemIndex(), 1);  // the choices stay
    EXPECT_EQ(listed(), QStringList{newYork});
}

TEST_P(TaskBoardTest, RefusalsLeaveTheBoardAsItWas) {
    // NOPE holds only the check-list right and there are no tasks, so every command meets either a
    // missing right or an empty selection.
    db().addUser("NOPE", "PW", {{"UserDepartment", "Front Office"}}, {{"UserAccessCheckList", "true"}},
                 {"BOSHX"});
    ASSERT_NE(logInAs("NOPE"), nullptr);
    ASSERT_TRUE(listed().isEmpty());
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"SBNewItem", "You do NOT have access to add items!"},
        {"SBAddFromList", "You do NOT have access to add items!"},
        {"SBViewModify", "Please select an item to View/Modify...!"},
        {"SBChangeStatus", "Please select a task!"},
        {"SBPrintEmail", "Please select an item to PRINT / E-MAIL!"},
    };
    // After each refused command the menu must still be enabled and none of the three dialogs
    // open, so none of these refusals leaves the board half opened.
    for (const auto& c : cases) {
        services.dialogs.clear();
        click(menu, QLatin1String(c.command));
        settle();
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(c.message)}) << c.command;
        EXPECT_TRUE(menu->isEnabled()) << c.command;
        EXPECT_EQ(board->taskDialog(), nullptr) << c.command;
        EXPECT_EQ(board->listDialog(), nullptr) << c.command;
        EXPECT_EQ(board->printEmailDialog(), nullptr) << c.command;
    }
    // No row: the pop-up offers nothing.
    board->PMTaskPopup();
    for (QAction* a :
         {board->MarkAsCompleted1, board->MarkAsPending1, board->ViewModify1, board->PrintEmail1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_P(TaskBoardTest, ChangeStatusAsksAndSwitchesBothTablesUntilThePendingListIsEmpty) {
    const QString a = addTask("BOSHX", "Pending", "High", "Front Office", front);
    addBoardRow("77", "BOSHX", "Pending", "Low", "Front Office", front);  // its full record is gone
    ASSERT_NE(logInAs("FRONT"), nullptr);
    ASSERT_EQ(listed(), (QStringList{a, "77"}));

    select(a);
    board->PMTaskPopup();
    EXPECT_TRUE(board->MarkAsCompleted1->isEnabled());
    EXPECT_FALSE(board->MarkAsPending1->isEnabled());
    EXPECT_TRUE(board->ViewModify1->isEnabled());
    EXPECT_TRUE(board->PrintEmail1->isEnabled());

    // A No must leave the stored row and the list as they were; the question names the current
    // status and the next one.
    services.dialogs.answer(Dialogs::Answer::No);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Would you like to switch the status of this task from PENDING to COMPLETED?"});
    EXPECT_EQ(mainRow(a).value("Status"), "Pending");
    EXPECT_EQ(listed(), (QStringList{a, "77"}));

    // Yes switches the task in both tables and drops it from the pending view, leaving only 77.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(mainRow(a).value("Status"), "Completed");
    EXPECT_EQ(boardRow(a).value("Status"), "Completed");
    EXPECT_EQ(listed(), QStringList{"77"});

    // A task without its full record cannot be viewed, but its status still switches.
    select("77");
    services.dialogs.clear();
    click(menu, "SBViewModify");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Task not found!"});
    EXPECT_TRUE(menu->isEnabled());
    // The switch works from the board row alone, so 77 becomes Completed as well and the pending
    // list empties.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(boardRow("77").value("Status"), "Completed");
    EXPECT_TRUE(listed().isEmpty());

    // The completed view: the reverse question, and the pop-up items without one.
    clickRadio(board->RGStatus, 1);
    ASSERT_EQ(listed(), (QStringList{a, "77"}));
    select(a);
    board->PMTaskPopup();
    EXPECT_FALSE(board->MarkAsCompleted1->isEnabled());
    EXPECT_TRUE(board->MarkAsPending1->isEnabled());
    services.dialogs.clear();
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Would you like to switch the status of this task from COMPLETED to PENDING?"});
    EXPECT_EQ(mainRow(a).value("Status"), "Pending");
    EXPECT_EQ(boardRow(a).value("Status"), "Pending");
    select("77");
    board->PMTaskPopup();
    // No answer is queued, so any question from the pop-up item would fail the test: unlike
    // SBChangeStatus, the pop-up items switch without asking.
    board->MarkAsPending1->trigger();
    EXPECT_EQ(boardRow("77").value("Status"), "Pending");
    EXPECT_TRUE(listed().isEmpty());
    clickRadio(board->RGStatus, 0);
    select(a);
    services.dialogs.clear();
    board->PMTaskPopup();
    board->MarkAsCompleted1->trigger();
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    EXPECT_EQ(mainRow(a).value("Status"), "Completed");
    EXPECT_EQ(boardRow(a).value("Status"), "Completed");
    EXPECT_EQ(listed(), QStringList{"77"});

    // Anything but the two words: nothing to do from the pop-up.
    addBoardRow("78", "BOSHX", "On Hold", "High", "Front Office", front);
    type(menu, "ESearchText", "78");
    click(menu, "SBSearchTask");
    ASSERT_EQ(listed(), QStringList{"78"});
    select("78");
    board->PMTaskPopup();
    for (QAction* act :
         {board->MarkAsCompleted1, board->MarkAsPending1, board->ViewModify1, board->PrintEmail1})
        EXPECT_FALSE(act->isEnabled()) << act->text().toStdString();
}

}  // namespace

// Years of completed tasks: the board shows a page of them in the order they were added, reads the
// next one at its end, and a change of status costs one statement however many tasks there are.
TEST_P(TaskBoardTest, CompletedTasksAreReadAPageAtATime) {
    // 280 tasks, every sixth one (i = 0, 6, …, 276) pending: 47 pending and 233 completed, so a
    // first page of 200 leaves 33 for the next read.
    constexpr int Page = 200;
    QList<QVariantMap> rows;
    for (int i = 0; i < Page + 80; ++i)
        rows << QVariantMap{{"IDCODE", QString::number(1000 + i)}, {"PropertyID", "BOSHX"},
                            {"Status", i % 6 ? "Completed" : "Pending"}, {"Level", "Low"},
                            {"Department", "Front Office"}, {"AssignedToUserID", QString::number(front)}};
    {
        // Written in bulk through a data module's RealConnection, skipping rows that already
        // exist; the block ends the module before the login.
        auto dm = db().dataModule();
        writeRows(*dm->RealConnection, *Catalogue::instance().table(Database::Corporate, "TTasks"), rows,
                  OnConflict::Skip);
    }
    QStringList completed;
    for (const QVariantMap& r : rows)
        if (r.value("Status") == "Completed") completed << r.value("IDCODE").toString();
    ASSERT_NE(logInAs("FRONT"), nullptr);
    // Statements are summed over DM's three connections, so a statement on any of them counts.
    auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    };
    const int before = statements();
    clickRadio(board->RGStatus, 1);
    // Opening the completed view costs exactly one statement and shows the first 200 completed
    // codes.
    EXPECT_EQ(statements() - before, 1);
    EXPECT_EQ(listed(), completed.mid(0, Page));
    // Three scrolls to the bottom. The second page is enough, and scrolls past the end must add
    // nothing, so the final list equals completed with no repeats.
    for (int pass = 0; pass < 3; ++pass) {
        board->CRDBGTask->scrollToBottom();
        settle();
    }
    EXPECT_EQ(listed(), completed);
}

// Instantiates every TaskBoardTest test once for each engine that testEngines() reports.
TAVOLIN_ON_EVERY_ENGINE(TaskBoardTest);
