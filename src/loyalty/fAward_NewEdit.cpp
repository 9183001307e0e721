/*
 * Runs the window that adds or modifies one points request and writes it to the TAwards table. The
 * constructor builds the form, installs a key and focus filter and wires the signals; startAdd or
 * startModify must then fill it, with id_ 0 meaning a new request. The chosen origin decides which
 * extra fields show: the MAGC origin locks department, type and points and derives points and
 * details from nights times the property's per-night points. loading_ stays true while code fills
 * fields, so change handlers ignore those changes. Submit checks the fields in a fixed order, then
 * Save writes the row, and the window clears and closes.
 */
#include "loyalty/fAward_NewEdit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "host/LoginState.h"
#include "loyalty/AwardRules.h"
#include "loyalty/fCertificate.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// Shown by eventFilter whenever it rejects a typed character.
const QString NumbersOnly = QStringLiteral("Please enter Numbers only");

// Gives each new field an object name equal to its member name.
QLineEdit* edit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(s(name));
    return e;
}

// Editable combos just take the text. Fixed combos select the matching item and append the text
// when it is missing. For example, a text absent from a five-item list becomes item 5 and is
// selected. An empty text that is not found leaves index -1, meaning no selection.
void setComboText(QComboBox* c, const QString& text) {
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    int i = c->findText(text);
    if (i < 0 && !text.isEmpty()) {
        c->addItem(text);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// Editable combos also lose their typed text, so the field really looks empty.
void emptyCombo(QComboBox* c) {
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->clearEditText();
}
}  // namespace

// A beforePopup that returns false keeps the list closed. With no callback set, the list opens as
// usual.
void AskingComboBox::showPopup() {
    if (beforePopup && !beforePopup())
        return;
    QComboBox::showPopup();
}

Tf_Award_NewEdit::Tf_Award_NewEdit()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(s("f_Award_NewEdit"));
    // Closing also deletes the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    EName = edit("EName");
    forceCase(EName, true);
    ELastName = edit("ELastName");
    forceCase(ELastName, true);
    ERoom = edit("ERoom");
    forceCase(ERoom, true);
    ESPGNumber = edit("ESPGNumber");
    EPoints = edit("EPoints");
    // Nine characters hold at most 999999999 points.
    EPoints->setMaxLength(9);
    EPoints->setText(s("0"));
    CBUrgent = new QCheckBox(s("Urgent Request"));
    CBUrgent->setObjectName(s("CBUrgent"));
    CBOrigin = new QComboBox;
    CBOrigin->setObjectName(s("CBOrigin"));
    CBOrigin->addItems(awards::origins());
    // Nothing is preselected. The activated signal fires only on a user's choice, so this line
    // starts no origin handling.
    CBOrigin->setCurrentIndex(-1);
    CBDepartment = new QComboBox;
    CBDepartment->setObjectName(s("CBDepartment"));
    CBType = new AskingComboBox;
    CBType->setObjectName(s("CBType"));
    CBType->setEditable(true);
    // Typed types are never added to the list. CBTypeExit offers to store them in the description
    // table instead.
    CBType->setInsertPolicy(QComboBox::NoInsert);
    forceCase(CBType->lineEdit(), true);
    // Before the type list opens, CBTypeDropDown refills it for the current department. The list
    // stays closed when that returns false, which happens when there is no department or no stored
    // types.
    CBType->beforePopup = [this] {
        bool open = false;
        runCommand([&] { open = CBTypeDropDown(); });
        return open;
    };
    MDetails = new QPlainTextEdit;
    MDetails->setObjectName(s("MDetails"));
    tabMovesOn(MDetails);
    LCSFNumber = new QLabel(s("CSF File Number:"));
    ECSFNumber = edit("ECSFNumber");
    LCheckIn = new QLabel(s("Check-In"));
    DTPCheckIn = new QDateEdit;
    DTPCheckIn->setObjectName(s("DTPCheckIn"));
    DTPCheckIn->setDisplayFormat(s("MM/dd/yyyy"));
    DTPCheckIn->setCalendarPopup(true);
    LNights = new QLabel(s("Nights:"));
    ENights = edit("ENights");
    ENights->setMaxLength(3);
    LUnitPrice = new QLabel;
    LUnitPrice->setObjectName(s("LUnitPrice"));
    LTotal = new QLabel;
    LTotal->setObjectName(s("LTotal"));
    LTotal->setStyleSheet(s("font-weight: 600;"));
    BtnClearForm = new QPushButton(s("Clear Form"));
    BtnClearForm->setObjectName(s("BtnClearForm"));
    BtnSubmit = new QPushButton(s("Submit"));
    BtnSubmit->setObjectName(s("BtnSubmit"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    for (QPushButton* b : {BtnClearForm, BtnSubmit, BtnExit}) b->setAutoDefault(false);

    auto* g = new QGridLayout;
    int row = 0;
    // Adds one caption and field row to the grid. Passing a label replaces the caption, so the
    // CSF, check-in and nights labels can be hidden together with their fields.
    auto line = [&](const char* caption, QWidget* field, QWidget* label = nullptr) {
        QWidget* l = label ? label : new QLabel(s(caption));
        g->addWidget(l, row, 0);
        g->addWidget(field, row, 1);
        ++row;
    };
    line("FIRST NAME:", EName);
    line("LAST NAME:", ELastName);
    line("Room#:", ERoom);
    line("SPG Number:", ESPGNumber);
    line("Amount of Points:", EPoints);
    g->addWidget(CBUrgent, row++, 1);
    line("Origin:", CBOrigin);
    line("", ECSFNumber, LCSFNumber);
    line("", DTPCheckIn, LCheckIn);
    line("", ENights, LNights);
    line("Department:", CBDepartment);
    line("Type:", CBType);
    g->addWidget(new QLabel(s("Details:")), row, 0, Qt::AlignTop);
    g->addWidget(MDetails, row++, 1);
    // Only the details row takes spare height.
    g->setRowStretch(row - 1, 1);
    auto* prices = new QHBoxLayout;
    prices->addWidget(new QLabel(s("Unit Price")));
    prices->addWidget(LUnitPrice);
    prices->addStretch();
    prices->addWidget(new QLabel(s("Total:")));
    prices->addWidget(LTotal);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnClearForm);
    buttons->addStretch();
    buttons->addWidget(BtnSubmit);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(g, 1);
    root->addLayout(prices);
    root->addLayout(buttons);

    // The filter screens typed keys in points, nights and member number, and catches focus leaving
    // points and type. eventFilter leaves CBType's keys alone.
    for (QObject* o : {static_cast<QObject*>(EPoints), static_cast<QObject*>(ENights),
                       static_cast<QObject*>(ESPGNumber), static_cast<QObject*>(CBType)})
        o->installEventFilter(this);

    // textEdited fires only for user edits. Erasing the field puts back a selected "0", so the
    // next digit replaces it and the field never stays empty.
    connect(EPoints, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty()) {
            EPoints->setText(s("0"));
            EPoints->selectAll();
        }
    });
    // textChanged also covers programmatic changes, such as the points written by rebuildNights,
    // so the total follows them.
    connect(EPoints, &QLineEdit::textChanged, this, [this] { showTotal(); });
    connect(ENights, &QLineEdit::textChanged, this, [this] { ENightsChange(); });
    // Lines and points follow the check-in date as well, so the e-mail's arrival and nights agree.
    connect(DTPCheckIn, &QDateEdit::dateChanged, this, [this] {
        // loading_ is true when CBOriginChange sets today's date, so this skips rebuilding before
        // the nights are set.
        if (magc() && !loading_)
            rebuildNights();
    });
    // The activated signal reacts only to the user, so startModify's setEditText on the origin
    // clears no fields.
    connect(CBOrigin, &QComboBox::activated, this, [this] { runCommand([this] { CBOriginChange(); }); });
    connect(CBDepartment, &QComboBox::currentTextChanged, this, [this] { CBDepartmentChange(); });
    connect(BtnClearForm, &QPushButton::clicked, this, [this] { BtnClearFormClick(); });
    connect(BtnSubmit, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSubmitClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Starts with the origin fields hidden and a total for 0 points.
    ClearForm();
    resize(520, 640);
}

bool Tf_Award_NewEdit::magc() const {
    return CBOrigin->currentText() == awards::OriginMagc;
}

// Unparsable points count as 0, and a total that totalCost cannot give shows as an empty Money.
void Tf_Award_NewEdit::showTotal() {
    const auto points = awards::parsePoints(EPoints->text());
    const auto total = awards::totalCost(points.value_or(0), login().HotelAwardPointsValue);
    LTotal->setText(awards::dollars(total.value_or(Money())));
}

void Tf_Award_NewEdit::showOriginFields(bool csf, bool greenChoice) {
    LCSFNumber->setVisible(csf);
    ECSFNumber->setVisible(csf);
    for (QWidget* w : std::initializer_list<QWidget*>{LCheckIn, DTPCheckIn, LNights, ENights})
        w->setVisible(greenChoice);
}

// loading_ is held so the change handlers set off by clearing do nothing. Every child is enabled
// again and given the default palette, which undoes the locks set by startModify and by the MAGC
// origin.
void Tf_Award_NewEdit::ClearForm() {
    loading_ = true;
    for (QLineEdit* e : {EName, ELastName, ERoom, ESPGNumber, ECSFNumber, ENights}) e->clear();
    EPoints->setText(s("0"));
    MDetails->clear();
    for (QComboBox* c : {CBOrigin, CBDepartment, static_cast<QComboBox*>(CBType)}) emptyCombo(c);
    CBUrgent->setChecked(false);
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setEnabled(true);
        w->setPalette(QPalette());
    }
    showOriginFields(false, false);
    loading_ = false;
    showTotal();
}

void Tf_Award_NewEdit::startAdd() {
    id_ = 0;
    setWindowTitle(s("Add Request"));
    BtnSubmit->setText(s("Submit"));
    BtnClearForm->show();
    // Fixed lists make a new request pick its origin and department from the lists.
    CBOrigin->setEditable(false);
    CBDepartment->setEditable(false);
    ClearForm();
    CBDepartment->clear();
    // The department list comes from the whole complaint-type table. setFiltered(false) drops any
    // filter left on this table.
    TableObject* types = DM->TComplaint_Type;
    types->open();
    types->setFiltered(false);
    for (int r = 0; r < types->recordCount(); ++r) CBDepartment->addItem(types->textAt(r, s("ComplaintType")));
    CBDepartment->setCurrentIndex(-1);
    LUnitPrice->setText(s("US$ ") + login().HotelAwardPointsValue.shortest());
}

// Returns false when no row has this ID, and in that case changes nothing in the window.
bool Tf_Award_NewEdit::startModify(qint64 id) {
    TableObject row(s("TAwardsEdit"), s("TAwards"), DM->HotelConnection);
    row.open();
    row.filterBy(Filter::eq(s("ID"), id));
    if (row.isEmpty())
        return false;
    row.first();
    id_ = id;
    setWindowTitle(s("Modify Request"));
    BtnSubmit->setText(s("Save"));
    BtnClearForm->hide();
    // Editable combos show the stored texts even when they are not list items.
    CBOrigin->setEditable(true);
    CBDepartment->setEditable(true);
    // ClearForm is called before setting loading_, because ClearForm ends by setting loading_ to
    // false.
    ClearForm();
    loading_ = true;
    auto t = [&](const char* column) { return row.text(s(column)); };
    EName->setText(t("GuestName"));
    ELastName->setText(t("GuestLastName"));
    ERoom->setText(t("Room"));
    ESPGNumber->setText(t("AwardsNumber"));
    ENights->setText(t("MAGCCards"));
    EPoints->setText(t("AmountPoints"));
    CBOrigin->setEditText(t("CompaintReceivedMethod"));
    CBDepartment->setEditText(t("ComplaintType"));
    CBType->setEditText(t("ComplaintDescription"));
    ECSFNumber->setText(t("CSFNum"));
    MDetails->setPlainText(t("Description"));
    CBUrgent->setChecked(t("UrgentRequest") == awards::Urgent);
    // Check-in and nights stay hidden when modifying, even for an MAGC request.
    showOriginFields(t("CompaintReceivedMethod") == awards::StoredCsf, false);
    if (t("SubmitEmail") == awards::Submitted) {
        // Only the details of a submitted request can change.
        for (QWidget* w : std::initializer_list<QWidget*>{EName, ELastName, ERoom, ESPGNumber, EPoints, CBUrgent,
                                                          CBOrigin, CBDepartment, CBType, ECSFNumber, DTPCheckIn,
                                                          ENights}) {
            w->setEnabled(false);
            QPalette p = w->palette();
            // Locked fields get the window colour as their base, so they look read-only.
            p.setColor(QPalette::Base, palette().color(QPalette::Window));
            w->setPalette(p);
        }
    }
    loading_ = false;
    LUnitPrice->setText(s("US$ ") + login().HotelAwardPointsValue.shortest());
    showTotal();
    return true;
}

// Choosing MAGC needs HotelMAGCPoints to be configured; without it the origin is emptied again.
// Otherwise the check-in is set to today under loading_, then one night is set and the points and
// details are built from it.
void Tf_Award_NewEdit::CBOriginChange() {
    const QString origin = CBOrigin->currentText();
    if (origin == awards::OriginMagc) {
        if (login().HotelMAGCPoints == 0) {
            services().dialogs->message(
                s("UNABLE TO PROCEED! Make sure that MAGC settings are configured under System Configurations."));
            emptyCombo(CBOrigin);
            return;
        }
        loading_ = true;
        DTPCheckIn->setDate(services().clock->today());
        loading_ = false;
        showOriginFields(false, true);
        setComboText(CBDepartment, awards::GreenChoice);
        CBType->setEditText(awards::GreenChoice);
        // These fields follow from the nights and are locked against editing.
        for (QWidget* w : std::initializer_list<QWidget*>{CBDepartment, CBType, EPoints}) w->setEnabled(false);
        ENights->setText(s("1"));
        rebuildNights();
        return;
    }
    // Text typed into the editable origin that names no known origin changes nothing.
    if (!awards::origins().contains(origin))
        return;
    ECSFNumber->clear();
    if (CBDepartment->isEditable()) {
        // A modified request picks its department from the list again, as a new one does.
        const QString typed = CBDepartment->currentText();
        CBDepartment->setEditable(false);
        // The list is filled only when empty, which avoids duplicates of items loaded by an
        // earlier startAdd.
        if (CBDepartment->count() == 0) {
            TableObject* types = DM->TComplaint_Type;
            types->open();
            types->setFiltered(false);
            for (int r = 0; r < types->recordCount(); ++r)
                CBDepartment->addItem(types->textAt(r, s("ComplaintType")));
        }
        (void)typed;
    }
    emptyCombo(CBDepartment);
    emptyCombo(CBType);
    // The nights are cleared under loading_ so ENightsChange does not react.
    loading_ = true;
    ENights->clear();
    loading_ = false;
    MDetails->clear();
    EPoints->setText(s("0"));
    // Only the CSF origin shows the file-number field.
    showOriginFields(origin == awards::OriginCsf, false);
    for (QWidget* w : std::initializer_list<QWidget*>{CBDepartment, CBType, EPoints}) w->setEnabled(true);
}

// An emptied nights field in MAGC becomes "1". The textChanged signal from that re-enters this
// method and rebuilds.
void Tf_Award_NewEdit::ENightsChange() {
    if (loading_ || !magc())
        return;
    if (ENights->text().isEmpty()) {
        ENights->setText(s("1"));  // comes back here
        return;
    }
    rebuildNights();
}

// Unparsable nights leave points and details unchanged. For example, 3 nights at 500 per night
// sets points to "1500" and rewrites the details with greenChoiceNights from the check-in date.
void Tf_Award_NewEdit::rebuildNights() {
    const auto nights = awards::parsePoints(ENights->text());
    if (!nights)
        return;
    const qint64 perNight = login().HotelMAGCPoints;
    MDetails->setPlainText(awards::greenChoiceNights(DTPCheckIn->date(), int(*nights), perNight));
    EPoints->setText(QString::number(*nights * perNight));
}

// A new department drops the chosen type. During loading or MAGC both fields are fixed, so nothing
// is dropped then.
void Tf_Award_NewEdit::CBDepartmentChange() {
    if (loading_ || magc())
        return;
    emptyCombo(CBType);
}

// Refills the type list with the descriptions stored for the chosen department. Returning false
// keeps the list closed.
bool Tf_Award_NewEdit::CBTypeDropDown() {
    Services& sv = services();
    const QString department = CBDepartment->currentText();
    if (department.isEmpty()) {
        sv.dialogs->message(s("Please select DEPARTMENT."));
        CBDepartment->setFocus();
        return false;
    }
    TableObject* d = DM->TComplaint_Description;
    d->open();
    d->filterBy(Filter::eq(s("ComplaintType"), department));
    // Saved first because clear() also wipes the edit text.
    const QString typed = CBType->currentText();
    CBType->clear();
    for (int r = 0; r < d->recordCount(); ++r) CBType->addItem(d->textAt(r, s("ComplaintDescription")));
    CBType->setCurrentIndex(-1);
    CBType->setEditText(typed);
    if (CBType->count() == 0) {
        sv.dialogs->message(s("No data not found! Please enter new TYPE."));
        return false;
    }
    return true;
}

// When the type field is left, offers to store an unknown description under the current
// department. Disabled type fields are skipped, which covers MAGC and submitted requests.
void Tf_Award_NewEdit::CBTypeExit() {
    const QString type = CBType->currentText();
    const QString department = CBDepartment->currentText();
    if (type.isEmpty() || department.isEmpty() || !CBType->isEnabled())
        return;
    TableObject* d = DM->TComplaint_Description;
    d->open();
    // The filter matches the description only, so a description stored under any department counts
    // as known.
    d->filterBy(Filter::eq(s("ComplaintDescription"), type));
    if (!d->isEmpty())
        return;
    if (!services().dialogs->confirm(
            s("DESCRIPTION not registered in the system, would you like to add so it can be used in the future?")))
        return;
    d->insert();
    d->set(s("ComplaintType"), department);
    d->set(s("ComplaintDescription"), type);
    d->post();
}

// Example: with MaxAmountSPG at 10000, 12000 points resets an enabled field to "0", shows the
// message and returns false. MAGC points are disabled, so they are kept and the focus goes to
// nights, where they come from. Unparsable points pass here; Submit checks them earlier.
bool Tf_Award_NewEdit::withinMaximum() {
    const qint64 max = login().MaxAmountSPG;
    const auto points = awards::parsePoints(EPoints->text());
    if (!points || *points <= max)
        return true;
    if (EPoints->isEnabled())
        EPoints->setText(s("0"));
    services().dialogs->message(awards::maximumMessage(max, services().loyaltySupportEmail));
    (EPoints->isEnabled() ? static_cast<QWidget*>(EPoints) : ENights)->setFocus();
    return false;
}

void Tf_Award_NewEdit::EPointsExit() {
    withinMaximum();
}

void Tf_Award_NewEdit::BtnClearFormClick() {
    if (services().dialogs->confirm(s("Would you like to CLEAR the form?")))
        ClearForm();
}

// Checks run in this order and stop at the first failure with a message and focus on the field. An
// exception from Save skips the success message, the clearing and the closing.
void Tf_Award_NewEdit::BtnSubmitClick() {
    Services& sv = services();
    auto refuse = [&](const char* text, QWidget* focus) {
        sv.dialogs->message(s(text));
        focus->setFocus();
    };
    if (EName->text().isEmpty())
        return refuse("Guest name is requitred!", EName);
    if (ELastName->text().isEmpty())
        return refuse("Guest last name is requitred!", ELastName);
    if (ERoom->text().isEmpty())
        return refuse("Room Number is required!", ERoom);
    if (ESPGNumber->text().isEmpty())
        return refuse("SPG Membership Number is required!", ESPGNumber);
    // Pasted text passes by the key filters.
    if (!awards::validMemberNumber(ESPGNumber->text()))
        return refuse("Please enter Numbers only", ESPGNumber);
    if (MDetails->toPlainText().isEmpty())
        return refuse("Please add DETAILS about this transaction!", MDetails);
    if (CBDepartment->currentText().isEmpty())
        return refuse("Department is required!", CBDepartment);
    if (CBType->currentText().isEmpty())
        return refuse("Compensation Description is required!", CBType);
    if (CBOrigin->currentText().isEmpty())
        return refuse("Origin is required!", CBOrigin);
    if (EPoints->text().isEmpty())
        return refuse("Please enter AMOUNT OF POINTS!", EPoints);
    const auto points = awards::parsePoints(EPoints->text());
    if (!points)
        return refuse("Please enter Numbers only", EPoints);
    // Zero and negative amounts are refused.
    if (*points <= 0)
        return refuse("The amount of SPG Points submitted cannot be less or equal to 0!", EPoints);
    if (CBOrigin->currentText() == awards::OriginCsf && ECSFNumber->text().isEmpty())
        return refuse("Please enter CSF (Customer Service File) Number!", ECSFNumber);
    // MAGC nights must parse, since the points come from them.
    if (magc() && !awards::parsePoints(ENights->text()))
        return refuse("Please enter Numbers only", ENights);
    if (!withinMaximum())
        return;
    const bool adding = this->adding();
    Save();
    sv.dialogs->message(adding ? s("Your request was successfully submitted for approval!")
                               : s("Selected Item successfully updated!"));
    ClearForm();
    Q_EMIT saved();
    close();
}

// The points are assumed to parse because BtnSubmitClick has already checked them. Save throws
// MoneyOverflow when totalCost gives no total.
void Tf_Award_NewEdit::Save() {
    Services& sv = services();
    const LoginState& st = login();
    const QDateTime now = sv.clock->now();
    const qint64 points = *awards::parsePoints(EPoints->text());
    const auto total = awards::totalCost(points, st.HotelAwardPointsValue);
    if (!total)
        throw MoneyOverflow();
    TableObject row(s("TAwardsSave"), s("TAwards"), DM->HotelConnection);
    row.open();
    if (adding()) {
        // The table is narrowed to ID -1 before inserting the new row.
        row.filterBy(Filter::eq(s("ID"), -1));
        row.insert();
        // A new row starts with an empty urgent flag. The flag is written further down only when
        // the box is checked.
        row.set(s("UrgentRequest"), QString());
    } else {
        row.filterBy(Filter::eq(s("ID"), id_));
        if (row.isEmpty())
            throw DbError(s("The request was deleted meanwhile; nothing was saved."));
        row.first();
        // Another workstation may have marked it processed since the dialog opened.
        if (row.text(s("SubmitEmail")) == awards::Received)
            throw DbError(s("This entry was already processed and cannot be edited!"));
        row.edit();
    }
    const QString origin = CBOrigin->currentText();
    // storedOrigin gives the stored form of the chosen origin. When it is empty, the origin
    // columns are left as they are.
    const QString stored = awards::storedOrigin(origin);
    if (!stored.isEmpty()) {
        row.set(s("CompaintReceivedMethod"), stored);
        if (origin == awards::OriginCsf)
            row.set(s("CSFNum"), ECSFNumber->text());
        if (origin == awards::OriginMagc) {
            row.set(s("MAGCDate"), dateText(DTPCheckIn->date()));
            row.set(s("MAGCCards"), ENights->text());
        }
    }
    if (CBUrgent->isChecked())
        row.set(s("UrgentRequest"), awards::Urgent);
    row.set(s("GuestName"), EName->text());
    row.set(s("GuestLastName"), ELastName->text());
    row.set(s("Room"), ERoom->text());
    row.set(s("AwardsNumber"), ESPGNumber->text());
    row.set(s("ComplaintType"), CBDepartment->currentText());
    row.set(s("ComplaintDescription"), CBType->currentText());
    row.set(s("Description"), MDetails->toPlainText());
    row.set(s("AmountPoints"), QString::number(points));
    row.set(s("UnitValue"), st.HotelAwardPointsValue.shortest());
    row.set(s("TotalCost"), total->shortest());
    // Every save empties Email, stamps the current date, time and user, and sets SubmitEmail to
    // NotSubmitted, so a modified request waits for submission again.
    row.set(s("Email"), QString());
    row.set(s("AwardDate"), dateText(now.date()));
    row.set(s("AwardTime"), timeText(now.time()));
    row.set(s("UserName"), st.UserIDName);
    row.set(s("UserID"), st.UserID);
    row.set(s("SubmitEmail"), awards::NotSubmitted);
    row.post();
}

// Empty texts, control characters and Ctrl shortcuts pass through the filter. The member number
// accepts what memberNumberKey allows, and the other fields accept digits only. A rejected key is
// consumed after the message.
bool Tf_Award_NewEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != CBType) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || text.at(0) < u' ' || (key->modifiers() & Qt::ControlModifier))
            return false;
        const QChar c = text.at(0);
        const bool ok = watched == ESPGNumber ? awards::memberNumberKey(c) : (c >= u'0' && c <= u'9');
        if (!ok) {
            services().dialogs->message(NumbersOnly);
            return true;
        }
        return false;
    }
    // The selection waits for the event loop, so a click placing the cursor does not undo it.
    if (watched == EPoints && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
        QTimer::singleShot(0, EPoints, [this] { EPoints->selectAll(); });
    // A list opening or a message box taking the focus is no leaving of the field.
    if (event->type() == QEvent::FocusOut && isVisible() && isActiveWindow() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == EPoints)
            runCommand([this] { EPointsExit(); });
        else if (watched == CBType)
            runCommand([this] { CBTypeExit(); });
    }
    return false;
}

// Clears the form on every close, including the closes done by Exit and Submit.
void Tf_Award_NewEdit::closeEvent(QCloseEvent* event) {
    ClearForm();
    QWidget::closeEvent(event);
}

}  // namespace tavolin
