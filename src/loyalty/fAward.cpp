/*
 * Lists the property's loyalty-points requests one status at a time from the shared TAwards table.
 * The list is narrowed by prefix filters and ordered in the database by the heading clicked, and
 * the add/edit, details and reports windows open over it. Submitting passes request IDs, a mail
 * account and sender details from the login state to a background TApproveRequest job; while it
 * runs the controls are locked, progress is shown and closing is refused. jobFinished then reports
 * a failure, held requests or success. openAwards builds the window and sets the table's order and
 * page size before binding the grid.
 */
#include "loyalty/fAward.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "loyalty/AwardRules.h"
#include "loyalty/AwardSubmission.h"
#include "loyalty/fAward_Details.h"
#include "loyalty/fAward_NewEdit.h"
#include "loyalty/fCertificate.h"
#include "mail/MailAccounts.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The order of the captions matches tabStatus's index mapping: 0 is Not Submitted, 1 is Submitted
// and 2 is Processed, which is stored as awards::Received.
const char* const TabCaptions[] = {"Not Submitted", "Submitted", "Processed"};
// Shown when refreshing or filtering offline; the command buttons show NoConnection through
// online() instead.
const QString NoInternetView = QStringLiteral("No internet connection detected - Verify your internet connection!");
}  // namespace

// Builds the widgets top to bottom (tabs, filter row, grid, hidden progress box, command row,
// status bar); the grid gets its table later, from openAwards, not here.
Tf_Award::Tf_Award() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Award"));
    setWindowTitle(s("Awards Tracking "));
    setAttribute(Qt::WA_DeleteOnClose);

    Tabs = new QTabBar;
    Tabs->setObjectName(s("Tabs"));
    Tabs->setExpanding(true);
    Tabs->setDocumentMode(true);
    for (const char* c : TabCaptions) Tabs->addTab(s(c));
    styleTabs();

    auto* filter = new QHBoxLayout;
    auto* caption = new QLabel(s("FILTER"));
    caption->setStyleSheet(s("font-weight: 600;"));
    filter->addWidget(caption);
    // Each edit refilters on every keystroke; textEdited fires only on user edits, so updateView
    // clearing the edits does not start Filter() again.
    auto filterEdit = [&](const char* label, const char* name) {
        filter->addWidget(new QLabel(s(label)));
        auto* e = new QLineEdit;
        e->setObjectName(s(name));
        forceCase(e, true);
        filter->addWidget(e, 1);
        connect(e, &QLineEdit::textEdited, this, [this] { runCommand([this] { Filter(); }); });
        return e;
    };
    EFilterLastName = filterEdit("Last Name:", "EFilterLastName");
    EFilterName = filterEdit("First Name:", "EFilterName");
    EFilterSPGNumber = filterEdit("SPG Number:", "EFilterSPGNumber");
    BtnResetFilter = new QPushButton(s("Reset Filter"));
    BtnResetFilter->setObjectName(s("BtnResetFilter"));
    BtnResetFilter->setAutoDefault(false);
    filter->addWidget(BtnResetFilter);

    DBGAwards = new DbGrid;
    DBGAwards->setObjectName(s("DBGAwards"));
    DBGAwards->horizontalHeader()->setCursor(Qt::PointingHandCursor);

    SBAddNew = command("SBAddNew", "Add New");
    SBEditSelected = command("SBEditSelected", "Edit Selected");
    SBDeleteSelected = command("SBDeleteSelected", "Delete Selected");
    SBViewDetails = command("SBViewDetails", "View Details");
    SBSubmitSelected = command("SBSubmitSelected", "Submit Selected");
    SBSubmitAll = command("SBSubmitAll", "Submit All");
    SBCheckProcessed = command("SBCheckProcessed", "Check as Processed");
    SBReports = command("SBReports", "Reports");
    SBExit = command("SBExit", "Exit");
    auto* commands = new QHBoxLayout;
    for (QToolButton* b : {SBAddNew, SBEditSelected, SBDeleteSelected, SBViewDetails, SBSubmitSelected, SBSubmitAll,
                           SBCheckProcessed, SBReports})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(SBExit);

    // Hidden until startJob shows it; jobFinished hides it again.
    GBProgress = new QGroupBox;
    GBProgress->setObjectName(s("GBProgress"));
    LProgress = new QLabel;
    LProgress->setObjectName(s("LProgress"));
    PBProgress = new QProgressBar;
    PBProgress->setObjectName(s("PBProgress"));
    auto* progress = new QVBoxLayout(GBProgress);
    progress->addWidget(LProgress);
    progress->addWidget(PBProgress);
    GBProgress->hide();

    // Panel 0 holds the caption; openAwards copies the host's panels in, and startJob and
    // SBCheckProcessedClick read panel 1 as the user ID and panel 2 as the login name.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(Tabs);
    root->addLayout(filter);
    root->addWidget(DBGAwards, 1);
    root->addWidget(GBProgress);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // The new tab is restyled at once, then the list is reloaded for its status, which also
    // empties the filter edits.
    connect(Tabs, &QTabBar::currentChanged, this, [this] {
        styleTabs();
        runCommand([this] { TabsChange(); });
    });
    // Heading clicks sort in the database through sortBy; openAwards turns off the grid's own
    // heading sort.
    connect(DBGAwards->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { runCommand([this, section] { sortBy(section); }); });
    connect(BtnResetFilter, &QPushButton::clicked, this, [this] { runCommand([this] { updateView(); }); });
    // Activating a row opens its details like View Details, but without the online check the
    // command buttons make.
    connect(DBGAwards, &DbGrid::rowActivated, this, [this] { runCommand([this] { SBViewDetailsClick(); }); });
    const struct {
        QToolButton* button;
        void (Tf_Award::*handler)();
    } handlers[] = {
        {SBAddNew, &Tf_Award::SBAddNewClick},
        {SBEditSelected, &Tf_Award::SBEditSelectedClick},
        {SBDeleteSelected, &Tf_Award::SBDeleteSelectedClick},
        {SBViewDetails, &Tf_Award::SBViewDetailsClick},
        {SBSubmitSelected, &Tf_Award::SBSubmitSelectedClick},
        {SBSubmitAll, &Tf_Award::SBSubmitAllClick},
        {SBCheckProcessed, &Tf_Award::SBCheckProcessedClick},
        {SBReports, &Tf_Award::SBReportsClick},
    };
    // The member pointer is copied into a local so the lambda captures it by value; h refers to
    // the handlers array, which ends with the constructor.
    for (const auto& h : handlers) {
        auto handler = h.handler;
        connect(h.button, &QToolButton::clicked, this, [this, handler] {
            // Offline, a click shows the NoConnection message and runs nothing.
            if (!online())
                return;
            runCommand([this, handler] { (this->*handler)(); });
        });
    }
    connect(SBExit, &QToolButton::clicked, this, &QWidget::close);
    resize(1200, 680);
}

// Closes an add/edit dialog still open; NewEdit is a QPointer, so a dialog already gone reads as
// null.
Tf_Award::~Tf_Award() {
    if (NewEdit)
        NewEdit->close();
}

// Flat bold tool button that takes no keyboard focus, so clicking it leaves focus where it was.
QToolButton* Tf_Award::command(const char* name, const char* text) {
    auto* b = new QToolButton;
    b->setObjectName(s(name));
    b->setText(s(text));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(104, 40);
    b->setStyleSheet(
        s("QToolButton { font-weight: 600; border: 1px solid #c9d1dc; border-radius: 3px; }"
          "QToolButton:hover { background: #e8eef6; }"
          "QToolButton:disabled { color: #9aa3ad; border-color: #e1e5ea; }"));
    return b;
}

// The selected tab gets red, larger, bold text; the others keep the plain colour and size.
void Tf_Award::styleTabs() {
    const int current = Tabs->currentIndex();
    for (int i = 0; i < Tabs->count(); ++i)
        Tabs->setTabTextColor(i, i == current ? QColor(Qt::red) : QColor(89, 70, 121));
    Tabs->setStyleSheet(s("QTabBar::tab { font-size: 12pt; padding: 6px; } "
                          "QTabBar::tab:selected { font-size: 15pt; font-weight: 600; }"));
}

// Maps the tab index to the SubmitEmail value; any index other than 1 or 2, including -1 with no
// tab, gives NotSubmitted.
QString Tf_Award::tabStatus() const {
    switch (Tabs->currentIndex()) {
        case 1: return awards::Submitted;
        case 2: return awards::Received;
        default: return awards::NotSubmitted;
    }
}

// True only while a job object exists and runs; job_ is a QPointer, so a deleted job counts as not
// submitting.
bool Tf_Award::submitting() const {
    return job_ && job_->running();
}

bool Tf_Award::online() const {
    if (services().network->isConnected())
        return true;
    services().dialogs->message(NoConnection);
    return false;
}

// Offline it only warns and leaves the table as it is. Otherwise it filters TAwards on SubmitEmail
// equal to the tab's status and moves to the first row.
void Tf_Award::updateView() {
    if (!services().network->isConnected()) {
        services().dialogs->message(NoInternetView);
        return;
    }
    // Clearing the edits drops any prefix filter, so the edits match the plain tab list.
    for (QLineEdit* e : {EFilterLastName, EFilterName, EFilterSPGNumber}) e->clear();
    TableObject* t = DM->TAwards;
    t->open();
    t->filterBy(tavolin::Filter::eq(s("SubmitEmail"), tabStatus()));
    t->first();
    // On its first call from openAwards the grid has no model yet, because setTable runs
    // afterwards.
    if (DBGAwards->tableModel())
        DBGAwards->followCursor();
}

// Example: a first click on AwardDate gives descending false (sortField_ was empty) and the order
// [date AwardDate ascending, ID ascending]. A second click on it gives descending true, a third
// false again; clicking another column starts it ascending.
void Tf_Award::sortBy(int section) {
    TableModel* model = DBGAwards->tableModel();
    // Ignores clicks before setTable has bound a model and sections outside its columns.
    if (!model || section < 0 || section >= model->columns().size())
        return;
    const QString field = model->columns()[section].field;
    // The same heading again turns the order round.
    sortDescending_ = sortField_ == field && !sortDescending_;
    sortField_ = field;
    // Dates by their day, figures by their value, the rest as text; the request number keeps rows of
    // one value in a steady order, so the next page goes on where this one ended.
    Order first = Order::asc(field);
    // Date columns sort by day and the four figure columns by value, so Room "9" comes before
    // "10"; every other column sorts as text.
    if (field == QLatin1String("AwardDate") || field == QLatin1String("MAGCDate"))
        first = Order::date(field);
    else if (field == QLatin1String("UserID") || field == QLatin1String("Room") ||
             field == QLatin1String("AwardsNumber") || field == QLatin1String("AmountPoints"))
        first = Order::number(field);
    first.descending = sortDescending_;
    QList<Order> order{first};
    // ID is added as the tie-breaker only when it is not already the sorted column.
    if (field != QLatin1String("ID"))
        order << Order::asc(s("ID"));
    // Stored so that listedIds asks for the IDs in the same order the grid shows.
    sortOrder_ = order;
    TableObject* t = DM->TAwards;
    t->setOrder(order);
    t->first();
    DBGAwards->followCursor();
}

// Uses its own TableObject on the hotel connection, so the grid's cursor and pages stay put. It
// reads only the ID column under TAwards' current filter and sortOrder_.
QList<qint64> Tf_Award::listedIds() const {
    // Every request the list selects, in its order, not only the pages read so far.
    TableObject all(s("TAwardsListed"), s("TAwards"), DM->HotelConnection);
    Select ids;
    ids.table = s("TAwards");
    ids.where = DM->TAwards->filter();
    ids.order = sortOrder_;
    ids.columns = {s("ID")};
    all.setQuery(ids);
    all.open();
    QList<qint64> list;
    list.reserve(all.recordCount());
    for (int r = 0; r < all.recordCount(); ++r) list << all.valueAt(r, 0).toLongLong();
    return list;
}

// With all three edits empty this is the plain tab list; updateView clears edits that are already
// empty.
void Tf_Award::Filter() {
    if (EFilterLastName->text().isEmpty() && EFilterName->text().isEmpty() && EFilterSPGNumber->text().isEmpty())
        return updateView();
    if (!services().network->isConnected()) {
        services().dialogs->message(NoInternetView);
        return;
    }
    // Prefix matches on the tab's rows, first name, last name, number.
    tavolin::Filter where = tavolin::Filter::eq(s("SubmitEmail"), tabStatus());
    const struct {
        QLineEdit* edit;
        const char* column;
    } conditions[] = {{EFilterName, "GuestName"}, {EFilterLastName, "GuestLastName"},
                      {EFilterSPGNumber, "AwardsNumber"}};
    for (const auto& c : conditions)
        if (!c.edit->text().isEmpty())
            where = where && tavolin::Filter::startsWith(s(c.column), c.edit->text());
    // Unlike updateView, the edits keep their text here.
    TableObject* t = DM->TAwards;
    t->open();
    t->filterBy(where);
    t->first();
    DBGAwards->followCursor();
}

void Tf_Award::TabsChange() {
    updateView();
}

// Returns 0 when the data module, an open non-empty table, a current record or a grid selection is
// missing. A current row without a selected grid row therefore counts as none.
qint64 Tf_Award::selectedId() const {
    TableObject* t = DM ? DM->TAwards : nullptr;
    if (!t || !t->active() || t->isEmpty() || t->recNo() < 0 || DBGAwards->selectionModel()->selectedRows().isEmpty())
        return 0;
    return t->integer(s("ID"));
}

// Read from TAwards' current row; callers use it only after selectedId gave a nonzero ID.
QString Tf_Award::selectedStatus() const {
    return DM->TAwards->text(s("SubmitEmail"));
}

// The dialog is kept in NewEdit so the destructor and closeEvent can close it. After a save
// TAwards is refreshed and the grid moves to its cursor.
Tf_Award_NewEdit* Tf_Award::openDialog() {
    auto* dialog = new Tf_Award_NewEdit;
    NewEdit = dialog;
    connect(dialog, &Tf_Award_NewEdit::saved, this, [this] {
        runCommand([this] { DM->TAwards->refresh(); });
        DBGAwards->followCursor();
    });
    return dialog;
}

// This window is disabled (Aside::Disabled) until the dialog goes; focus starts on the name.
void Tf_Award::SBAddNewClick() {
    Tf_Award_NewEdit* dialog = openDialog();
    dialog->startAdd();
    openOver(dialog, this);
    restoreWhenGone(dialog, this, ModuleHost::Aside::Disabled);
    dialog->show();
    dialog->EName->setFocus();
}

// Processed requests are refused, Submitted ones may still be edited. When startModify fails, the
// dialog is closed and the list reloaded.
void Tf_Award::SBEditSelectedClick() {
    Services& sv = services();
    const qint64 id = selectedId();
    if (id == 0)
        return sv.dialogs->message(s("lease select an entry to edit!"));
    if (selectedStatus() == awards::Received)
        return sv.dialogs->message(s("This entry was already processed and cannot be edited!"));
    Tf_Award_NewEdit* dialog = openDialog();
    if (!dialog->startModify(id)) {
        dialog->close();
        updateView();
        return;
    }
    openOver(dialog, this);
    restoreWhenGone(dialog, this, ModuleHost::Aside::Disabled);
    dialog->show();
    dialog->MDetails->setFocus();
}

// Only Not Submitted requests may be deleted, and only after the user confirms.
void Tf_Award::SBDeleteSelectedClick() {
    Services& sv = services();
    const qint64 id = selectedId();
    if (id == 0)
        return sv.dialogs->message(s("Please select an entry to delete."));
    if (selectedStatus() != awards::NotSubmitted)
        return sv.dialogs->message(
            s("This request has already been processed or submitted and cannot be deleted!"));
    if (!sv.dialogs->confirm(s("Would you like to delete the selected request?!")))
        return;
    TableObject* t = DM->TAwards;
    // The row is removed only if the current row still has the confirmed ID after the dialog;
    // otherwise nothing happens and nothing is shown.
    if (t->integer(s("ID")) == id)
        t->remove();
}

// The details window reads the table's current row; printing from it reloads this list.
void Tf_Award::SBViewDetailsClick() {
    if (selectedId() == 0)
        return services().dialogs->message(s("Please select an entry to View."));
    auto* details = new Tf_Award_Details;
    details->showRequest(*DM->TAwards);
    connect(details, &Tf_Award_Details::printed, this, [this] { runCommand([this] { updateView(); }); });
    openOver(details, this);
    restoreWhenGone(details, this, ModuleHost::Aside::Disabled);
    details->show();
}

// The reports window deletes itself on close, and its destroyed signal reloads this list.
void Tf_Award::SBReportsClick() {
    auto* reports = new Tf_Award_Reports;
    reports->FormShow();
    connect(reports, &QObject::destroyed, this, [this] { runCommand([this] { updateView(); }); });
    openOver(reports, this);
    restoreWhenGone(reports, this, ModuleHost::Aside::Disabled);
    reports->show();
}

// Each refusal shows its own message. A Not Submitted request is returned only if the user
// confirms; a declined confirmation or any other status gives 0 with no message.
qint64 Tf_Award::submittable(const QString& processed, const QString& submitted, const QString& confirmation) {
    Services& sv = services();
    const qint64 id = selectedId();
    if (id == 0) {
        sv.dialogs->message(s("Please select an entry to submit!"));
        return 0;
    }
    const QString status = selectedStatus();
    if (status == awards::Received)
        sv.dialogs->message(processed);
    else if (status == awards::Submitted)
        sv.dialogs->message(submitted);
    else if (status == awards::NotSubmitted && sv.dialogs->confirm(confirmation))
        return id;
    return 0;
}

void Tf_Award::SBSubmitSelectedClick() {
    const qint64 id = submittable(s("This request was already PROCESSED!"), s("This request was already SUBMITTED!"),
                                  s("ATTENTION: Please confirm you would like to submit the selected item? This "
                                    "action cannot be resversed!!!"));
    if (id != 0)
        startJob({id});
}

// Only the selected request decides refusal or confirmation; the job then gets every ID the list
// selects, including rows on pages not yet read.
void Tf_Award::SBSubmitAllClick() {
    if (submittable(s("These items were already PROCESSED!"), s("These items were already SUBMITTED!"),
                    s("ATTENTION: Please confirm you would like to submit ALL items? This action cannot be "
                      "resversed!!!")) == 0)
        return;
    startJob(listedIds());
}

// Copies the mail account and sender fields from the login state, the user from the status panels
// and the computer name. The signals are connected before start so no progress is missed. An
// earlier job object is scheduled for deletion before job_ points to the new one.
void Tf_Award::startJob(const QList<qint64>& ids) {
    const LoginState& st = login();
    DefaultSystemEmail account;
    account.SystemEmailHost = st.SystemEmailHost;
    account.SystemEmailUsername = st.SystemEmailUsername;
    account.SystemEmailPassword = st.SystemEmailPassword;
    account.SystemEmailPort = st.SystemEmailPort;
    account.SystemEmailFromAddress = st.SystemEmailFromAddress;
    account.SystemEmailFromName = st.SystemEmailFromName;
    account.SystemEmailAuthType = st.SystemEmailAuthType;
    TApproveRequest::Setup setup;
    setup.mail = pointsRequestMail(*DM, account, st.UserEmail, st.UserFirstName, st.UserLastName);
    setup.sender = {st.HotelIDLicenses, st.HotelIDLicensesName, st.HotelAddress1, st.HotelAddress2, st.HotelCity,
                    st.HotelState,      st.HotelZip,            st.HotelPhone,    st.HotelFax,      st.UserFirstName,
                    st.UserLastName,    st.UserTitle};
    setup.loginName = SBStatus->panel(2);
    setup.userId = SBStatus->panel(1);
    setup.ids = ids;
    setup.hotelPassword = st.ServerPassword;
    setup.holder = services().workstation->computerName();
    if (job_)
        job_->deleteLater();
    job_ = new TApproveRequest(std::move(setup), this);
    connect(job_, &TApproveRequest::progressed, this, &Tf_Award::UpdateCount);
    connect(job_, &TApproveRequest::finished, this, &Tf_Award::jobFinished);
    // Example: 25 IDs set the range 0..25; UpdateCount(3, 25) then shows "Processing 3 of 25..."
    // with the bar at 3.
    PBProgress->setRange(0, int(ids.size()));
    PBProgress->setValue(0);
    LProgress->clear();
    GBProgress->show();
    lockForJob(true);
    job_->start();
}

void Tf_Award::UpdateCount(int position, int count) {
    LProgress->setText(s("Processing ") + QString::number(position) + s(" of ") + QString::number(count) + s("..."));
    PBProgress->setValue(position);
}

// Exit, the tabs and the grid are included, so the list and selection cannot change while the job
// walks them; closing from the window frame is caught in closeEvent.
void Tf_Award::lockForJob(bool locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{Tabs, EFilterLastName, EFilterName, EFilterSPGNumber,
                                                      BtnResetFilter, DBGAwards, SBAddNew, SBEditSelected,
                                                      SBDeleteSelected, SBViewDetails, SBSubmitSelected, SBSubmitAll,
                                                      SBCheckProcessed, SBReports, SBExit})
        w->setEnabled(!locked);
}

// Count and held are read from the job first. Then progress is hidden, the controls unlocked and
// the list reloaded before one message is chosen: a failure comes first, then held requests,
// otherwise success.
void Tf_Award::jobFinished(int submitted, const QString& failure) {
    // job_ is a QPointer and may already be null; both counts are then 0.
    const int count = job_ ? job_->count() : 0;
    const int held = job_ ? job_->held() : 0;
    GBProgress->hide();
    lockForJob(false);
    runCommand([this] { updateView(); });
    if (!failure.isEmpty()) {
        // Example: a failure after 4 of 10 ends with "4 of 10 requests were submitted; the others
        // stay NOT SUBMITTED."
        services().dialogs->message(failure + s("\n") + QString::number(submitted) + s(" of ") +
                                        QString::number(count) +
                                        s(" requests were submitted; the others stay NOT SUBMITTED."),
                                    Dialogs::Icon::Error);
        return;
    }
    if (held > 0) {
        // Whole minutes of the claim timeout; integer division drops any remaining seconds.
        const QString minutes = QString::number(RowClaim::TimeoutSeconds / 60);
        services().dialogs->message(
            count == 1 ? s("This request was not sent from here: another workstation is submitting it, or its "
                           "submission was cut off before it was recorded. If it is still NOT SUBMITTED in %1 "
                           "minutes, submit it again.")
                             .arg(minutes)
                       : s("%1 of %2 requests were not sent from here: another workstation is submitting them, or "
                           "its submission was cut off before it was recorded. If they are still NOT SUBMITTED in "
                           "%3 minutes, submit them again.")
                             .arg(held)
                             .arg(count)
                             .arg(minutes),
            Dialogs::Icon::Warning);
        return;
    }
    services().dialogs->message(count == 1 ? s("Request successfully Submitted!")
                                           : s("All Requests successfully Submitted!"));
}

// Processed and Not Submitted requests are refused; any other status, Submitted included, goes on
// after confirmation. The current row is then marked Received with this user and time.
void Tf_Award::SBCheckProcessedClick() {
    Services& sv = services();
    const qint64 id = selectedId();
    if (id == 0)
        return sv.dialogs->message(s("Please select an item to check as processed!"));
    const QString status = selectedStatus();
    if (status == awards::Received)
        return sv.dialogs->message(s("This item was already checked as PROCESSED!"));
    if (status == awards::NotSubmitted)
        return sv.dialogs->message(
            s("Please submit selected item for processing before checking it as processed!!!"));
    if (!sv.dialogs->confirm(s("ATTENTION: By selecting this option you are reporting that you received confirmation "
                               "that this request was processed!")))
        return;
    // One clock reading, so the stored date and time belong to the same moment.
    const QDateTime now = sv.clock->now();
    TableObject* t = DM->TAwards;
    t->edit();
    t->set(s("SubmitEmail"), awards::Received);
    t->set(s("ReceivedDate"), dateText(now.date()));
    t->set(s("ReceivedTime"), timeText(now.time()));
    t->set(s("ReceivedUserName"), SBStatus->panel(2));
    t->set(s("ReceivedUserID"), SBStatus->panel(1));
    t->post();
}

// The close is ignored while the job runs; otherwise an open add/edit dialog is closed first.
void Tf_Award::closeEvent(QCloseEvent* event) {
    // The job walks the window's requests until its end.
    if (submitting()) {
        event->ignore();
        return;
    }
    if (NewEdit)
        NewEdit->close();
    QWidget::closeEvent(event);
}

// Returns nullptr when there is no data module; nothing is built.
Tf_Award* openAwards(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Award();
    // Copies the host's panels, which give panel 1 the user ID and panel 2 the login name read by
    // startJob and SBCheckProcessedClick.
    if (StatusPanels* status = host.statusPanels())
        window->SBStatus->copyFrom(*status, 1, 6);
    // Without the right the three submission buttons are hidden; they stay created and connected.
    const bool submit = login().granted(QStringLiteral("UserSubmitAwardsPoints"));
    for (QToolButton* b : {window->SBSubmitSelected, window->SBSubmitAll, window->SBCheckProcessed})
        b->setVisible(submit);
    // The first addTab already made 0 current, so no currentChanged fires; the list is loaded by
    // updateView in the command below.
    window->Tabs->setCurrentIndex(0);
    openOver(window, host.hostWindow());
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    // Order matters: open, set the order and page size, filter through updateView, then bind the
    // grid so it starts on the filtered first page.
    runCommand([window] {
        TableObject* t = DM->TAwards;
        t->open();
        // In the order the requests were entered, a page at a time: ten years of processed requests
        // are not read to be shown.
        t->setOrder(window->sortOrder_);
        // Rows are read 200 at a time.
        t->setPage(200);
        window->updateView();
        window->DBGAwards->setTable(DM->TAwards, {{QStringLiteral("ID"), QStringLiteral("ID")},
                                                  {QStringLiteral("AwardDate"), QStringLiteral("Date")},
                                                  {QStringLiteral("UserID"), QStringLiteral("ID")},
                                                  {QStringLiteral("UserName"), QStringLiteral("User")},
                                                  {QStringLiteral("Room"), QStringLiteral("Room")},
                                                  {QStringLiteral("GuestLastName"), QStringLiteral("Last Name")},
                                                  {QStringLiteral("GuestName"), QStringLiteral("Name")},
                                                  {QStringLiteral("AwardsNumber"), QStringLiteral("SPG Number")},
                                                  {QStringLiteral("AmountPoints"), QStringLiteral("Points")},
                                                  {QStringLiteral("MAGCDate"), QStringLiteral("MAGC")},
                                                  {QStringLiteral("ComplaintDescription"),
                                                   QStringLiteral("Description")}});
        // A heading sorts every request of the list in the database, not only the rows read so far.
        window->DBGAwards->setSortOnHeadingClick(false);
    });
    return window;
}

}  // namespace tavolin
