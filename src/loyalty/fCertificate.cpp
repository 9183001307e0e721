/*
 * Builds the certificate window as a stacked widget. Its first page is the list, with status radio
 * buttons, a search row, the grid and three hidden panels for redeem, void and details; the other
 * pages are the new, types and reports panels. The grid follows DM->TCertificate, filtered by the
 * selected status view or by a search. The user's rights are kept as "Y" or "N" in hidden line
 * edits set by openCertificates. lockList disables the list while a panel is in use, and
 * applyFlags re-enables it from those fields. Redeem and void share startAdjustment and
 * finishAdjustment through an Adjustment record, and the write only lands while the row is still
 * Active.
 */
#include "loyalty/fCertificate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "loyalty/CertificateRules.h"
#include "loyalty/fCertificateNew.h"
#include "loyalty/fCertificateReports.h"
#include "loyalty/fCertificateTypes.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The index is the button id in StatusGroup, and selectedView and selectView map ids back through
// this array, so the order decides which status each radio button filters by.
const char* const Views[] = {"Active", "Redeemed", "Voided", "Expired"};

// What the details' text box can show: caption, column.
const char* const DetailTexts[][2] = {
    {"Policy", "Policy"},        {"Description", "Description"},    {"Blackout Dates", "BlackoutDates"},
    {"Free Text", "FreeText"},   {"Reason Voided", "ReasonVoided"}, {"E-mail Subject", "EmailSubject"},
    {"E-Mail", "EmailGreeting"},
};

// Builds the bold, mouse-selectable value label shared by the redeem, void and details panels.
QLabel* valueLabel(const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(s("font-weight: 600;"));
    return l;
}
}  // namespace

// Listens only to textEdited, which fires for typing and not for setText, so the rewrite below
// does not trigger itself. The cursor is put back because setText moves it to the end: typing "a"
// at position 2 of "ABCD" leaves the cursor at 3, not 5.
void forceCase(QLineEdit* edit, bool upper) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        // Already in the wanted case: nothing is rewritten, so the edit's state is left alone.
        if (cased == text)
            return;
        const int at = edit->cursorPosition();
        edit->setText(cased);
        edit->setCursorPosition(at);
    });
}

// WA_DeleteOnClose makes the window delete itself when closed, so a pointer to it is only good
// until then.
Tf_Certificate::Tf_Certificate() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Certificate"));
    setWindowTitle(s("Certificate"));
    setAttribute(Qt::WA_DeleteOnClose);

    GBCertificateList = new QGroupBox(s("List of Certificates:  "));
    GBCertificateList->setObjectName(s("GBCertificateList"));
    RGStatus = new QGroupBox(s("View Certificate Status:  "));
    RGStatus->setObjectName(s("RGStatus"));
    StatusGroup = new QButtonGroup(this);
    auto* views = new QGridLayout(RGStatus);
    // Four buttons, ids 0 to 3, in a 2x2 grid: i = 3 ("Expired") goes to row 1, column 1.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(s(Views[i]));
        b->setObjectName(s("RGStatus") + s(Views[i]));
        StatusGroup->addButton(b, i);
        views->addWidget(b, i / 2, i % 2);
    }
    auto* search = new QGroupBox(s("Search Criteria:"));
    search->setObjectName(s("GBSearch"));
    CBSearch = new QComboBox;
    CBSearch->setObjectName(s("CBSearch"));
    CBSearch->addItems({s("Certificate Number"), s("First Name"), s("Last Name"), s("Email")});
    ECertificateNumber = new QLineEdit;
    ECertificateNumber->setObjectName(s("ECertificateNumber"));
    forceCase(ECertificateNumber, true);
    BtnSearch = new QPushButton(s("Search"));
    BtnSearch->setObjectName(s("BtnSearch"));
    BtnSearch->setAutoDefault(false);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(CBSearch);
    searchRow->addWidget(ECertificateNumber, 1);
    searchRow->addWidget(BtnSearch);
    auto* top = new QHBoxLayout;
    top->addWidget(RGStatus);
    top->addWidget(search, 1);

    DBGCertificates = new DbGrid;
    DBGCertificates->setObjectName(s("DBGCertificates"));

    // Built before the list layout because GBRedeem, GBVoid and GBDetails are added to it below.
    buildRedeemPanel();
    buildVoidPanel();
    buildDetailsPanel();

    auto* list = new QVBoxLayout(GBCertificateList);
    list->addLayout(top);
    list->addWidget(DBGCertificates, 1);
    list->addWidget(GBRedeem);
    list->addWidget(GBVoid);
    list->addWidget(GBDetails);

    NewPanel = new CertificateNewPanel(*this);
    TypesPanel = new CertificateTypesPanel(*this);
    ReportsPanel = new CertificateReportsPanel(*this);
    Pages = new QStackedWidget;
    Pages->setObjectName(s("Pages"));
    // The list is added first, so it is the page shown until a command switches pages.
    Pages->addWidget(GBCertificateList);
    Pages->addWidget(NewPanel);
    Pages->addWidget(TypesPanel);
    Pages->addWidget(ReportsPanel);

    SBCreateNew = command("SBCreateNew", "Create New");
    SBRedeem = command("SBRedeem", "Redeem");
    SBVoid = command("SBVoid", "Void");
    SBCertificates = command("SBCertificates", "Certificates");
    SBReports = command("SBReports", "Reports");
    SBDeleteCertificate = command("SBDeleteCertificate", "Delete");
    SBExit = command("SBExit", "Exit");
    auto* commands = new QVBoxLayout;
    for (QToolButton* b : {SBCreateNew, SBRedeem, SBVoid, SBCertificates, SBReports, SBDeleteCertificate})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(SBExit);

    // The rights fields start at "N", so every gated command stays off until openCertificates
    // grants it. They are parented to the window though never laid out.
    auto hidden = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(s(name));
        e->setText(s("N"));
        e->hide();
        return e;
    };
    ECertificate = hidden("ECertificate");
    EVoid = hidden("EVoid");
    EIssue = hidden("EIssue");
    EDelete = hidden("EDelete");
    EReports = hidden("EReports");

    // Panel 0 holds a caption. finishAdjustment and the new panel read panel 1 as the user ID and
    // panel 2 as the user name when they stamp a row.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* body = new QHBoxLayout;
    body->addWidget(Pages, 1);
    body->addLayout(commands);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addWidget(SBStatus);

    // Every action goes through runCommand, the same wrapper whose result openCertificates checks
    // when the window first loads.
    connect(StatusGroup, &QButtonGroup::idClicked, this, [this] { runCommand([this] { ViewUpdate(); }); });
    connect(BtnSearch, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSearchClick(); }); });
    connect(ECertificateNumber, &QLineEdit::returnPressed, this,
            [this] { runCommand([this] { BtnSearchClick(); }); });
    connect(DBGCertificates, &DbGrid::rowActivated, this,
            [this] { runCommand([this] { DBGCertificatesDblClick(); }); });
    connect(SBCreateNew, &QToolButton::clicked, this, [this] { runCommand([this] { SBCreateNewClick(); }); });
    connect(SBRedeem, &QToolButton::clicked, this, [this] { runCommand([this] { SBRedeemClick(); }); });
    connect(SBVoid, &QToolButton::clicked, this, [this] { runCommand([this] { SBVoidClick(); }); });
    connect(SBCertificates, &QToolButton::clicked, this,
            [this] { runCommand([this] { SBCertificatesClick(); }); });
    connect(SBReports, &QToolButton::clicked, this, [this] { runCommand([this] { SBReportsClick(); }); });
    connect(SBDeleteCertificate, &QToolButton::clicked, this,
            [this] { runCommand([this] { SBDeleteCertificateClick(); }); });
    // Exit closes directly, so any cleanup belongs in closeEvent.
    connect(SBExit, &QToolButton::clicked, this, &QWidget::close);
    resize(1180, 700);
}

Tf_Certificate::~Tf_Certificate() = default;

// NoFocus keeps a click on a command from taking focus away from the field being typed in.
QToolButton* Tf_Certificate::command(const char* name, const char* text) {
    auto* b = new QToolButton;
    b->setObjectName(s(name));
    b->setText(s(text));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(112, 40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(
        s("QToolButton { font-weight: 600; border: 1px solid #c9d1dc; border-radius: 3px; }"
          "QToolButton:hover { background: #e8eef6; }"
          "QToolButton:disabled { color: #9aa3ad; border-color: #e1e5ea; }"));
    return b;
}

// The panel stays hidden until startAdjustment fills and shows it for the selected certificate.
void Tf_Certificate::buildRedeemPanel() {
    GBRedeem = new QGroupBox(s("Please enter the  Reservation Confirmation Number: "));
    GBRedeem->setObjectName(s("GBRedeem"));
    LRedeemNumber = valueLabel(s("LRedeemNumber"));
    LRedeemName = valueLabel(s("LRedeemName"));
    LRedeemLastName = valueLabel(s("LRedeemLastName"));
    EReservationNumber = new QLineEdit;
    EReservationNumber->setObjectName(s("EReservationNumber"));
    forceCase(EReservationNumber, true);
    BtnRedeem = new QPushButton(s("Redeem"));
    BtnRedeem->setObjectName(s("BtnRedeem"));
    BtnRedeemCancel = new QPushButton(s("Cancel"));
    BtnRedeemCancel->setObjectName(s("BtnRedeemCancel"));
    auto* g = new QGridLayout(GBRedeem);
    g->addWidget(new QLabel(s("Certificate Number:")), 0, 0);
    g->addWidget(LRedeemNumber, 0, 1);
    g->addWidget(new QLabel(s("First Name:")), 0, 2);
    g->addWidget(LRedeemName, 0, 3);
    g->addWidget(new QLabel(s("Last Name:")), 0, 4);
    g->addWidget(LRedeemLastName, 0, 5);
    g->addWidget(new QLabel(s("Reservation Number:")), 1, 0);
    g->addWidget(EReservationNumber, 1, 1, 1, 3);
    g->addWidget(BtnRedeem, 1, 4);
    g->addWidget(BtnRedeemCancel, 1, 5);
    GBRedeem->hide();
    connect(BtnRedeem, &QPushButton::clicked, this, [this] { runCommand([this] { BtnRedeemClick(); }); });
    // Return in the reservation field clicks BtnRedeem, so it takes the same runCommand path and
    // the same empty-field check.
    connect(EReservationNumber, &QLineEdit::returnPressed, BtnRedeem, &QPushButton::click);
    // Cancel leaves redeemId_ set; the next startAdjustment overwrites it before the panel is
    // shown again.
    connect(BtnRedeemCancel, &QPushButton::clicked, this, [this] {
        closePanelsBesideList();
        applyFlags();
    });
}

void Tf_Certificate::buildVoidPanel() {
    GBVoid = new QGroupBox(s("Enter an explanation for voiding this certificate:  "));
    GBVoid->setObjectName(s("GBVoid"));
    LVoidNumber = valueLabel(s("LVoidNumber"));
    LVoidName = valueLabel(s("LVoidName"));
    LVoidLastName = valueLabel(s("LVoidLastName"));
    MReasonVoided = new QPlainTextEdit;
    MReasonVoided->setObjectName(s("MReasonVoided"));
    // Three text lines tall plus 12 pixels for the frame.
    MReasonVoided->setFixedHeight(MReasonVoided->fontMetrics().lineSpacing() * 3 + 12);
    tabMovesOn(MReasonVoided);
    BtnVoid = new QPushButton(s("Void"));
    BtnVoid->setObjectName(s("BtnVoid"));
    BtnVoidCancel = new QPushButton(s("Cancel"));
    BtnVoidCancel->setObjectName(s("BtnVoidCancel"));
    auto* g = new QGridLayout(GBVoid);
    g->addWidget(new QLabel(s("Certificate Number:")), 0, 0);
    g->addWidget(LVoidNumber, 0, 1);
    g->addWidget(new QLabel(s("First Name:")), 0, 2);
    g->addWidget(LVoidName, 0, 3);
    g->addWidget(new QLabel(s("Last Name:")), 0, 4);
    g->addWidget(LVoidLastName, 0, 5);
    g->addWidget(MReasonVoided, 1, 0, 1, 4);
    g->addWidget(BtnVoid, 1, 4, Qt::AlignTop);
    g->addWidget(BtnVoidCancel, 1, 5, Qt::AlignTop);
    GBVoid->hide();
    connect(BtnVoid, &QPushButton::clicked, this, [this] { runCommand([this] { BtnVoidClick(); }); });
    connect(BtnVoidCancel, &QPushButton::clicked, this, [this] {
        // The typed reason is dropped so a later void does not start with it.
        MReasonVoided->clear();
        closePanelsBesideList();
        applyFlags();
    });
}

// Each value label is registered in details_ under its caption. DBGCertificatesDblClick looks the
// labels up by the same captions and calls setText on the result unchecked, so a caption changed
// here must be changed there too.
void Tf_Certificate::buildDetailsPanel() {
    GBDetails = new QGroupBox(s("Certificate Details:  "));
    GBDetails->setObjectName(s("GBDetails"));
    auto* g = new QGridLayout(GBDetails);
    const char* const facts[] = {
        "CERTIFICATE STATUS:", "Certificate Number:", "Guest Name:",      "Last Name:", "Guest's E-mail:",
        "Certificate Name:",   "Certificate Value:",  "Expiration Date:", "Emailed:"};
    int row = 0;
    for (const char* f : facts) {
        QLabel* v = valueLabel(s("LDetail%1").arg(row));
        details_.insert(s(f), v);
        // Nine facts in columns of five: row 7 ("Expiration Date:") lands in grid row 2, label
        // column 2 and value column 3.
        g->addWidget(new QLabel(s(f)), row % 5, (row / 5) * 2);
        g->addWidget(v, row % 5, (row / 5) * 2 + 1);
        ++row;
    }
    // Who did what and when.
    auto* stamps = new QGridLayout;
    const char* const heads[] = {"User ID:", "User Name:", "Date:", "Time:"};
    for (int c = 0; c < 4; ++c) stamps->addWidget(new QLabel(s(heads[c])), 0, c + 1);
    const char* const events[] = {"Issued", "Redeemed", "Voided"};
    for (int r = 0; r < 3; ++r) {
        stamps->addWidget(new QLabel(s(events[r])), r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            QLabel* v = valueLabel(s("LStamp%1%2").arg(r).arg(c));
            // The key is the event, a space and the head, e.g. "Redeemed Date:".
            details_.insert(s(events[r]) + u' ' + s(heads[c]), v);
            stamps->addWidget(v, r + 1, c + 1);
        }
    }
    stamps->addWidget(new QLabel(s("Redeemed (Res#:)")), 4, 0);
    QLabel* res = valueLabel(s("LStampReservation"));
    details_.insert(s("Redeemed (Res#:)"), res);
    stamps->addWidget(res, 4, 1, 1, 4);
    // The stamps span columns 0 to 3 under the facts; the text box below takes column 4 across
    // rows 0 to 5.
    g->addLayout(stamps, 5, 0, 1, 4);

    CBDetailsText = new QComboBox;
    CBDetailsText->setObjectName(s("CBDetailsText"));
    // Each item's data is the column name, which showDetailsText reads from the current row.
    for (const auto& t : DetailTexts) CBDetailsText->addItem(s(t[0]), s(t[1]));
    MDetailsText = new QPlainTextEdit;
    MDetailsText->setObjectName(s("MDetailsText"));
    MDetailsText->setReadOnly(true);
    tabMovesOn(MDetailsText);
    BtnDetailsExit = new QPushButton(s("Exit"));
    BtnDetailsExit->setObjectName(s("BtnDetailsExit"));
    auto* text = new QVBoxLayout;
    text->addWidget(CBDetailsText);
    text->addWidget(MDetailsText, 1);
    text->addWidget(BtnDetailsExit, 0, Qt::AlignRight);
    g->addLayout(text, 0, 4, 6, 1);
    g->setColumnStretch(4, 1);
    GBDetails->hide();
    connect(CBDetailsText, &QComboBox::currentIndexChanged, this, [this] { showDetailsText(); });
    connect(BtnDetailsExit, &QPushButton::clicked, this, [this] {
        closePanelsBesideList();
        applyFlags();
    });
}

// Returns nullptr for a caption that was never registered.
QLabel* Tf_Certificate::detail(const QString& caption) const {
    return details_.value(caption);
}

QString Tf_Certificate::selectedView() const {
    // checkedId is -1 when no button is checked, as a search leaves it, giving an empty view.
    const int id = StatusGroup->checkedId();
    return id < 0 ? QString() : s(Views[id]);
}

// An empty or unknown status unchecks every button. This is how a search marks that the grid shows
// search results rather than a view.
void Tf_Certificate::selectView(const QString& status) {
    for (int i = 0; i < 4; ++i)
        if (status == QLatin1String(Views[i])) {
            StatusGroup->setExclusive(true);
            StatusGroup->button(i)->setChecked(true);
            return;
        }
    // No view: every button unchecked, which an exclusive group does not allow.
    StatusGroup->setExclusive(false);
    for (QAbstractButton* b : StatusGroup->buttons()) b->setChecked(false);
    StatusGroup->setExclusive(true);
}

void Tf_Certificate::FormShow() {
    // Expiring runs before the view filter, so certificates due today already appear under
    // Expired.
    certificates::expireCertificates(*DM, services().clock->today());
    TableObject* t = DM->TCertificate;
    t->open();
    // Newest first, and a page at a time: ten years of expired certificates are not read to be shown.
    t->setOrder({Order::desc(s("ID"))});
    t->setPage(200);
    // A view already chosen is kept; openCertificates chooses Active before calling this.
    if (selectedView().isEmpty())
        selectView(certificates::Active);
    // The view's filter first, so the grid never reads the whole table.
    ViewUpdate();
    // The grid gets its model only after ViewUpdate has filtered, so ViewUpdate skips followCursor
    // on this first pass.
    DBGCertificates->setTable(t, {{s("ID"), s("ID")},
                                  {s("CertificateNumber"), s("Certificate #")},
                                  {s("Status"), s("Status")},
                                  {s("GuestName"), s("Name")},
                                  {s("GuestLastName"), s("Last Name")},
                                  {s("CertificateName"), s("Certificate Description")},
                                  {s("Value"), s("Value"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                  {s("ExpirationDate"), s("Exp. Date")}});
    applyFlags();
}

// With no view selected (after a search) this returns at once, so the search filter stays on the
// grid.
void Tf_Certificate::ViewUpdate() {
    const QString view = selectedView();
    if (view.isEmpty())
        return;
    TableObject* t = DM->TCertificate;
    t->open();
    t->filterBy(Filter::eq(s("Status"), view));
    t->first();
    // The grid has no model until FormShow's setTable, which runs after the first call here.
    if (DBGCertificates->tableModel())
        DBGCertificates->followCursor();
}

// Redeem and Exit need no right and are always enabled. The other commands depend on their hidden
// "Y"/"N" field. The list controls are all re-enabled; the panels are not hidden here.
void Tf_Certificate::applyFlags() {
    SBCertificates->setEnabled(ECertificate->text() == QLatin1String("Y"));
    SBVoid->setEnabled(EVoid->text() == QLatin1String("Y"));
    SBCreateNew->setEnabled(EIssue->text() == QLatin1String("Y"));
    SBDeleteCertificate->setEnabled(EDelete->text() == QLatin1String("Y"));
    SBReports->setEnabled(EReports->text() == QLatin1String("Y"));
    SBRedeem->setEnabled(true);
    SBExit->setEnabled(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBGCertificates, RGStatus, CBSearch, ECertificateNumber, BtnSearch})
        w->setEnabled(true);
}

// keepDelete is used by the details panel: Delete stays available there, but only with the delete
// right.
void Tf_Certificate::lockList(bool keepDelete) {
    for (QWidget* w : std::initializer_list<QWidget*>{DBGCertificates, RGStatus, CBSearch, ECertificateNumber,
                                                      BtnSearch, SBCreateNew, SBRedeem, SBVoid,
                                                      SBCertificates, SBReports, SBDeleteCertificate})
        w->setEnabled(false);
    if (keepDelete)
        SBDeleteCertificate->setEnabled(EDelete->text() == QLatin1String("Y"));
}

// The new panel calls this on finish or cancel: list page, panels closed, rights reapplied, view
// refiltered.
void Tf_Certificate::returnToList() {
    Pages->setCurrentWidget(GBCertificateList);
    closePanelsBesideList();
    applyFlags();
    ViewUpdate();
}

void Tf_Certificate::closePanelsBesideList() {
    GBRedeem->hide();
    GBVoid->hide();
    GBDetails->hide();
}

// Empty when there is no data module, the table is closed or empty, or there is no current record.
// Every command that needs a selection checks this first.
QString Tf_Certificate::selectedId() const {
    TableObject* t = DM ? DM->TCertificate : nullptr;
    if (!t || !t->active() || t->isEmpty() || t->recNo() < 0)
        return {};
    return t->text(s("ID"));
}

void Tf_Certificate::BtnSearchClick() {
    Services& sv = services();
    const QString text = ECertificateNumber->text();
    if (text.isEmpty()) {
        sv.dialogs->message(s("Please enter a search criteria!"));
        ECertificateNumber->setFocus();
        return;
    }
    static const char* const columns[] = {"CertificateNumber", "GuestName", "GuestLastName", "GuestEmail"};
    // An unset combo (index -1) searches by certificate number.
    const int criterion = std::max(0, CBSearch->currentIndex());
    const QString column = s(columns[criterion]);
    // Clears the view so selectedView is empty and a later ViewUpdate does not replace the search
    // filter.
    selectView(QString());
    TableObject* t = DM->TCertificate;
    t->open();
    // Only e-mail (index 3) is matched without case. Numbers and names are compared exactly, which
    // matches the upper case forceCase and Create give them.
    t->filterBy(criterion == 3 ? Filter::eqNoCase(column, text) : Filter::eq(column, text));
    t->first();
    DBGCertificates->followCursor();
    // Nothing found: back to the Active view so the grid is not left empty.
    if (t->isEmpty()) {
        sv.dialogs->message(s("No Certificate found under the selected criteria!"));
        selectView(certificates::Active);
        ViewUpdate();
    }
}

void Tf_Certificate::SBCreateNewClick() {
    // The number's row first: when it cannot be written the list stays as it was.
    NewPanel->start();
    closePanelsBesideList();
    lockList();
    Pages->setCurrentWidget(NewPanel);
    // Opens on the first name, the first field BtnCreateClick checks.
    NewPanel->EFirstName->setFocus();
}

// Redeem and Void differ only in their texts, the status they give and the column of their own.
struct Tf_Certificate::Adjustment {
    // Written into the Status column, replacing Active.
    QString status;      // certificates::Redeemed or certificates::Voided
    // Appended to the stamp columns: "Redeemed" gives UserIDRedeemed, UserNameRedeemed,
    // DateRedeemed and TimeRedeemed.
    QString suffix;      // of the stamp columns: UserIDRedeemed, DateVoided, ...
    QString noneChosen;  // no row selected, or it is gone
    QString confirmation;
    // The panel startAdjustment shows and finishAdjustment hides.
    QGroupBox* panel;
    QLabel* number;
    QLabel* name;
    QLabel* lastName;
    // The field the user fills: the reservation line edit or the reason text box. clearEntry
    // handles both kinds.
    QWidget* entry;
    // Points at redeemId_ or voidId_. The ID is kept when the panel opens, so the update hits that
    // row even if the grid cursor moves while the panel is open.
    QString* id;
};

Tf_Certificate::Adjustment Tf_Certificate::redeeming() {
    return {certificates::Redeemed, s("Redeemed"), s("Please select a certificate to redeem!"),
            s("Please confirm that you would like REDEEM this Certificate!"), GBRedeem, LRedeemNumber,
            LRedeemName, LRedeemLastName, EReservationNumber, &redeemId_};
}

Tf_Certificate::Adjustment Tf_Certificate::voiding() {
    return {certificates::Voided, s("Voided"), s("Please select a certificate to void!"),
            s("Please confirm that you would like VOID this Certificate!"), GBVoid, LVoidNumber, LVoidName,
            LVoidLastName, MReasonVoided, &voidId_};
}

// The steps run in order: a row must be selected, certificates::refusalFor must return nothing for
// its status, and the user must confirm. Only then is the ID kept, the panel filled, the list
// locked and the panel shown.
void Tf_Certificate::startAdjustment(const Adjustment& a) {
    Services& sv = services();
    const QString id = selectedId();
    if (id.isEmpty()) {
        sv.dialogs->message(a.noneChosen);
        // No selection: the view is refiltered, which can restore a lost current row.
        ViewUpdate();
        return;
    }
    TableObject* t = DM->TCertificate;
    // An empty refusal means the status allows the change.
    const QString refusal = certificates::refusalFor(t->text(s("Status")));
    if (!refusal.isEmpty()) {
        sv.dialogs->message(refusal);
        return;
    }
    if (!sv.dialogs->confirm(a.confirmation))
        return;
    *a.id = id;
    a.number->setText(t->text(s("CertificateNumber")));
    a.name->setText(t->text(s("GuestName")));
    a.lastName->setText(t->text(s("GuestLastName")));
    clearEntry(a.entry);
    closePanelsBesideList();
    lockList();
    a.panel->show();
    a.entry->setFocus();
}

// The update is conditional on both the kept ID and Status = Active. When nothing changes (changed
// == 0), the row is gone or no longer active. report is non-empty only for redeem, whose adjusted
// row is previewed.
void Tf_Certificate::finishAdjustment(const Adjustment& a, const QString& column, const QString& value,
                                      const QString& report) {
    Services& sv = services();
    const QDateTime now = sv.clock->now();
    // The selected row by its ID (two certificates issued in one second share a number), and only
    // while it is still active: another workstation may have redeemed or voided it meanwhile.
    const Filter row = Filter::eq(s("ID"), *a.id);
    const int changed = updateRows(*DM->HotelConnection, s("TCertificate"),
                                   row && Filter::eq(s("Status"), certificates::Active),
                                   {{s("Status"), a.status},
                                    {s("UserID") + a.suffix, SBStatus->panel(1)},
                                    {s("UserName") + a.suffix, SBStatus->panel(2)},
                                    {s("Date") + a.suffix, dateText(now.date())},
                                    {s("Time") + a.suffix, timeText(now.time())},
                                    {column, value}});
    // A separate table object on the one row, used either to explain the refusal or to feed the
    // preview, without moving the grid's table.
    if (changed == 0 || !report.isEmpty()) {
        TableObject one(s("TCertificate") + a.suffix, s("TCertificate"), DM->HotelConnection);
        one.open();
        one.filterBy(row);
        if (changed == 0) {
            // A row that is gone gives the "select a certificate" text; a row that is still there
            // gives the refusal its new status earns.
            const QString refusal = one.isEmpty() ? QString() : certificates::refusalFor(one.text(s("Status")));
            sv.dialogs->message(refusal.isEmpty() ? a.noneChosen : refusal);
        } else {
            certificates::previewCertificates(*DM, one, report);
        }
        one.close();
    }
    a.panel->hide();
    clearEntry(a.entry);
    a.number->clear();
    a.id->clear();
    applyFlags();
    // After a search, ViewUpdate changes nothing, so the table is refreshed here to show the new
    // status in the search results.
    if (selectedView().isEmpty())
        DM->TCertificate->refresh();
    ViewUpdate();
}

void Tf_Certificate::clearEntry(QWidget* entry) {
    if (auto* line = qobject_cast<QLineEdit*>(entry))
        line->clear();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(entry))
        text->clear();
}

void Tf_Certificate::SBRedeemClick() { startAdjustment(redeeming()); }

void Tf_Certificate::SBVoidClick() { startAdjustment(voiding()); }

void Tf_Certificate::BtnRedeemClick() {
    // Trimmed before both the empty check and the write.
    const QString reservation = EReservationNumber->text().trimmed();
    if (reservation.isEmpty()) {
        services().dialogs->message(s("Please inform the reservation number redeeming this certificate!"));
        EReservationNumber->setFocus();
        return;
    }
    finishAdjustment(redeeming(), s("ReservationNumRedeemed"), reservation, s("CertificateAdjustment.fr3"));
}

void Tf_Certificate::BtnVoidClick() {
    const QString reason = MReasonVoided->toPlainText();
    // Only the check ignores whitespace; the reason is stored as typed.
    if (reason.trimmed().isEmpty()) {
        services().dialogs->message(s("Please inform the reason for voiding this certificate!"));
        MReasonVoided->setFocus();
        return;
    }
    // Void has no report, so nothing is previewed.
    finishAdjustment(voiding(), s("ReasonVoided"), reason, QString());
}

// Deletes the grid's current row whatever its status, after a confirmation. The details panel is
// closed only if it was open, since it showed that row.
void Tf_Certificate::SBDeleteCertificateClick() {
    Services& sv = services();
    const QString id = selectedId();
    if (id.isEmpty()) {
        sv.dialogs->message(s("Please select a certificate to delete"));
        return;
    }
    if (!sv.dialogs->confirm(s("Please confirm that you would like delete this Certificate!")))
        return;
    DM->TCertificate->remove();
    if (GBDetails->isVisible()) {
        closePanelsBesideList();
        applyFlags();
    }
}

void Tf_Certificate::SBCertificatesClick() {
    // start runs before anything is locked or switched, so if it fails the list stays usable.
    TypesPanel->start();
    closePanelsBesideList();
    lockList();
    Pages->setCurrentWidget(TypesPanel);
}

void Tf_Certificate::SBReportsClick() {
    closePanelsBesideList();
    lockList();
    ReportsPanel->start();
    Pages->setCurrentWidget(ReportsPanel);
}

// Rows without a certificate number are ignored. Otherwise the panel is filled from the current
// row through the captions registered in buildDetailsPanel.
void Tf_Certificate::DBGCertificatesDblClick() {
    TableObject* t = DM->TCertificate;
    if (selectedId().isEmpty() || t->text(s("CertificateNumber")).isEmpty())
        return;
    const char* const facts[][2] = {
        {"CERTIFICATE STATUS:", "Status"}, {"Certificate Number:", "CertificateNumber"},
        {"Guest Name:", "GuestName"},      {"Last Name:", "GuestLastName"},
        {"Guest's E-mail:", "GuestEmail"}, {"Certificate Name:", "CertificateName"},
        {"Certificate Value:", "Value"},   {"Expiration Date:", "ExpirationDate"},
        {"Emailed:", "Emailed"},
    };
    // Each caption must exist in details_, or value returns nullptr.
    for (const auto& f : facts) details_.value(s(f[0]))->setText(t->text(s(f[1])));
    const char* const stamps[][5] = {
        {"Issued", "UserID", "UserName", "DateIssued", "TimeIssued"},
        {"Redeemed", "UserIDRedeemed", "UserNameRedeemed", "DateRedeemed", "TimeRedeemed"},
        {"Voided", "UserIDVoided", "UserNameVoided", "DateVoided", "TimeVoided"},
    };
    const char* const heads[] = {"User ID:", "User Name:", "Date:", "Time:"};
    // For st = Voided and c = 2, the key is "Voided Date:" and the column is st[3], "DateVoided".
    for (const auto& st : stamps)
        for (int c = 0; c < 4; ++c)
            details_.value(s(st[0]) + u' ' + s(heads[c]))->setText(t->text(s(st[c + 1])));
    details_.value(s("Redeemed (Res#:)"))->setText(t->text(s("ReservationNumRedeemed")));
    // Index 0 may already be current, in which case no change signal fires, so the text is shown
    // explicitly after.
    CBDetailsText->setCurrentIndex(0);
    showDetailsText();
    closePanelsBesideList();
    // The list stays locked while details show, apart from Delete.
    lockList(true);
    GBDetails->show();
}

void Tf_Certificate::showDetailsText() {
    TableObject* t = DM ? DM->TCertificate : nullptr;
    if (!t || selectedId().isEmpty()) {
        MDetailsText->clear();
        return;
    }
    // The column comes from the combo's item data, e.g. "BlackoutDates" for "Blackout Dates".
    MDetailsText->setPlainText(t->text(CBDetailsText->currentData().toString()));
}

void Tf_Certificate::closeEvent(QCloseEvent* event) {
    // A number taken for a certificate never issued leaves no row behind.
    if (NewPanel->pending())
        runCommand([this] { NewPanel->discard(); });
    // The data module's tables are shared, so they are closed and the sort is cleared when the
    // window goes.
    if (DM) {
        DM->TCertificate->close();
        DM->TCertificate->setSort({});
        DM->TCertificateList->close();
    }
    QWidget::closeEvent(event);
}

// Returns nullptr when there is no data module or the first load fails; in that case the window
// closes and deletes itself.
Tf_Certificate* openCertificates(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Certificate();
    // SBStatus takes its panels from the host's status bar, which gives finishAdjustment and the
    // new panel the user ID and user name they stamp.
    if (StatusPanels* status = host.statusPanels())
        window->SBStatus->copyFrom(*status, 1, 6);
    const LoginState& state = login();
    // Each right sets both its button and its hidden field, so the first display and every later
    // applyFlags agree.
    const struct {
        const char* right;
        QToolButton* button;
        QLineEdit* field;
    } rights[] = {
        {"UserCreateCertificate", window->SBCertificates, window->ECertificate},
        {"UserVoidCertificate", window->SBVoid, window->EVoid},
        {"UserIssueCertificate", window->SBCreateNew, window->EIssue},
        {"UserDeleteCertificate", window->SBDeleteCertificate, window->EDelete},
        {"UserReportsCertificate", window->SBReports, window->EReports},
    };
    for (const auto& r : rights) {
        const bool granted = state.granted(QLatin1String(r.right));
        r.button->setEnabled(granted);
        r.field->setText(granted ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    // Set again by the new panel's start; this sets the date before any certificate is begun.
    window->NewPanel->DTPExpiration->setDate(services().clock->today());
    window->selectView(certificates::Active);
    openOver(window, host.hostWindow());
    host.standAside(window, ModuleHost::Aside::Disabled);
    window->show();
    // The first load runs only after show, and any failure in it closes the window.
    if (!runCommand([window] {
            DM->TCertificate->open();
            window->FormShow();
        })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
