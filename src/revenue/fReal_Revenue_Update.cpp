/*
 * A modal dialog that lets the user edit seven days of a property's room figures, starting at the
 * dashboard's date, then check them and save them together. The constructor only builds the
 * widgets. The first show runs loadWeek, which reads today's summary row and the week's stored
 * rows into the edits, HotelData and the Today* fields. While the user types, eventFilter screens
 * keys and pastes against each edit's KeyFilter, and leaveEdit applies the walk-rate and
 * formatting rules as focus leaves a field. Save runs checkFigures, then save, which writes the
 * summary row, the seven day rows and the rate log in one Transaction, then optionally sends the
 * update mail.
 */
#include "revenue/fReal_Revenue_Update.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/ProgressSteps.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "revenue/fReal_Revenue.h"

namespace tavolin {

using revenue::KeyFilter;

namespace {
using tavolin::forms::s;
// Marks a walk rate that does not apply. It is shown in the walk-rate edit and stored for every
// day after the first.
const QString NA = QStringLiteral("N/A");
// Width of the caption column. The header rows have no caption, so the spacer at 152 uses this
// width to keep their day columns lined up with the edits.
constexpr int LabelWidth = 150;
constexpr int DayWidth = 84;

// Sets both the enabled state and the background. Every caller that disables a field this way also
// gives it the window colour.
void paintEnabled(QWidget* w, bool on) {
    w->setEnabled(on);
    // White while it can be edited, the menu colour otherwise.
    w->setStyleSheet(on ? s("background: white;") : s("background: palette(window);"));
}
}  // namespace

// rates decides whether the rate panel (house overbook, selling rate, CTA, minimum stay) can be
// edited. The figure rows are created enabled in either case.
Tf_Real_Revenue_Update::Tf_Real_Revenue_Update(Tf_Real_Revenue& dashboard, bool rates)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dashboard_(dashboard) {
    setObjectName(s("f_Real_Revenue_Update"));
    setWindowTitle(s("Status"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 8);
    root->setSpacing(6);
    LProperty = new QLabel;
    LProperty->setObjectName(s("LProperty"));
    QFont big = LProperty->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LProperty->setFont(big);
    LProperty->setStyleSheet(s("color: navy;"));
    root->addWidget(LProperty);

    // Adds a fixed-width caption in column 0 of the given grid row and returns it, so a caller can
    // restyle it, as the walk-rate caption is.
    auto label = [](const QString& text, QGridLayout* g, int row) {
        auto* l = new QLabel(text);
        l->setFixedWidth(LabelWidth);
        g->addWidget(l, row, 0);
        return l;
    };

    auto* days = new QGridLayout;
    days->setHorizontalSpacing(6);
    days->setVerticalSpacing(4);
    for (int d = 0; d < 7; ++d) {
        LDay[size_t(d)] = new QLabel;
        LDay[size_t(d)]->setObjectName(QStringLiteral("LDay%1").arg(d + 1));
        LDate[size_t(d)] = new QLabel;
        LDate[size_t(d)]->setObjectName(QStringLiteral("LDate%1").arg(d + 1));
        for (QLabel* l : {LDay[size_t(d)], LDate[size_t(d)]}) {
            l->setAlignment(Qt::AlignCenter);
            l->setFixedWidth(DayWidth);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        days->addWidget(LDay[size_t(d)], 0, d + 1);
        days->addWidget(LDate[size_t(d)], 1, d + 1);
    }
    days->addItem(new QSpacerItem(LabelWidth, 1), 0, 0);
    // Each entry ties a caption, the base of the edits' object names and the member array the
    // edits are stored in. The entries are laid out top to bottom from grid row 2. The tab order
    // built at 248 lists the same arrays in the same order, so a new row has to be added in both
    // places.
    const struct {
        const char* caption;
        const char* name;
        Edits* edits;
    } figureRows[] = {
        {"Rooms Sold:", "ESold", &ESold},       {"Doubles Available:", "EDouble", &EDouble},
        {"Arrivals:", "EArrivals", &EArrivals}, {"Comp Rooms:", "EComp", &EComp},
        {"Out of Order:", "EOOO", &EOOO},       {"NGTD:", "ENGTD", &ENGTD},
        {"Award Rooms:", "EAward", &EAward},
    };
    // Rows 0 and 1 hold the weekday and date headers.
    int row = 2;
    for (const auto& r : figureRows) {
        label(s(r.caption), days, row);
        for (int d = 0; d < 7; ++d) {
            (*r.edits)[size_t(d)] = edit(s(r.name), d, KeyFilter::Plain);
            days->addWidget((*r.edits)[size_t(d)], row, d + 1);
        }
        ++row;
    }
    QLabel* walkLabel = label(s("Walk Rate:"), days, row);
    walkLabel->setStyleSheet(s("color: red; font-weight: bold;"));
    // A day of -1 keeps the bare name "EWalkRate". There is a single walk rate, and it sits under
    // the first day's column.
    EWalkRate = edit(s("EWalkRate"), -1, KeyFilter::Numeric);
    days->addWidget(EWalkRate, row, 1);
    root->addLayout(days);

    PRate = new QFrame;
    PRate->setObjectName(s("PRate"));
    PRate->setFrameShape(QFrame::StyledPanel);
    PRate->setAttribute(Qt::WA_StyledBackground, true);
    auto* rateGrid = new QGridLayout(PRate);
    rateGrid->setContentsMargins(0, 6, 0, 6);
    rateGrid->setHorizontalSpacing(6);
    rateGrid->setVerticalSpacing(4);
    label(s("House Overbook:"), rateGrid, 0);
    label(s("Selling Rate"), rateGrid, 1);
    label(s("CTA:"), rateGrid, 2);
    label(s("Min. Length of Stay:"), rateGrid, 3);
    for (int d = 0; d < 7; ++d) {
        EHO[size_t(d)] = edit(s("EHO"), d, KeyFilter::Plain);
        EOTA[size_t(d)] = edit(s("EOTA"), d, KeyFilter::Numeric);
        CBCTA[size_t(d)] = new QCheckBox;
        CBCTA[size_t(d)]->setObjectName(QStringLiteral("CBCTA%1").arg(d + 1));
        MLOS[size_t(d)] = new QLineEdit;
        MLOS[size_t(d)]->setObjectName(QStringLiteral("MLOS%1").arg(d + 1));
        MLOS[size_t(d)]->setFixedWidth(DayWidth);
        MLOS[size_t(d)]->setAlignment(Qt::AlignCenter);
        rateGrid->addWidget(EHO[size_t(d)], 0, d + 1);
        rateGrid->addWidget(EOTA[size_t(d)], 1, d + 1);
        auto* ctaCell = new QHBoxLayout;
        ctaCell->setAlignment(Qt::AlignCenter);
        ctaCell->addWidget(CBCTA[size_t(d)]);
        rateGrid->addLayout(ctaCell, 2, d + 1);
        rateGrid->addWidget(MLOS[size_t(d)], 3, d + 1);
    }
    root->addWidget(PRate);
    // The panel's background is white only when the rates can be edited.
    PRate->setStyleSheet(
        rates ? s("QFrame#PRate { background: white; border: 1px solid #c8ccd2; border-radius: 3px; }")
              : s("QFrame#PRate { border: 1px solid #c8ccd2; border-radius: 3px; }"));
    // Without rates, every control in the rate panel is disabled, and the edits also get the
    // window colour.
    for (int d = 0; d < 7; ++d) {
        for (QWidget* w : {static_cast<QWidget*>(EHO[size_t(d)]), static_cast<QWidget*>(EOTA[size_t(d)]),
                           static_cast<QWidget*>(MLOS[size_t(d)])})
            paintEnabled(w, rates);
        CBCTA[size_t(d)]->setEnabled(rates);
    }

    auto* bottom = new QHBoxLayout;
    CBEmail = new QCheckBox(s("Submit Email Update to Team"));
    CBEmail->setObjectName(s("CBEmail"));
    SBSave = new QToolButton;
    SBSave->setText(s("Save"));
    SBSave->setObjectName(s("SBSave"));
    SBExit = new QToolButton;
    SBExit->setText(s("Exit"));
    SBExit->setObjectName(s("SBExit"));
    bottom->addWidget(CBEmail);
    bottom->addStretch(1);
    // Flat buttons that take no focus: a click leaves the edit being typed in as it is.
    for (QToolButton* b : {SBSave, SBExit}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(100, 32);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    // Advanced through four steps by save.
    PB = new QProgressBar;
    PB->setObjectName(s("PB"));
    PB->setTextVisible(false);
    PB->setFixedHeight(8);
    root->addWidget(PB);

    connect(SBSave, &QToolButton::clicked, this, &Tf_Real_Revenue_Update::SBSaveClick);
    connect(SBExit, &QToolButton::clicked, this, &Tf_Real_Revenue_Update::SBExitClick);

    // Tab walks the figures row by row as they are laid out, then the rate panel, then the e-mail box.
    QList<QWidget*> order;
    for (const Edits* r : {&ESold, &EDouble, &EArrivals, &EComp, &EOOO, &ENGTD, &EAward})
        for (QLineEdit* e : *r) order << e;
    order << EWalkRate;
    for (const Edits* r : {&EHO, &EOTA})
        for (QLineEdit* e : *r) order << e;
    for (QCheckBox* c : CBCTA) order << c;
    for (QLineEdit* e : MLOS) order << e;
    order << CBEmail;
    // Chains each widget to the next in the list, so focus follows the order built above.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Every edit made here is registered in filters_ with its KeyFilter, which eventFilter and
// refusePaste look up. The dialog itself is installed as the edit's event filter, so keys and
// focus changes reach eventFilter before the edit. The minimum-stay edits are built directly and
// get none of this.
QLineEdit* Tf_Real_Revenue_Update::edit(const QString& name, int day, KeyFilter filter) {
    auto* e = new QLineEdit;
    e->setObjectName(day < 0 ? name : name + QString::number(day + 1));
    e->setFixedWidth(DayWidth);
    e->setAlignment(Qt::AlignCenter);
    e->installEventFilter(this);
    e->setValidator(new revenue::KeyFilterValidator(filter, filter == KeyFilter::Numeric, e));
    filters_.insert(e, filter);
    return e;
}

// Only line edits are handled. A paste is checked against the whole resulting text; when it is
// refused, a message is shown and the event is consumed. A single typed character is checked by
// refusedKey against the edit's filter and current text; when it is refused, a message is shown
// and the key is swallowed. Keys with empty or longer text pass through.
bool Tf_Real_Revenue_Update::eventFilter(QObject* watched, QEvent* event) {
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (e && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste))
            return refusePaste(e) || QDialog::eventFilter(watched, event);
        // Moving between fields and shortcuts are no typed characters.
        if (revenue::isNavigationOrShortcut(key->key(), key->modifiers()))
            return QDialog::eventFilter(watched, event);
        const QString typed = key->text();
        if (typed.size() == 1) {
            if (const auto refused = revenue::refusedKey(filters_.value(e), typed[0], e->text())) {
                services().dialogs->message(*refused);
                return true;
            }
        }
    } else if (e && event->type() == QEvent::FocusOut) {
        // Focus lost to another window or to a popup is not a real leaving of the field, so the
        // rules run only on moves within the dialog.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            leaveEdit(e);
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the check from the current text, the selection, the cursor and the clipboard text. It
// returns false when the paste may go ahead, so the caller passes the event on.
bool Tf_Real_Revenue_Update::refusePaste(QLineEdit* e) {
    const auto refused = revenue::refusedPaste(filters_.value(e), e->text(), e->selectionStart(),
                                               int(e->selectedText().size()), e->cursorPosition(),
                                               QGuiApplication::clipboard()->text());
    if (!refused)
        return false;
    services().dialogs->message(*refused);
    return true;
}

// Only the fields listed here have rules. An unparseable selling rate is left as typed, and
// checkFigures reports it on Save. Leaving today's rooms sold or today's selling rate re-evaluates
// the walk rate against today's selling rate. An emptied house overbook becomes "0".
void Tf_Real_Revenue_Update::leaveEdit(QLineEdit* e) {
    if (e == EWalkRate) {
        walkRateExitRule();
    } else if (e == ESold[0]) {
        walkRateRule(EOTA[0]->text());
    } else if (std::find(EOTA.begin(), EOTA.end(), e) != EOTA.end()) {
        if (const auto rate = revenue::rateText(e->text()))
            e->setText(*rate);
        if (e == EOTA[0])
            walkRateRule(EOTA[0]->text());
    } else if (std::find(EHO.begin(), EHO.end(), e) != EHO.end()) {
        if (e->text().isEmpty())
            e->setText(s("0"));
    }
}

// Does nothing unless today's rooms sold and out-of-order both parse as counts. When hasFreeRooms
// holds, the walk rate is enabled and replaced by openText. Otherwise it is set to N/A and
// disabled.
void Tf_Real_Revenue_Update::walkRateRule(const QString& openText) {
    const auto sold = revenue::countOf(ESold[0]->text());
    const auto ooo = revenue::countOf(EOOO[0]->text());
    if (!sold || !ooo)
        return;
    if (revenue::hasFreeRooms(HotelRooms, *sold, *ooo)) {
        paintEnabled(EWalkRate, true);
        EWalkRate->setText(openText);
    } else {
        EWalkRate->setText(NA);
        paintEnabled(EWalkRate, false);
    }
}

// Example: TodayWalkRate is "0.00" and the first day's selling rate is "129.00", with free rooms.
// Leaving the walk rate sets it to "129.00". Whatever text is left, unless it is empty or N/A, is
// then reformatted when rateText accepts it.
void Tf_Real_Revenue_Update::walkRateExitRule() {
    const auto sold = revenue::countOf(ESold[0]->text());
    const auto ooo = revenue::countOf(EOOO[0]->text());
    if (sold && ooo) {
        if (revenue::hasFreeRooms(HotelRooms, *sold, *ooo)) {
            // A walk rate given earlier today stays.
            if (TodayWalkRate.isEmpty() || TodayWalkRate == NA || TodayWalkRate == u"0.00")
                EWalkRate->setText(EOTA[0]->text());
        } else {
            EWalkRate->setText(NA);
            paintEnabled(EWalkRate, false);
        }
    }
    const QString walk = EWalkRate->text();
    if (!walk.isEmpty() && walk != NA)
        if (const auto rate = revenue::rateText(walk))
            EWalkRate->setText(*rate);
}

// The guard keeps a later show, such as one after a minimise, from reloading over the user's
// edits.
void Tf_Real_Revenue_Update::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    runCommand([this] { loadWeek(); });
}

// The Today* fields come from the dashboard table's current row. walkRateExitRule, save,
// logRateChange and keepSaved all compare against them. For each day, the week table is filtered
// by property and business date, and the first matching row is used. When no row exists or a
// column is empty, the value falls back to a default: "0" for counts, "0.00" for the rate and "1"
// for minimum stay.
void Tf_Real_Revenue_Update::loadWeek() {
    TableObject* t = dashboard_.dm().TRealRevenue;
    HotelRooms = t->integer(s("HotelRooms"));
    HotelCode = t->text(s("HotelCode"));
    TodayFirstUpdate = t->text(s("TodayFirstUpdate"));
    TodaySold = t->text(s("TodaySold"));
    TodayRate = t->text(s("TodayRate"));
    TodayFirstSold = t->text(s("TodayFirstSold"));
    TodayWalkRate = t->text(s("TodayWalkRate"));
    CurrentDate = dashboard_.date();

    TableObject* week = dashboard_.dm().TProperty_Revenue;
    week->open();
    const QColor weekend(0, 128, 0);
    for (int d = 0; d < 7; ++d) {
        const size_t i = size_t(d);
        const QDate day = CurrentDate.addDays(d);
        // The C locale gives English month and day names whatever the system locale, which the
        // "Fri"/"Sat" test below relies on.
        LDate[i]->setText(QLocale::c().toString(day, s("MMM/dd")));
        LDay[i]->setText(QLocale::c().toString(day, s("ddd")));
        const bool green = LDay[i]->text() == u"Fri" || LDay[i]->text() == u"Sat";
        for (QLabel* l : {LDay[i], LDate[i]})
            l->setStyleSheet(green ? s("color: rgb(0, 128, 0);") : QString());
        week->filterBy(Filter::eq(s("PropertyID"), HotelCode) &&
                       Filter::eq(s("BusinessDate"), dateText(day)));
        week->first();
        const bool found = !week->eof();
        auto value = [&](const char* column, const char* otherwise) {
            const QString v = found ? week->text(s(column)) : QString();
            return v.isEmpty() ? s(otherwise) : v;
        };
        revenue::WeekDay& x = HotelData[i];
        x.date = day;
        // CTA is stored as the text "True" or "False". A day with no stored row is not closed to
        // arrival.
        x.closedToArrival = found && week->text(s("CTA")) == u"True";
        x.overbook = value("HouseOverbook", "0");
        x.sold = value("Sold", "0");
        x.doubles = value("Doubles", "0");
        x.arrivals = value("Arrivals", "0");
        x.comp = value("Comp", "0");
        x.outOfOrder = value("OOO", "0");
        x.ngtd = value("NGTD", "0");
        x.awards = value("Awards", "0");
        x.rate = value("OTARate", "0.00");
        x.minimumStay = value("MLOS", "1");
        // Only the first day carries a walk rate; every later day is N/A.
        x.walkRate = d == 0 ? value("WalkRate", "N/A") : NA;
        CBCTA[i]->setChecked(x.closedToArrival);
        EHO[i]->setText(x.overbook);
        ESold[i]->setText(x.sold);
        EDouble[i]->setText(x.doubles);
        EArrivals[i]->setText(x.arrivals);
        EComp[i]->setText(x.comp);
        EOOO[i]->setText(x.outOfOrder);
        ENGTD[i]->setText(x.ngtd);
        EAward[i]->setText(x.awards);
        EOTA[i]->setText(x.rate);
        MLOS[i]->setText(x.minimumStay);
    }
    week->close();
    EWalkRate->setText(HotelData[0].walkRate);
    // Passing the stored value as openText keeps it when rooms are free. When they are not, the
    // field becomes N/A and is disabled.
    walkRateRule(HotelData[0].walkRate);
    ESold[0]->setFocus();
    ESold[0]->selectAll();
}

void Tf_Real_Revenue_Update::SBExitClick() {
    reject();
}

// Save, Exit and the window's close button all end here. However the dialog closes, the
// dashboard's Timer is restarted and SBManualUpdate is enabled again.
void Tf_Real_Revenue_Update::done(int result) {
    QDialog::done(result);
    dashboard_.Timer->start();
    dashboard_.SBManualUpdate->setEnabled(true);
}

// Checks the days in order and, within a day, the counts in the listed order, then the selling
// rate. The first failure shows a warning, selects the offending edit and stops. save and
// InsertNewData dereference countOf and rateText without checking, so they rely on this check
// having passed.
bool Tf_Real_Revenue_Update::checkFigures() {
    auto refuse = [](QLineEdit* e, const QString& text) {
        services().dialogs->message(text, Dialogs::Icon::Warning);
        e->setFocus();
        e->selectAll();
        return false;
    };
    // Builds messages such as "Rooms Sold of " + day + " must be a whole number " + range + ".".
    const QString wholeRange = s(" must be a whole number ") + revenue::countRangeText() + u'.';
    const QString amountRange = s(" must be an amount ") + revenue::rateRangeText();
    for (int d = 0; d < 7; ++d) {
        const size_t i = size_t(d);
        const QString day = revenue::mailDayText(CurrentDate.addDays(d));
        const struct {
            QLineEdit* edit;
            const char* name;
        } counts[] = {
            {ESold[i], "Rooms Sold"},   {EDouble[i], "Doubles Available"}, {EArrivals[i], "Arrivals"},
            {EComp[i], "Comp Rooms"},   {EOOO[i], "Out of Order"},         {ENGTD[i], "NGTD"},
            {EAward[i], "Award Rooms"}, {EHO[i], "House Overbook"},        {MLOS[i], "Min. Length of Stay"}};
        for (const auto& c : counts)
            if (!revenue::countOf(c.edit->text()))
                return refuse(c.edit, s(c.name) + s(" of ") + day + wholeRange);
        if (!revenue::rateText(EOTA[i]->text()))
            return refuse(EOTA[i], s("Selling Rate of ") + day + amountRange + u'.');
    }
    const QString walk = EWalkRate->text();
    // The walk rate may be empty or N/A; any other text must be an amount.
    if (!walk.isEmpty() && walk != NA && !revenue::rateText(walk))
        return refuse(EWalkRate, s("Walk Rate") + amountRange + s(", or N/A."));
    return true;
}

void Tf_Real_Revenue_Update::SBSaveClick() {
    // Save is a flat button that takes no focus: the edit being typed in is not left, and what is
    // shown is what is saved.
    if (!checkFigures())
        return;
    // Reached only when every figure is valid.
    runCommand([this] { save(); });
}

// Writes the summary row, then the seven day rows, then the rate log, and commits all three
// together. logRateChange must run before keepSaved, because it compares the new figures with the
// Today* values loaded earlier.
void Tf_Real_Revenue_Update::save() {
    const QDateTime now = services().clock->now();
    // Safe to dereference only because checkFigures accepted these edits.
    const qint64 sold = *revenue::countOf(ESold[0]->text());
    const qint64 ooo = *revenue::countOf(EOOO[0]->text());
    const QString walk = EWalkRate->text();
    TableObject* t = dashboard_.dm().TRealRevenue;
    startProgress(PB, 4);
    showProgress(PB, 1);
    Transaction writes(dashboard_.dm().RealConnection);
    t->edit();
    t->set(s("DateUpdate"), dateText(now.date()));
    t->set(s("TimeUpdate"), timeText(now.time()));
    t->set(s("BusinessDate"), dateText(CurrentDate));
    t->set(s("UpdatedByID"), statusPanel(1));
    t->set(s("UpdatedByUserID"), statusPanel(2));
    t->set(s("TodayNGTD"), ENGTD[0]->text());
    t->set(s("TodayArr"), EArrivals[0]->text());
    t->set(s("TodayOOO"), EOOO[0]->text());
    // The dashboard's walk rate is the text as shown; the week's row keeps it with two decimals.
    t->set(s("TodayWalkRate"), walk.isEmpty() ? NA : walk);
    t->set(s("TodaySold"), ESold[0]->text());
    t->set(s("TodayMLOS"), MLOS[0]->text());
    t->set(s("Overbook"), EHO[0]->text());
    t->set(s("TodayAward"), EAward[0]->text());
    t->set(s("TodayRate"), *revenue::rateText(EOTA[0]->text()));
    t->set(s("TodayOcc"), revenue::occupancyText(sold, HotelRooms));
    t->set(s("TodayAvailable"), qlonglong(revenue::availableRooms(HotelRooms, sold, ooo)));
    // Example: TodayFirstSold is "40" and 46 rooms are sold now, so PickUp is "6". If
    // TodayFirstSold does not parse, the base is 0 and PickUp equals the rooms sold.
    if (TodayFirstUpdate == u"Yes") {
        // The first seven-day update of the day is the base of the pick-up.
        t->set(s("TodayFirstUpdate"), s("No"));
        t->set(s("PickUp"), s("0"));
        t->set(s("TodayFirstSold"), ESold[0]->text());
    } else {
        t->set(s("PickUp"), QString::number(sold - revenue::countOf(TodayFirstSold).value_or(0)));
    }
    t->post();
    showProgress(PB, 2);
    InsertNewData();
    showProgress(PB, 3);
    logRateChange();
    writes.commit();
    showProgress(PB, 4);
    // Passes the walk rate as stored, which is "N/A" when the field was empty.
    keepSaved(t->text(s("TodayWalkRate")));
    if (CBEmail->isChecked()) {
        // sendUpdateMail returns failure text, or nothing on success.
        if (const auto failure = sendUpdateMail()) {
            // The window stays open with what was saved, so Save sends again without logging twice.
            dashboard_.blinkMessage(HotelCode + s(" - Property successfully updated!"));
            services().dialogs->message(
                s("The statistics were saved, but the update e-mail could not be sent: ") + *failure,
                Dialogs::Icon::Error);
            return;
        }
        dashboard_.blinkMessage(s("Property successfully updated and Email notification sent!"));
    } else {
        dashboard_.blinkMessage(HotelCode + s(" - Property successfully updated!"));
    }
    accept();
}

// Mirrors the saved row into the fields loadWeek read, so a later Save in the same dialog behaves
// as it would after a reload. The first-update branch is not taken again, and logRateChange
// compares against what was just saved. TodayRate takes the rate as InsertNewData formatted it.
void Tf_Real_Revenue_Update::keepSaved(const QString& walkRate) {
    if (TodayFirstUpdate == u"Yes")
        TodayFirstSold = ESold[0]->text();
    TodayFirstUpdate = s("No");
    TodaySold = ESold[0]->text();
    TodayRate = HotelData[0].rate;
    TodayWalkRate = walkRate;
}

// Builds one row per day and writes them with OnConflict::Update. Stored rows are read in
// ascending ID order, and only the first row per date is kept. Its ID goes into the new row, so
// that row is overwritten. A day with no stored row gets a null ID and is inserted. HotelData is
// refreshed at the same time, so logRateChange and the mail see the saved values.
void Tf_Real_Revenue_Update::InsertNewData() {
    TDM& dm = dashboard_.dm();
    // The seven days' stored rows, read at once; a day's first row is the one written over.
    QVariantList days;
    for (int d = 0; d < 7; ++d) days << dateText(CurrentDate.addDays(d));
    TableObject week(s("QWeek"), dm.RealConnection);
    Select stored{s("TProperty_Revenue"),
                  Filter::eq(s("PropertyID"), HotelCode) && Filter::in(s("BusinessDate"), days),
                  {Order::asc(s("ID"))}};
    stored.columns = QStringList{s("BusinessDate"), s("WalkRate")};
    week.setQuery(stored);
    week.open();
    struct Stored {
        qlonglong id;
        QVariant walkRate;
    };
    QHash<QString, Stored> storedRows;
    for (week.first(); !week.eof(); week.next())
        if (!storedRows.contains(week.text(s("BusinessDate"))))
            storedRows.insert(week.text(s("BusinessDate")), {week.integer(s("ID")), week.value(s("WalkRate"))});
    week.close();

    QList<QVariantMap> rows;
    for (int d = 0; d < 7; ++d) {
        const size_t i = size_t(d);
        revenue::WeekDay& x = HotelData[i];
        const QString day = days[d].toString();
        QVariantMap row;
        const auto found = storedRows.constFind(day);
        const bool isStored = found != storedRows.constEnd();
        row.insert(s("ID"), isStored ? QVariant(found->id) : QVariant(QMetaType::fromType<qlonglong>()));
        if (d == 0) {
            // The first day keeps its stored walk rate when none is typed.
            const QString walk = EWalkRate->text();
            if (!walk.isEmpty() && walk != NA) {
                x.walkRate = *revenue::rateText(walk);
                row.insert(s("WalkRate"), x.walkRate);
            } else {
                // With no walk rate typed, an existing row keeps its stored walk rate and a new
                // row gets a null one.
                row.insert(s("WalkRate"), isStored ? found->walkRate : QVariant(QMetaType::fromType<QString>()));
            }
        } else {
            x.walkRate = NA;
            row.insert(s("WalkRate"), NA);
        }
        const qint64 sold = *revenue::countOf(ESold[i]->text());
        const qint64 ooo = *revenue::countOf(EOOO[i]->text());
        const qint64 doubles = *revenue::countOf(EDouble[i]->text());
        x.date = CurrentDate.addDays(d);
        x.sold = ESold[i]->text();
        x.doubles = EDouble[i]->text();
        x.arrivals = EArrivals[i]->text();
        x.comp = EComp[i]->text();
        x.outOfOrder = EOOO[i]->text();
        x.ngtd = ENGTD[i]->text();
        x.awards = EAward[i]->text();
        x.closedToArrival = CBCTA[i]->isChecked();
        x.minimumStay = MLOS[i]->text();
        x.overbook = EHO[i]->text();
        x.rate = *revenue::rateText(EOTA[i]->text());
        row.insert(s("PropertyID"), HotelCode);
        row.insert(s("BusinessDate"), day);
        row.insert(s("Sold"), x.sold);
        row.insert(s("Doubles"), x.doubles);
        row.insert(s("Arrivals"), x.arrivals);
        row.insert(s("Comp"), x.comp);
        row.insert(s("OOO"), x.outOfOrder);
        row.insert(s("NGTD"), x.ngtd);
        row.insert(s("Awards"), x.awards);
        row.insert(s("Available"), qlonglong(revenue::availableRooms(HotelRooms, sold, ooo)));
        row.insert(s("Occupancy"), revenue::occupancyText(sold, HotelRooms));
        // Kings are the rooms left over. Example: 100 rooms, 3 out of order, 60 sold and 20
        // doubles give 17.
        row.insert(s("Kings"), QString::number(HotelRooms - ooo - sold - doubles));
        row.insert(s("CTA"), x.closedToArrival ? s("True") : s("False"));
        row.insert(s("MLOS"), x.minimumStay);
        row.insert(s("HouseOverbook"), x.overbook);
        row.insert(s("OTARate"), x.rate);
        rows << row;
    }
    writeRows(*dm.RealConnection, *dm.TProperty_Revenue->table(), rows, OnConflict::Update);
    // The shared table object reads the week again when a window next asks.
    dm.TProperty_Revenue->markStale();
}

// Logs on the first update of the day, or when today's formatted rate or rooms sold differ from
// the last saved values. Example: TodayRate "129.00", the new rate "129.00" and unchanged rooms
// sold mean nothing is written.
void Tf_Real_Revenue_Update::logRateChange() {
    const QString rate = HotelData[0].rate;
    if (TodayFirstUpdate != u"Yes" && TodayRate == rate && TodaySold == ESold[0]->text())
        return;
    TableObject* log = dashboard_.dm().TRealRevenue_RateChange;
    log->open();
    log->insert();
    log->set(s("Time"), timeText(services().clock->time()));
    log->set(s("BusinessDate"), dateText(CurrentDate));
    log->set(s("UserID"), statusPanel(1));
    log->set(s("UserIDName"), statusPanel(2));
    log->set(s("ToRate"), rate);
    log->set(s("PropertyID"), HotelCode);
    // Occupancy is worked out from the first day's rooms sold as just saved.
    log->set(s("Occupancy"), revenue::occupancyText(*revenue::countOf(HotelData[0].sold), HotelRooms));
    log->set(s("RoomsSold"), HotelData[0].sold);
    log->post();
    log->close();
}

// The body is built from HotelData as InsertNewData left it, so the mail shows the formatted
// figures that were stored.
std::optional<QString> Tf_Real_Revenue_Update::sendUpdateMail() {
    revenue::WeekUpdate week;
    week.loginName = statusPanel(2);
    week.userId = statusPanel(1);
    week.propertyCode = HotelCode;
    week.rooms = HotelRooms;
    week.days = HotelData;
    return sendRevenueUpdateMail(dashboard_.dm(), HotelCode, HotelCode + s(" 7 days Update."),
                                 revenue::sevenDayMailBody(week));
}

}  // namespace tavolin
