/*
 * Lets a user correct the dashboard's selected property for the dashboard's date alone. The stored
 * day row is loaded when the window is first shown, and each field is then edited under its own
 * key filter. On save the figures are checked and written in one transaction to both the dashboard
 * row and the day's revenue row. Leaving rooms sold, out of order or the selling rate recomputes
 * the walk rate from whether rooms are left. A change of rate or rooms sold against the row's
 * stored values also writes a rate-change log entry, and an optional e-mail goes out after the
 * commit. Any close restarts the dashboard's timer.
 */
#include "revenue/fReal_Revenue_Update_Single_Day.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "host/LoginState.h"
#include "platform/Services.h"
#include "revenue/fReal_Revenue.h"

namespace tavolin {

using revenue::KeyFilter;

namespace {
using tavolin::forms::s;
const QString NA = QStringLiteral("N/A");

// Enables or disables a widget; a line edit also gets a white background when enabled and the
// window colour when disabled, so its state shows at a glance.
void paintEnabled(QWidget* w, bool on) {
    w->setEnabled(on);
    if (qobject_cast<QLineEdit*>(w))
        w->setStyleSheet(on ? s("background: white;") : s("background: palette(window);"));
}

// A rate edit's text with two decimals; the text itself when it is no amount.
QString twoDecimalsOf(const QString& text) {
    // For example "85" becomes the two-decimal form that rateText gives, while "N/A" or any other
    // non-amount comes back unchanged.
    return revenue::rateText(text).value_or(text);
}
}  // namespace

Tf_Real_Revenue_Update_Single_Day::Tf_Real_Revenue_Update_Single_Day(Tf_Real_Revenue& dashboard, bool rates)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dashboard_(dashboard),
      rates_(rates) {
    setObjectName(s("f_Real_Revenue_Update_Single_Day"));
    setWindowTitle(s("Single Day Update"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 12, 14, 0);
    root->setSpacing(8);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    ERoomsSold = edit(s("ERoomsSold"), KeyFilter::Integer);
    EArrivals = edit(s("EArrivals"), KeyFilter::Integer);
    ENGTD = edit(s("ENGTD"), KeyFilter::Integer);
    EOOO = edit(s("EOOO"), KeyFilter::Integer);
    EOTARate = edit(s("EOTARate"), KeyFilter::Rate);
    EWalkRate = edit(s("EWalkRate"), KeyFilter::WalkRate);
    LOTA = new QLabel(s("Selling Rate:"));
    LOTA->setObjectName(s("LOTA"));
    LWalkRate = new QLabel(s("Walk Rate:"));
    LWalkRate->setObjectName(s("LWalkRate"));
    form->addRow(s("Rooms Sold:"), ERoomsSold);
    form->addRow(s("Arrivals:"), EArrivals);
    form->addRow(s("NGTD:"), ENGTD);
    form->addRow(s("Out of Order:"), EOOO);
    form->addRow(LOTA, EOTARate);
    form->addRow(LWalkRate, EWalkRate);
    root->addLayout(form);

    CBSubmitEmail = new QCheckBox(s("Submit this update via e-mail."));
    CBSubmitEmail->setObjectName(s("CBSubmitEmail"));
    // The check box and the memo are filtered too, so Enter saves and Escape exits from them as
    // well as from the edits.
    CBSubmitEmail->installEventFilter(this);
    root->addWidget(CBSubmitEmail);
    root->addWidget(new QLabel(s("Enter a message to be submitted with this update.")));
    Memo = new QPlainTextEdit;
    Memo->setObjectName(s("Memo"));
    Memo->setFixedHeight(Memo->fontMetrics().lineSpacing() * 3 + 12);
    // Tab moves to the next widget instead of typing a tab into the message.
    Memo->setTabChangesFocus(true);
    Memo->installEventFilter(this);
    root->addWidget(Memo);

    auto* buttons = new QHBoxLayout;
    SBSave = new QToolButton;
    SBSave->setText(s("ENTER - Save"));
    SBSave->setObjectName(s("SBSave"));
    SBExit = new QToolButton;
    SBExit->setText(s("ESC - Exit"));
    SBExit->setObjectName(s("SBExit"));
    // Flat buttons that take no focus: a click leaves the edit being typed in as it is.
    for (QToolButton* b : {SBSave, SBExit}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(32);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    SB = new StatusPanels(2);
    SB->setObjectName(s("SB"));
    SB->setSizeGripEnabled(false);
    root->addWidget(SB);

    // The selling-rate and walk-rate rows are usable only when the dialog was opened with rates.
    for (QWidget* w : {static_cast<QWidget*>(LOTA), static_cast<QWidget*>(EOTARate),
                       static_cast<QWidget*>(LWalkRate), static_cast<QWidget*>(EWalkRate)})
        paintEnabled(w, rates_);

    connect(SBSave, &QToolButton::clicked, this, &Tf_Real_Revenue_Update_Single_Day::InsertNewDataAction);
    connect(SBExit, &QToolButton::clicked, this, &Tf_Real_Revenue_Update_Single_Day::SBExitClick);
    setMinimumWidth(340);
}

// Every figure edit is registered in filters_ with its key filter; eventFilter and leaveEdit act
// only on edits found there.
QLineEdit* Tf_Real_Revenue_Update_Single_Day::edit(const QString& name, KeyFilter filter) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setFixedWidth(110);
    e->installEventFilter(this);
    // The selling rate shows "N/A" when none was given.
    e->setValidator(new revenue::KeyFilterValidator(filter, filter == KeyFilter::Rate, e));
    filters_.insert(e, filter);
    return e;
}

bool Tf_Real_Revenue_Update_Single_Day::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter saves and Escape leaves, from every field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            InsertNewDataAction();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            SBExitClick();
            return true;
        }
        auto* e = qobject_cast<QLineEdit*>(watched);
        // A paste is judged on the text it would produce: the current text, the selection it
        // replaces, the cursor and the clipboard text.
        if (e && filters_.contains(e) && key->matches(QKeySequence::Paste)) {
            const auto refused = revenue::refusedPaste(filters_.value(e), e->text(), e->selectionStart(),
                                                       int(e->selectedText().size()), e->cursorPosition(),
                                                       QGuiApplication::clipboard()->text());
            if (refused)
                services().dialogs->message(*refused);
            // A refused paste is swallowed (returns true); an accepted one goes on to the edit as
            // usual.
            return refused || QDialog::eventFilter(watched, event);
        }
        // Moving between fields and shortcuts are no typed characters.
        if (revenue::isNavigationOrShortcut(key->key(), key->modifiers()))
            return QDialog::eventFilter(watched, event);
        // Only a single typed character is checked, against the edit's filter and its current
        // text; a refused key shows the filter's message and never reaches the edit.
        if (e && filters_.contains(e) && key->text().size() == 1) {
            if (const auto refused = revenue::refusedKey(filters_.value(e), key->text()[0], e->text())) {
                services().dialogs->message(*refused);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Select-all is deferred to the next event-loop pass, so it runs after the focus change
        // has been handled and the whole text ends up selected.
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && filters_.contains(e))
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus to another window or to a popup does not count as leaving the field, and no
        // check runs while requireText is returning the focus.
        if (e && filters_.contains(e) && !refocusing_ && why != Qt::ActiveWindowFocusReason &&
            why != Qt::PopupFocusReason)
            leaveEdit(e);
    }
    return QDialog::eventFilter(watched, event);
}

// Also nullopt when either text is not a whole count, so callers only change the walk rate when
// both figures are usable.
std::optional<bool> Tf_Real_Revenue_Update_Single_Day::freeRooms() const {
    if (ERoomsSold->text().isEmpty() || EOOO->text().isEmpty())
        return std::nullopt;
    const auto sold = revenue::countOf(ERoomsSold->text());
    const auto ooo = revenue::countOf(EOOO->text());
    if (!sold || !ooo)
        return std::nullopt;
    // The hotel's room count comes from the dashboard's current row.
    return revenue::hasFreeRooms(dashboard_.dm().TRealRevenue->integer(s("HotelRooms")), *sold, *ooo);
}

void Tf_Real_Revenue_Update_Single_Day::requireText(QLineEdit* e, const QString& message) {
    if (!e->text().isEmpty())
        return;
    services().dialogs->message(message);
    // The focus goes back once the move that left the edit is over; the edit it was moving to
    // does not check itself on the way out.
    refocusing_ = true;
    QTimer::singleShot(0, e, [this, e] {
        e->setFocus();
        refocusing_ = false;
    });
}

// Handles leaving a figure edit, where the walk rate follows the room figures. With free rooms it
// takes the selling rate; with none it becomes "N/A". For example, with 100 rooms, 5 out of order
// and 95 sold, nothing is free and the walk rate is set to "N/A".
void Tf_Real_Revenue_Update_Single_Day::leaveEdit(QLineEdit* e) {
    const std::optional<bool> free = freeRooms();
    const QString walk = EWalkRate->text();
    if (e == ERoomsSold) {
        // After rooms sold, the selling rate is copied only when the walk rate already holds an
        // amount; an "N/A" walk rate stays as it is.
        if (free && *free && walk != NA && !walk.isEmpty())
            EWalkRate->setText(twoDecimalsOf(EOTARate->text()));
        if (free && !*free)
            EWalkRate->setText(NA);
        requireText(ERoomsSold, s("Sold rooms field cannot be empty!"));
    } else if (e == EOOO) {
        // After out of order, the walk rate is always reset whenever both figures are known: to
        // the selling rate if rooms are free, else to "N/A".
        if (free)
            EWalkRate->setText(*free ? twoDecimalsOf(EOTARate->text()) : NA);
        requireText(EOOO, s("OOO field cannot be empty!"));
    } else if (e == EArrivals) {
        requireText(EArrivals, s("Arrivals field cannot be empty!"));
    } else if (e == ENGTD) {
        requireText(ENGTD, s("NGTD field cannot be empty!"));
    } else if (e == EOTARate) {
        // After the selling rate, an existing walk amount is only reformatted, not replaced by the
        // new selling rate.
        if (free && !*free)
            EWalkRate->setText(NA);
        else if (free && walk != NA && !walk.isEmpty())
            EWalkRate->setText(twoDecimalsOf(walk));
    } else if (e == EWalkRate) {
        // An emptied walk rate reads "N/A"; any other text is reformatted to two decimals when it
        // is an amount.
        if (walk.isEmpty())
            EWalkRate->setText(NA);
        else if (walk != NA)
            EWalkRate->setText(twoDecimalsOf(walk));
    }
}

void Tf_Real_Revenue_Update_Single_Day::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The day is loaded only on the first show; a later re-show keeps what the user typed.
    if (loaded_)
        return;
    loaded_ = true;
    runCommand([this] { loadDay(); });
    // The window is centred on the primary screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tf_Real_Revenue_Update_Single_Day::loadDay() {
    TableObject* row = dashboard_.dm().TRealRevenue;
    TableObject* day = dashboard_.dm().TProperty_Revenue;
    // Reads the stored row for the selected hotel code and the dashboard's date; at most the first
    // match is used.
    day->open();
    day->filterBy(Filter::eq(s("PropertyID"), row->text(s("HotelCode"))) &&
                  Filter::eq(s("BusinessDate"), dateText(dashboard_.date())));
    day->first();
    const bool found = !day->eof();
    // When no row exists, every field starts empty.
    auto value = [&](const char* column) { return found ? day->text(s(column)) : QString(); };
    SB->setPanel(0, row->text(s("HotelCode")));
    SB->setPanel(1, row->text(s("HotelName")));
    ERoomsSold->setText(value("Sold"));
    EOOO->setText(value("OOO"));
    EArrivals->setText(value("Arrivals"));
    ENGTD->setText(value("NGTD"));
    const QString rate = value("OTARate");
    // A missing or "N/A" selling rate shows "N/A"; a stored amount shows two decimals.
    EOTARate->setText(rate.isEmpty() || rate == NA ? NA : twoDecimalsOf(rate));
    const QString available = value("Available");
    const QString walk = value("WalkRate");
    // The walk rate depends on the stored available rooms: unknown gives "N/A" but stays editable,
    // and below 1 (including a non-number, read as 0) gives "N/A" with the field and its label
    // disabled.
    if (available.isEmpty()) {
        EWalkRate->setText(NA);
    } else if (parseInteger(available).value_or(0) < 1) {
        EWalkRate->setText(NA);
        paintEnabled(EWalkRate, false);
        LWalkRate->setEnabled(false);
    } else {
        EWalkRate->setText(walk.isEmpty() || walk == NA ? NA : twoDecimalsOf(walk));
    }
    Memo->clear();
    ERoomsSold->setFocus();
    ERoomsSold->selectAll();
    // The e-mail is ticked by default each time the day is loaded.
    CBSubmitEmail->setChecked(true);
    day->close();
}

void Tf_Real_Revenue_Update_Single_Day::SBExitClick() {
    reject();
}

// Every close, whether saved or cancelled, restarts the dashboard's timer.
void Tf_Real_Revenue_Update_Single_Day::done(int result) {
    QDialog::done(result);
    dashboard_.Timer->start();
}

// Checks run in a fixed order and stop at the first failure, which warns and focuses that edit.
// All four counts must first be non-empty, then valid whole counts; then the selling rate must be
// an amount, and the walk rate must be an amount or "N/A".
bool Tf_Real_Revenue_Update_Single_Day::checkFigures() {
    auto refuse = [](QLineEdit* e, const QString& text) {
        services().dialogs->message(text, Dialogs::Icon::Warning);
        e->setFocus();
        return false;
    };
    const struct {
        QLineEdit* edit;
        const char* required;
        const char* name;
    } figures[] = {
        {ERoomsSold, "ROOMS SOLD field cannot be empty.", "ROOMS SOLD"},
        {EArrivals, "ARRIVALS field cannot be empty.", "ARRIVALS"},
        {ENGTD, "NGTD field cannot be empty.", "NGTD"},
        {EOOO, "OOO field cannot be empty.", "OOO"},
    };
    for (const auto& f : figures)
        if (f.edit->text().isEmpty())
            return refuse(f.edit, s(f.required));
    for (const auto& f : figures)
        if (!revenue::countOf(f.edit->text()))
            return refuse(f.edit,
                          s(f.name) + s(" must be a whole number ") + revenue::countRangeText() + u'.');
    const QString amount = s(" must be an amount ") + revenue::rateRangeText();
    // "N/A" in the selling rate gets its own message: saving needs a real selling rate even though
    // the form can show none.
    if (!revenue::rateText(EOTARate->text()))
        return refuse(EOTARate,
                      EOTARate->text() == NA
                          ? s("SELLING RATE is N/A: a selling rate must be entered before this update.")
                          : s("SELLING RATE") + amount + u'.');
    const QString walk = EWalkRate->text();
    if (!walk.isEmpty() && walk != NA && !revenue::rateText(walk))
        return refuse(EWalkRate, s("WALK RATE") + amount + s(", or N/A."));
    return true;
}

void Tf_Real_Revenue_Update_Single_Day::InsertNewDataAction() {
    if (!checkFigures())
        return;
    // Nothing is written without a network connection.
    if (!services().network->isConnected()) {
        services().dialogs->message(NoConnection);
        return;
    }
    // An empty walk rate is saved as "N/A".
    if (EWalkRate->text().isEmpty())
        EWalkRate->setText(NA);
    runCommand([this] { save(); });
}

void Tf_Real_Revenue_Update_Single_Day::save() {
    TDM& dm = dashboard_.dm();
    TableObject* t = dm.TRealRevenue;
    // The stored row's figures are read before the row is edited; the rate-change test below
    // compares the new values with them. A non-numeric TodaySold reads as 0.
    const qint64 todaySold = t->text(s("TodaySold")).toLongLong();
    const QString todayRate = t->text(s("TodayRate"));
    const QString code = t->text(s("HotelCode"));
    const qint64 rooms = t->integer(s("HotelRooms"));
    const qint64 firstSold = revenue::countOf(t->text(s("TodayFirstSold"))).value_or(0);
    const QString businessDate = dateText(dashboard_.date());
    // checkFigures has already confirmed that these texts parse, so the optionals are dereferenced
    // directly.
    const qint64 sold = *revenue::countOf(ERoomsSold->text());
    const qint64 ooo = *revenue::countOf(EOOO->text());
    const qint64 available = revenue::availableRooms(rooms, sold, ooo);
    const QString occupancy = revenue::occupancyText(sold, rooms);
    const QString rate = *revenue::rateText(EOTARate->text());
    const QString walk = EWalkRate->text();
    const QDateTime now = services().clock->now();

    // The row update, the day row and the log entry are committed together at the end.
    Transaction writes(dm.RealConnection);
    t->edit();
    t->set(s("DateUpdate"), dateText(now.date()));
    t->set(s("TimeUpdate"), timeText(now.time()));
    t->set(s("BusinessDate"), businessDate);
    t->set(s("UpdatedByID"), statusPanel(1));
    t->set(s("UpdatedByUserID"), statusPanel(2));
    t->set(s("TodayNGTD"), ENGTD->text());
    t->set(s("TodayArr"), EArrivals->text());
    t->set(s("TodayOOO"), EOOO->text());
    t->set(s("TodaySold"), ERoomsSold->text());
    t->set(s("TodayOcc"), occupancy);
    t->set(s("TodayAvailable"), qlonglong(available));
    t->set(s("TodayRate"), rate);
    // The walk rate is stored as "N/A" when no room is available, whatever was typed.
    t->set(s("TodayWalkRate"), walk == NA || available < 1 ? NA : twoDecimalsOf(walk));
    // Pickup is rooms sold now minus the day's first sold count; for example 80 sold against a
    // first count of 72 gives "8". A missing first count counts as 0.
    t->set(s("PickUp"), QString::number(sold - firstSold));
    t->post();

    TableObject* day = dm.TProperty_Revenue;
    day->open();
    day->filterBy(Filter::eq(s("PropertyID"), code) && Filter::eq(s("BusinessDate"), businessDate));
    day->first();
    // An existing day row with a property is updated; otherwise a new row is inserted.
    if (!day->eof() && !day->text(s("PropertyID")).isEmpty())
        day->edit();
    else
        day->insert();
    day->set(s("PropertyID"), code);
    day->set(s("BusinessDate"), businessDate);
    day->set(s("NGTD"), ENGTD->text());
    day->set(s("Arrivals"), EArrivals->text());
    day->set(s("OOO"), EOOO->text());
    day->set(s("Sold"), ERoomsSold->text());
    day->set(s("Occupancy"), occupancy);
    day->set(s("Available"), qlonglong(available));
    day->set(s("OTARate"), rate);
    day->post();
    day->close();

    dashboard_.Timer->start();

    // Example: a stored rate of 120.00 saved again as 120.00, with rooms sold unchanged, writes no
    // log entry.
    if (todayRate != rate || sold != todaySold) {
        TableObject* log = dm.TRealRevenue_RateChange;
        log->open();
        log->insert();
        log->set(s("Time"), timeText(now.time()));
        log->set(s("BusinessDate"), businessDate);
        log->set(s("UserID"), statusPanel(1));
        log->set(s("UserIDName"), statusPanel(2));
        log->set(s("ToRate"), EOTARate->text());
        log->set(s("PropertyID"), code);
        log->set(s("Occupancy"), occupancy);
        log->set(s("RoomsSold"), ERoomsSold->text());
        log->post();
        log->close();
    }
    writes.commit();

    // The e-mail is sent only after the commit, so a failed send never undoes the saved figures.
    if (CBSubmitEmail->isChecked()) {
        if (const auto failure = EmailUpdate()) {
            // The rows are saved and the window stays open: Save sends again, and logs nothing twice
            // because the row now holds what was saved.
            services().dialogs->message(
                s("The statistics were saved, but the update e-mail could not be sent: ") + *failure,
                Dialogs::Icon::Error);
            return;
        }
        dashboard_.blinkMessage(s("Property successfully updated and Email notification sent!"));
    } else {
        dashboard_.blinkMessage(s("Property successfully updated!"));
    }
    accept();
}

// Builds the mail from the edits as they stand after saving, with the memo as the message and the
// subject "<code> Single Day Update.".
std::optional<QString> Tf_Real_Revenue_Update_Single_Day::EmailUpdate() {
    TableObject* t = dashboard_.dm().TRealRevenue;
    const QString code = t->text(s("HotelCode"));
    revenue::DayUpdate day;
    day.userId = statusPanel(1);
    day.loginName = statusPanel(2);
    day.message = Memo->toPlainText();
    day.propertyCode = code;
    day.date = dashboard_.date();
    day.rooms = t->integer(s("HotelRooms"));
    day.sold = ERoomsSold->text();
    day.outOfOrder = EOOO->text();
    day.arrivals = EArrivals->text();
    day.ngtd = ENGTD->text();
    day.rate = EOTARate->text();
    day.walkRate = EWalkRate->text();
    return sendRevenueUpdateMail(dashboard_.dm(), code, code + s(" Single Day Update."),
                                 revenue::singleDayMailBody(day));
}

}  // namespace tavolin
