/*
 * Shows the dashboard's revenue rows in a borderless-capable window, styled by a monitor profile
 * that sets its colours, font sizes and column widths. FormShow reads every profile name into
 * CBScheme and applies the user's saved profile, falling back to the one named "Default" and then
 * to the built-in look. Choosing or creating a profile applies it and stores its id as the user's.
 * Once started, Timer1 rewrites the date line on each tick and queues one UpdateScreen at a time,
 * guarded by ThreadStatus. UpdateScreen refreshes the rows or moves the dashboard to a new day.
 * Opening the settings window stops both timers and disables the monitor until settingsClosed
 * runs. Log-off, seen as the data module's destruction, stops everything for good.
 */
#include "revenue/fReal_Revenue_Monitor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/GridExport.h"
#include "host/LoginState.h"
#include "platform/Services.h"
#include "revenue/ClosesOnExit.h"
#include "revenue/MonitorModel.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Monitor_Settings.h"

namespace tavolin {

using revenue::MonitorProfile;

namespace {

using tavolin::forms::s;

// These are the only two values ThreadStatus takes; Timer1Timer queues an update only while it
// reads Stopped.
const QString Stopped = QStringLiteral("Stopped");
const QString Running = QStringLiteral("Running");

// Without autoFillBackground a plain widget or label does not paint its Window colour, so the
// palette alone would change only the text.
void paintBackground(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// rows_ is the same table object the dashboard reads, not a copy. profile_ starts as the built-in
// look so that the applyProfile call at the end has values before any profile row is read.
Tf_Real_Revenue_Monitor::Tf_Real_Revenue_Monitor(Tf_Real_Revenue& dashboard)
    : QWidget(nullptr, Qt::Window),
      dashboard_(&dashboard),
      rows_(dashboard.dm().TRealRevenue),
      profile_(MonitorProfile::builtIn()) {
    setObjectName(s("f_Real_Revenue_Monitor"));
    // Closing destroys the window; the destructor then stops Timer1 and deletes any settings
    // window still open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Monitor"));
    // UpdateScreen compares this text with today's to tell a refresh from a change of day.
    CurrentDate = dateText(services().clock->today());
    ThreadStatus = Stopped;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PTop = new QFrame;
    PTop->setObjectName(s("PTop"));
    auto* top = new QVBoxLayout(PTop);
    top->setContentsMargins(12, 6, 12, 6);
    top->setSpacing(0);
    LCompany = new QLabel;
    LCompany->setObjectName(s("LCompany"));
    LDateTime = new QLabel;
    LDateTime->setObjectName(s("LDateTime"));
    for (QLabel* l : {LCompany, LDateTime}) {
        l->setAlignment(Qt::AlignCenter);
        top->addWidget(l);
    }
    root->addWidget(PTop);

    DBGMonitor = new QTableView;
    DBGMonitor->setObjectName(s("DBGMonitor"));
    model_ = new MonitorModel(rows_, this);
    DBGMonitor->setModel(model_);
    ListExport::of(DBGMonitor);
    DBGMonitor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGMonitor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A display: nothing to select, no cell to edit, and the dashboard's row stays where it is.
    DBGMonitor->setSelectionMode(QAbstractItemView::NoSelection);
    DBGMonitor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGMonitor->setTabKeyNavigation(false);
    // No cell is marked as current; Escape reaches the window.
    DBGMonitor->setFocusPolicy(Qt::NoFocus);
    DBGMonitor->setWordWrap(false);
    DBGMonitor->verticalHeader()->hide();
    // Row height comes only from applyProfile's default section size, never from the content.
    DBGMonitor->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGMonitor->horizontalHeader()->setStretchLastSection(false);
    DBGMonitor->horizontalHeader()->setSectionsClickable(false);
    DBGMonitor->horizontalHeader()->setHighlightSections(false);
    // Without this, a profile's narrow column would be widened to Qt's default minimum section
    // size.
    DBGMonitor->horizontalHeader()->setMinimumSectionSize(1);
    // Escape on the grid and double-clicks on its viewport are handled in eventFilter.
    DBGMonitor->installEventFilter(this);
    DBGMonitor->viewport()->installEventFilter(this);
    root->addWidget(DBGMonitor, 1);

    Panel2 = new QWidget;
    Panel2->setObjectName(s("Panel2"));
    auto* commands = new QHBoxLayout(Panel2);
    commands->setContentsMargins(8, 6, 8, 6);
    CBScheme = new QComboBox;
    CBScheme->setObjectName(s("CBScheme"));
    CBScheme->setMinimumWidth(220);
    CBScheme->setFocusPolicy(Qt::NoFocus);
    commands->addWidget(CBScheme);
    SBEdit = commandButton(s("SBEdit"), s("Edit"));
    SBCreateNew = commandButton(s("SBCreateNew"), s("Create New"));
    commands->addWidget(SBEdit);
    commands->addWidget(SBCreateNew);
    commands->addStretch(1);
    SBFullScreen = commandButton(s("SBFullScreen"), s("Full Screen"));
    SBExit = commandButton(s("SBExit"), s("Exit"));
    commands->addWidget(SBFullScreen);
    commands->addWidget(SBExit);
    root->addWidget(Panel2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(s("Timer1"));
    // 5000 ms between ticks. The timer is not started here; settingsClosed starts it.
    Timer1->setInterval(5000);

    // activated fires only on a user's choice. fillSchemes, selectSchemeName and profileCreated
    // also block signals, so programmatic changes never reach CBSchemeChange.
    connect(CBScheme, &QComboBox::activated, this, &Tf_Real_Revenue_Monitor::CBSchemeChange);
    connect(SBEdit, &QToolButton::clicked, this, &Tf_Real_Revenue_Monitor::SBEditClick);
    connect(SBCreateNew, &QToolButton::clicked, this, &Tf_Real_Revenue_Monitor::SBCreateNewClick);
    connect(SBFullScreen, &QToolButton::clicked, this, &Tf_Real_Revenue_Monitor::SBFullScreenClick);
    connect(SBExit, &QToolButton::clicked, this, &Tf_Real_Revenue_Monitor::SBExitClick);
    connect(Timer1, &QTimer::timeout, this, &Tf_Real_Revenue_Monitor::Timer1Timer);
    // Reading the rows again resets the grid's columns: the profile's widths stay.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Uses profile_, which applyProfile sets before it touches the model, so a reset keeps the
        // newest widths.
        for (int i = 0; i < MonitorProfile::ColumnCount; ++i)
            DBGMonitor->setColumnWidth(i, profile_.widths[size_t(i)]);
    });
    // At log-off the data module goes, and the monitor with it, before anything reads its rows again.
    connect(&dashboard.dm(), &QObject::destroyed, this, [this] {
        // From here on, dataModule returns null, and FormShow, CBSchemeChange, settingsClosed and
        // UpdateScreen return early.
        dataGone_ = true;
        stopRefresh();
        close();
    });

    // Gives the first paint its colours, fonts and row height before FormShow reads any profile.
    applyProfile(profile_);
    resize(1340, 700);
}

Tf_Real_Revenue_Monitor::~Tf_Real_Revenue_Monitor() {
    // Makes settingsClosed, if reached while the window goes, return before it re-enables the
    // monitor or restarts Timer1.
    closing_ = true;
    stopRefresh();
    // settings is a QPointer, which becomes null once the settings window is deleted elsewhere;
    // this avoids a double delete.
    if (settings)
        delete settings;
}

QToolButton* Tf_Real_Revenue_Monitor::commandButton(const QString& name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    // Keeping focus off the buttons lets Escape reach keyPressEvent instead of a button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(110, 34);
    return b;
}

TDM* Tf_Real_Revenue_Monitor::dataModule() const {
    // Null after log-off, or once the dashboard's QPointer has cleared.
    return dataGone_ || !dashboard_ ? nullptr : &dashboard_->dm();
}

void Tf_Real_Revenue_Monitor::stopRefresh() {
    Timer1->stop();
}

void Tf_Real_Revenue_Monitor::writeDateLine() {
    LDateTime->setText(revenue::monitorDateLine(services().clock->now()));
}

void Tf_Real_Revenue_Monitor::fillSchemes(const QStringList& names) {
    const QSignalBlocker quiet(CBScheme);
    CBScheme->clear();
    CBScheme->addItems(names);
    // Index -1 leaves no profile shown as chosen until one is selected.
    CBScheme->setCurrentIndex(-1);
}

void Tf_Real_Revenue_Monitor::selectSchemeName(const QString& name) {
    const QSignalBlocker quiet(CBScheme);
    // findText gives -1 when the name is absent, which blanks the combo and sets shownScheme_ to
    // empty. For example, "Default" at index 0 selects index 0, and shownScheme_ becomes
    // "Default".
    CBScheme->setCurrentIndex(CBScheme->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    shownScheme_ = CBScheme->currentText();
}

void Tf_Real_Revenue_Monitor::FormShow() {
    CurrentDate = dateText(services().clock->today());
    ThreadStatus = Stopped;
    if (dataGone_)
        return;
    TDM& dm = dashboard_->dm();
    runCommand([&] {
        TableObject* t = dm.TRevenue_Monitor_Profile;
        const ClosesOnExit closeProfiles{t};
        // CBSchemeChange leaves a name filter on this table, so the filter is cleared and the
        // table reopened, ordered by ID, before all names are listed.
        t->close();
        t->setFiltered(false);
        t->setOrder({Order::number(s("ID"))});
        t->open();
        QStringList names;
        for (t->first(); !t->eof(); t->next()) names << t->text(s("ProfileName"));
        fillSchemes(names);

        // The user's own profile, by its id; without one (or when it is gone), the first one named
        // "Default". Both are among the rows just read: one statement across the link, not three.
        const auto own = parseInteger(login().RevenueMonitorProfileID);
        // If RevenueMonitorProfileID is blank or not a number, the id lookup is skipped. An id
        // whose row was deleted, such as 7, also fails here and falls through to "Default".
        bool found = own && t->locate(s("ID"), qlonglong(*own));
        if (!found)
            found = t->locate(s("ProfileName"), s("Default"));
        if (!found) {
            // The combo stays blank (index -1) and no profile id is kept for the user.
            applyProfile(MonitorProfile::builtIn());
            services().dialogs->message(
                s("There is no monitor profile named 'Default'. The monitor shows its own built-in look; "
                  "choose a profile or create one."),
                Dialogs::Icon::Warning);
            return;
        }
        loadProfile(t);
    });
}

void Tf_Real_Revenue_Monitor::loadProfile(TableObject* profiles) {
    QList<revenue::ProfileProblem> problems;
    // readProfile pulls each column through the lambda and adds any unusable values to problems;
    // the profile is still applied, and the warning comes after.
    MonitorProfile p = revenue::readProfile([&](const QString& column) { return profiles->text(column); }, &problems);
    p.id = profiles->text(s("ID"));
    p.name = profiles->text(s("ProfileName"));
    // This also records shownScheme_, so a later failed choice reverts the combo to this name.
    selectSchemeName(p.name);
    applyProfile(p);
    if (!problems.isEmpty())
        services().dialogs->message(revenue::problemsText(p.name, problems), Dialogs::Icon::Warning);
}

void Tf_Real_Revenue_Monitor::applyProfile(const MonitorProfile& profile) {
    // Stored first so that the modelReset handler, if the model resets, reads these widths.
    profile_ = profile;
    using P = MonitorProfile;
    const QColor titleText = profile.colours[P::TitleText];
    const QColor titleBackground = profile.colours[P::TitleBackground];
    paintBackground(PTop, titleBackground, titleText);
    for (QLabel* l : {LCompany, LDateTime}) {
        paintBackground(l, titleBackground, titleText);
        QFont f = l->font();
        f.setPointSize(profile.sizes[P::TitleSize]);
        f.setBold(true);
        l->setFont(f);
    }

    // The grid's own font sets the height of its rows; the cells and headings have fonts of their own.
    QFont base = DBGMonitor->font();
    base.setPointSize(profile.sizes[P::CellHeight]);
    DBGMonitor->setFont(base);
    // Rows are the font's height plus 6 px; a 20 px font gives 26 px rows.
    DBGMonitor->verticalHeader()->setDefaultSectionSize(QFontMetrics(base).height() + 6);
    QPalette p = DBGMonitor->palette();
    p.setColor(QPalette::Base, profile.colours[P::GridBackground]);
    p.setColor(QPalette::Text, profile.colours[P::GridText]);
    DBGMonitor->setPalette(p);
    model_->setProfile(profile);
    for (int i = 0; i < P::ColumnCount; ++i) DBGMonitor->setColumnWidth(i, profile.widths[size_t(i)]);
    DBGMonitor->viewport()->update();
}

void Tf_Real_Revenue_Monitor::CBSchemeChange() {
    const QString name = CBScheme->currentText();
    // An empty name means nothing is chosen. After log-off there is no data module to read.
    if (name.isEmpty() || dataGone_)
        return;
    TDM& dm = dashboard_->dm();
    bool chosen = false;
    runCommand([&] {
        TableObject* t = dm.TRevenue_Monitor_Profile;
        const ClosesOnExit closeProfiles{t};
        t->open();
        // The filter stays on the table after this; FormShow clears it before it lists names
        // again.
        t->filterBy(Filter::eq(s("ProfileName"), name));
        t->first();
        // The name was listed but its row is gone, for example deleted since the list was filled.
        // chosen stays false, so the combo reverts to shownScheme_.
        if (t->eof()) {
            services().dialogs->message(
                QStringLiteral("The monitor profile %1 no longer exists.").arg(quoted(name)));
            return;
        }
        loadProfile(t);
        // profile_.id was set from the row by loadProfile just above.
        keepAsUsersProfile(profile_.id);
        chosen = true;
    });
    if (!chosen)
        selectSchemeName(shownScheme_);
}

void Tf_Real_Revenue_Monitor::keepAsUsersProfile(const QString& id) {
    LoginState& state = login();
    // One statement: the user's row is not read first, only its one column written.
    updateRows(*dashboard_->dm().TavolinConnection, s("TUser_Info"),
               Filter::eq(s("ID"), parseInteger(state.UserID).value_or(-1)),
               {{s("RevenueMonitorProfileID"), id}});
    // Afterwards the login state matches the stored column, and TUser is marked stale.
    dashboard_->dm().TUser->markStale();
    state.RevenueMonitorProfileID = id;
}

void Tf_Real_Revenue_Monitor::profileCreated(const MonitorProfile& profile) {
    {
        // Blocks only the addItem; selectSchemeName sets up its own blocker afterwards.
        const QSignalBlocker quiet(CBScheme);
        CBScheme->addItem(profile.name);
    }
    selectSchemeName(profile.name);
    applyProfile(profile);
    // The created profile is applied from memory, not read back from the table.
    runCommand([&] { keepAsUsersProfile(profile.id); });
}

void Tf_Real_Revenue_Monitor::openSettings(bool createNew) {
    // Only one settings window exists at a time; asking again brings the open one forward.
    if (settings) {
        settings->raise();
        settings->activateWindow();
        return;
    }
    // No screen update and no dashboard tick run while settings is open; the monitor is disabled
    // until settingsClosed runs.
    stopRefresh();
    if (dashboard_)
        dashboard_->Timer->stop();
    setEnabled(false);
    settings = new Tf_Real_Revenue_Monitor_Settings(*this, createNew);
    settings->showOver(this);
}

void Tf_Real_Revenue_Monitor::SBEditClick() {
    openSettings(false);
}

void Tf_Real_Revenue_Monitor::SBCreateNewClick() {
    openSettings(true);
}

void Tf_Real_Revenue_Monitor::settingsClosed() {
    if (dataGone_)
        return;
    // The dashboard's timer restarts only if the dashboard is visible. This check comes before the
    // closing_ check, so the dashboard resumes even when the monitor itself is closing.
    if (dashboard_ && dashboard_->isVisible())
        dashboard_->Timer->start();
    if (closing_)
        return;
    setEnabled(true);
    Timer1->start();
}

void Tf_Real_Revenue_Monitor::SBFullScreenClick() {
    Panel2->hide();
    // Changing window flags hides a shown window; showFullScreen shows it again, and
    // activateWindow restores keyboard input so Escape works.
    setWindowFlag(Qt::FramelessWindowHint, true);
    showFullScreen();
    activateWindow();
}

void Tf_Real_Revenue_Monitor::DBGMonitorKeyDown() {
    // Already a normal window with its command panel shown: nothing to undo.
    if (Panel2->isVisible() && !isFullScreen())
        return;
    // The flag change hides the window; showNormal shows it again with its frame.
    setWindowFlag(Qt::FramelessWindowHint, false);
    showNormal();
    Panel2->show();
}

bool Tf_Real_Revenue_Monitor::eventFilter(QObject* watched, QEvent* event) {
    // Escape is consumed here so the view does not act on it.
    if (watched == DBGMonitor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        DBGMonitorKeyDown();
        return true;
    }
    if (watched == DBGMonitor->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Disabled means the settings window is open. The double-click is consumed either way, so
        // the view never handles it.
        if (isEnabled())
            SBEditClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tf_Real_Revenue_Monitor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        DBGMonitorKeyDown();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tf_Real_Revenue_Monitor::SBExitClick() {
    close();
}

void Tf_Real_Revenue_Monitor::closeEvent(QCloseEvent* event) {
    // Set before settings closes, so settingsClosed leaves the monitor disabled and Timer1
    // stopped.
    closing_ = true;
    stopRefresh();
    if (settings)
        settings->close();
    QWidget::closeEvent(event);
}

void Tf_Real_Revenue_Monitor::Timer1Timer() {
    // The clock line advances on every tick, even while an update is still queued.
    writeDateLine();
    if (ThreadStatus != Stopped)
        return;
    // Set before queuing; Done in UpdateScreen resets it to Stopped on every return path,
    // including the exception path.
    ThreadStatus = Running;
    // The update waits for the user-interface thread's next turn; a tick meanwhile adds none.
    QMetaObject::invokeMethod(this, &Tf_Real_Revenue_Monitor::UpdateScreen, Qt::QueuedConnection);
}

void Tf_Real_Revenue_Monitor::UpdateScreen() {
    // The destructor runs on every exit, so ThreadStatus is never left at Running.
    struct Done {
        QString& status;
        ~Done() { status = Stopped; }
    } done{ThreadStatus};
    if (dataGone_ || closing_ || !dashboard_)
        return;
    // An update window, the option chooser or a post works on the dashboard's current row: the rows
    // stay as they are until it is done, so nothing lands on another property.
    if (dashboard_->rowInUse())
        return;
    const QDate today = services().clock->today();
    try {
        // Same day with the table open: only a refresh. A different date, or a closed table, hands
        // the change to the dashboard's showDay, and CurrentDate is updated after that.
        if (CurrentDate == dateText(today) && rows_->active()) {
            rows_->refresh();
        } else {
            // A new day: the monitor and the dashboard both move to it, so that an update made from the
            // dashboard writes the day its row belongs to.
            dashboard_->showDay(today);
            CurrentDate = dateText(today);
        }
    } catch (const std::exception& e) {
        // A DbError's own text is preferred over what().
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString text = db ? db->text() : QString::fromUtf8(e.what());
        // A wall display is not buried in boxes: one per failure, until an update succeeds again.
        if (text != lastFailure_)
            reportReadError(text);
        lastFailure_ = text;
        return;
    }
    lastFailure_.clear();
    // Emitted only after a refresh or day change that succeeded.
    Q_EMIT screenUpdated();
}

}  // namespace tavolin
