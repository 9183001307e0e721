/*
 * Builds the incident report editor, a three-page form. A single helper creates each plain
 * QLineEdit and registers it in texts_ under its column name, so load and write copy every such
 * field to and from a TableObject in one loop. Picker fields are filled from hidden lookup grids
 * or calendars toggled by the "..." buttons. Clicking, activating or leaving a grid takes its
 * current row and closes its table. The police tick boxes control which police fields are enabled.
 * load calls clear first, so popups are hidden, the first page is shown and the victim choice is
 * reset.
 */
#include "guest/IncidentReportEditor.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "guest/GuestDialog.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// A named tool button captioned "..." that toggles the picker beside its field.
QToolButton* dots(const char* name) {
    auto* b = named(new QToolButton, name);
    b->setText(s("..."));
    return b;
}

// Puts a field and its button in one row with no margins, so the pair lines up with the plain
// fields of the form layout.
QWidget* withButton(QLineEdit* edit, QToolButton* button) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    l->addWidget(button);
    return w;
}

// An index here is both the button id in Victim and the text stored in IRVictim. Reordering this
// array changes what load matches and what write stores.
const char* const VictimChoices[] = {"Employee", "Guest", "Not Registered", "Hotel Property", "Other"};

// The twelve items of a person, by column suffix and caption; "Sex" is a choice.
const struct {
    // Each suffix is prefixed with RegGuest or Victim to form a column name.
    const char* suffix;
    const char* caption;
} PersonFields[] = {{"FirstName", "First Name:"},   {"LastName", "Last Name:"},  {"Address", "Address:"},
                    {"City", "City:"},             {"Zip", "Zip:"},             {"State", "State:"},
                    {"Country", "Country:"},       {"HomePhone", "Telephone (Home):"}, {"Email", "E-mail:"},
                    {"Telephone", "Phone (Cel):"}, {"Membership", "Membership Status:"}};

// Column names are used exactly as written, because they are the keys of texts_ and of the record.
const struct {
    const char* column;
    const char* caption;
} Reservation[] = {{"ResNumber", "Res. Number:"},           {"ResArrivalDate", "Arrival:"},
                   {"ResArrivalTime", "Arrival Time:"},     {"ResDepartureDate", "Departure:"},
                   {"ResDepartureTime", "Departure Time:"}, {"ResRateSchedule", "Rate Schedule:"},
                   {"ResGuestType", "Guest Type:"},         {"ResBookingMethod", "Booking Method:"},
                   {"ResRopmNumber", "Room Number:"}};

// The columns whose fields are picked, not typed.
const char* const Picked[] = {"IRType", "DateOfIncident", "IncidentLocationType", "IncidentLocation",
                              "PoliceContactedDate", "PoliceReportedDate"};

// The police fields that are enabled and cleared with their tick box. Each date field is handled
// separately because it is picked.
const char* const ContactFields[] = {"PoliceContactedTime", "PoliceContactedTelephone"};
const char* const ReportFields[] = {"PoliceReportedTIme", "PoliceReportedOfficer", "PoliceReportedReportNumber"};
}  // namespace

IncidentReportEditor::IncidentReportEditor() {
    setObjectName(s("IncidentReportEditor"));
    // Every edit made through this helper is a text column for load and write. Edits made with new
    // QLineEdit directly, as on the loss page, are not.
    auto edit = [this](const char* column) {
        auto* e = new QLineEdit;
        e->setObjectName(s("E") + s(column));
        texts_.insert(s(column), e);
        return e;
    };
    // Shows the report's ID. load fills it and clear empties it, and it is never written back.
    LNumber = named(new QLabel, "LNumber");
    Pages = named(new QTabWidget, "Pages");

    // Details page.
    EIRType = edit("IRType");
    SBIRType = dots("SBIRType");
    DBGIRType = named(new DbGrid, "DBGIRType");
    EDateOfIncident = edit("DateOfIncident");
    SBDateOfIncident = dots("SBDateOfIncident");
    CalDateOfIncident = named(new QCalendarWidget, "CalDateOfIncident");
    EIncidentLocationType = edit("IncidentLocationType");
    SBLocation = dots("SBLocation");
    DBGLocation = named(new DbGrid, "DBGLocation");
    EIncidentLocation = edit("IncidentLocation");
    SBLocationDetail = dots("SBLocationDetail");
    DBGLocationDetail = named(new DbGrid, "DBGLocationDetail");
    MDescription = named(new QPlainTextEdit, "MDescription");
    // Tab leaves the description instead of typing a tab character.
    MDescription->setTabChangesFocus(true);
    // The history grid is always shown; only the three lookup grids below pop up.
    DBGHistory = named(new DbGrid, "DBGHistory");
    DBGHistory->setMaximumHeight(120);
    // The three lookup grids start hidden and are watched by this editor's eventFilter, which
    // picks their row when they lose focus.
    for (DbGrid* g : {DBGIRType, DBGLocation, DBGLocationDetail}) {
        g->setMaximumHeight(130);
        g->hide();
        g->installEventFilter(this);
    }
    auto* details = new QFormLayout;
    details->addRow(s("Incident Report Type"), withButton(EIRType, SBIRType));
    // Rows with an empty label put each popup directly under its field.
    details->addRow(QString(), DBGIRType);
    details->addRow(s("Date of Incident:"), withButton(EDateOfIncident, SBDateOfIncident));
    details->addRow(QString(), CalDateOfIncident);
    details->addRow(s("Time:"), edit("TimeOfIncident"));
    details->addRow(s("Incident Location:"), withButton(EIncidentLocationType, SBLocation));
    details->addRow(QString(), DBGLocation);
    details->addRow(s("Incident Location Detail:"), withButton(EIncidentLocation, SBLocationDetail));
    details->addRow(QString(), DBGLocationDetail);
    details->addRow(s("Discovered By:"), edit("DIscoveredBy"));
    details->addRow(s("Incident Description:"), MDescription);
    details->addRow(s("Incident Report History:"), DBGHistory);

    CBPoliceContacted = named(new QCheckBox(s("Police Contacted")), "CBPoliceContacted");
    EPoliceContactedDate = edit("PoliceContactedDate");
    SBPoliceContactedDate = dots("SBPoliceContactedDate");
    CalPoliceContacted = named(new QCalendarWidget, "CalPoliceContacted");
    auto* contactedBox = new QGroupBox(s("Police Contacted:  "));
    auto* contacted = new QFormLayout(contactedBox);
    contacted->addRow(CBPoliceContacted);
    contacted->addRow(s("Date:"), withButton(EPoliceContactedDate, SBPoliceContactedDate));
    contacted->addRow(QString(), CalPoliceContacted);
    contacted->addRow(s("Time:"), edit("PoliceContactedTime"));
    contacted->addRow(s("Telephone:"), edit("PoliceContactedTelephone"));

    CBPoliceReported = named(new QCheckBox(s("Police Reported")), "CBPoliceReported");
    EPoliceReportedDate = edit("PoliceReportedDate");
    SBPoliceReportedDate = dots("SBPoliceReportedDate");
    CalPoliceReported = named(new QCalendarWidget, "CalPoliceReported");
    MPoliceComments = named(new QPlainTextEdit, "MPoliceComments");
    // Reports keep no police comments.
    MPoliceComments->setEnabled(false);
    MPoliceComments->setMaximumHeight(60);
    auto* reportedBox = new QGroupBox(s("Police Reported:"));
    auto* reported = new QFormLayout(reportedBox);
    reported->addRow(CBPoliceReported);
    reported->addRow(s("Date:"), withButton(EPoliceReportedDate, SBPoliceReportedDate));
    reported->addRow(QString(), CalPoliceReported);
    reported->addRow(s("Time:"), edit("PoliceReportedTIme"));
    reported->addRow(s("Officer Name:"), edit("PoliceReportedOfficer"));
    reported->addRow(s("Police Report Number:"), edit("PoliceReportedReportNumber"));
    reported->addRow(s("Comments:"), MPoliceComments);
    // Calendars start hidden, and toggleCalendar shows them on demand.
    for (QCalendarWidget* c : {CalDateOfIncident, CalPoliceContacted, CalPoliceReported}) {
        c->setMaximumHeight(190);
        c->hide();
    }

    auto* detailsPage = new QWidget;
    auto* police = new QVBoxLayout;
    police->addWidget(contactedBox);
    police->addWidget(reportedBox);
    police->addStretch();
    auto* detailsColumns = new QHBoxLayout(detailsPage);
    // The details take three fifths of the page width and the police boxes take two.
    detailsColumns->addLayout(details, 3);
    detailsColumns->addLayout(police, 2);
    Pages->addTab(detailsPage, s("Incident Report Details"));

    // Guest & victim page.
    auto* victimBox = new QGroupBox(s("Victim: "));
    auto* victimRow = new QHBoxLayout(victimBox);
    Victim = new QButtonGroup(this);
    // Button ids 0 to 4 follow VictimChoices, which victim() and load rely on.
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(s(VictimChoices[i]));
        r->setObjectName(s("RBVictim%1").arg(i));
        Victim->addButton(r, i);
        victimRow->addWidget(r);
    }
    victimRow->addWidget(edit("IRVictimOther"), 1);
    // Builds one person box. The sex combo box is handed out through the reference so that clear,
    // load and write can reach it.
    auto person = [&](const char* prefix, const char* caption, QComboBox*& sex) {
        auto* box = new QGroupBox(s(caption));
        auto* form = new QFormLayout(box);
        for (const auto& f : PersonFields) {
            // The column is prefix plus suffix: RegGuest and FirstName give RegGuestFirstName,
            // which is also the texts_ key and makes the edit name ERegGuestFirstName.
            const QByteArray column = QByteArray(prefix) + f.suffix;
            form->addRow(s(f.caption), edit(column.constData()));
        }
        sex = new QComboBox;
        sex->setObjectName(s("CB") + s(prefix) + s("Sex"));
        // The first, empty item is the unset choice that clear returns to.
        sex->addItems({QString(), s("Male"), s("Female"), s("Not Specified")});
        form->addRow(s("Sex:  "), sex);
        return box;
    };
    auto* reservationBox = new QGroupBox(s("Reservation Information: "));
    auto* reservation = new QFormLayout(reservationBox);
    for (const auto& r : Reservation) reservation->addRow(s(r.caption), edit(r.column));
    auto* people = new QHBoxLayout;
    people->addWidget(person("RegGuest", "Registered Guest's Information: ", CBRegGuestSex));
    people->addWidget(person("Victim", "Victim's Information:   ", CBVictimSex));
    people->addWidget(reservationBox);
    auto* guestPage = new QWidget;
    auto* guestLayout = new QVBoxLayout(guestPage);
    guestLayout->addWidget(victimBox);
    guestLayout->addLayout(people);
    guestLayout->addStretch();
    // "&&" shows a literal ampersand in the tab text instead of marking a shortcut letter.
    Pages->addTab(guestPage, s("Guest && Victim Information"));

    // Loss & damage page: reports keep no items or attachments, so nothing here can be typed.
    auto* lossPage = new QWidget;
    auto* loss = new QVBoxLayout(lossPage);
    auto* itemsBox = new QGroupBox(s("List of Items Reported:   "));
    auto* items = new QHBoxLayout(itemsBox);
    items->addWidget(new QLabel(s("Total Loss Reported: US$")));
    // This edit is made directly rather than through the helper, so it belongs to no column and
    // load and write ignore it.
    items->addWidget(new QLineEdit);
    items->addWidget(new QPushButton(s("Add")));
    items->addWidget(new QPushButton(s("Remove")));
    auto* filesBox = new QGroupBox(s("Attach Pictures and Files:   "));
    auto* files = new QHBoxLayout(filesBox);
    files->addWidget(new QPushButton(s("Attach")));
    files->addWidget(new QPushButton(s("Remove")));
    files->addStretch();
    // Disabling a group box disables every control inside it, including its buttons.
    itemsBox->setEnabled(false);
    filesBox->setEnabled(false);
    loss->addWidget(itemsBox);
    loss->addWidget(filesBox);
    loss->addStretch();
    Pages->addTab(lossPage, s("Loss && Damage Description"));

    BtnSave = named(new QPushButton(s("Save")), "BtnSave");
    // Only the buttons are created here; their clicks are connected outside this constructor.
    BtnCancel = named(new QPushButton(s("Cancel")), "BtnCancel");
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(s("Incident Report Number:")));
    header->addWidget(LNumber);
    header->addStretch();
    header->addWidget(BtnSave);
    header->addWidget(BtnCancel);
    auto* box = new QGroupBox(s("Incident Report: "));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(header);
    boxLayout->addWidget(Pages, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(box);

    // Picked fields are read-only, so their values come only from the pickers. Every name listed
    // in Picked must match a column passed to edit above.
    for (const char* c : Picked) texts_.value(s(c))->setReadOnly(true);

    // guestCommand runs each click through runCommand, so a database error in a picker is shown
    // instead of escaping the slot.
    connect(SBIRType, &QToolButton::clicked, this, guestCommand(this, &IncidentReportEditor::SBIRTypeClick));
    connect(SBLocation, &QToolButton::clicked, this, guestCommand(this, &IncidentReportEditor::SBLocationClick));
    connect(SBLocationDetail, &QToolButton::clicked, this,
            guestCommand(this, &IncidentReportEditor::SBLocationDetailClick));
    // A click and an activated row both pick. The pick handlers ignore a grid that is already
    // hidden, so the second of two such signals does nothing.
    connect(DBGIRType, &QTableView::clicked, this, &IncidentReportEditor::TypePicked);
    connect(DBGLocation, &QTableView::clicked, this, &IncidentReportEditor::LocationPicked);
    connect(DBGLocationDetail, &QTableView::clicked, this, &IncidentReportEditor::LocationDetailPicked);
    connect(DBGIRType, &DbGrid::rowActivated, this, &IncidentReportEditor::TypePicked);
    connect(DBGLocation, &DbGrid::rowActivated, this, &IncidentReportEditor::LocationPicked);
    connect(DBGLocationDetail, &DbGrid::rowActivated, this, &IncidentReportEditor::LocationDetailPicked);
    const std::pair<QToolButton*, QCalendarWidget*> calendars[] = {{SBDateOfIncident, CalDateOfIncident},
                                                                    {SBPoliceContactedDate, CalPoliceContacted},
                                                                    {SBPoliceReportedDate, CalPoliceReported}};
    const std::pair<QCalendarWidget*, QLineEdit*> dateFields[] = {{CalDateOfIncident, EDateOfIncident},
                                                                   {CalPoliceContacted, EPoliceContactedDate},
                                                                   {CalPoliceReported, EPoliceReportedDate}};
    // The bindings are copied into locals because C++17 lambdas cannot capture structured
    // bindings.
    for (const auto& [button, calendar] : calendars) {
        QCalendarWidget* c = calendar;
        connect(button, &QToolButton::clicked, this, [this, c] { toggleCalendar(c); });
    }
    for (const auto& [calendar, field] : dateFields) {
        QCalendarWidget* c = calendar;
        QLineEdit* f = field;
        // Clicking a day writes it in the stored date form and closes the calendar. The date edit
        // is read-only, so besides load this is its only way to get a value.
        connect(c, &QCalendarWidget::clicked, this, [c, f](const QDate& day) {
            f->setText(dateText(day));
            c->hide();
        });
    }
    // Connected to clicked rather than toggled, so setChecked in load or clear never empties the
    // police fields.
    connect(CBPoliceContacted, &QCheckBox::clicked, this, &IncidentReportEditor::CBPoliceContactedClick);
    connect(CBPoliceReported, &QCheckBox::clicked, this, &IncidentReportEditor::CBPoliceReportedClick);
}

void IncidentReportEditor::clear() {
    for (QLineEdit* e : std::as_const(texts_)) e->clear();
    MDescription->clear();
    MPoliceComments->clear();
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while every
    // button is unchecked.
    Victim->setExclusive(false);
    for (QAbstractButton* b : Victim->buttons()) b->setChecked(false);
    Victim->setExclusive(true);
    // Index 0 is the empty choice. Items that chooseSex appended stay in the list.
    CBRegGuestSex->setCurrentIndex(0);
    CBVictimSex->setCurrentIndex(0);
    CBPoliceContacted->setChecked(false);
    CBPoliceReported->setChecked(false);
    LNumber->clear();
    // Hides every popup, so a new report never opens with a list or calendar showing.
    QWidget* popups[] = {DBGIRType, DBGLocation, DBGLocationDetail, CalDateOfIncident, CalPoliceContacted,
                         CalPoliceReported};
    for (QWidget* w : popups) w->hide();
    Pages->setCurrentIndex(0);
    // Brings the police fields' enabled state in line with the now unticked boxes.
    setPolice();
}

// A stored sex that is no choice is kept as an extra choice, so saving never changes it.
static void chooseSex(QComboBox* box, const QString& stored) {
    // For example, a stored "M" is not among the choices, so it is appended and selected, and
    // write stores "M" again. An empty stored sex matches the first, empty item.
    int i = box->findText(stored);
    if (i < 0) {
        box->addItem(stored);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

void IncidentReportEditor::load(const TableObject& r) {
    clear();
    LNumber->setText(r.text(s("ID")));
    // Every registered field takes its column's text by name, using the keys given to edit in the
    // constructor.
    for (auto it = texts_.begin(); it != texts_.end(); ++it) it.value()->setText(r.text(it.key()));
    MDescription->setPlainText(r.text(s("IRDescription")));
    const QString victim = r.text(s("IRVictim"));
    // A stored victim that matches no choice leaves all buttons unchecked, and write then stores
    // an empty text.
    for (int i = 0; i < 5; ++i)
        if (victim == s(VictimChoices[i]))
            Victim->button(i)->setChecked(true);
    chooseSex(CBRegGuestSex, r.text(s("RegGuestSex")));
    chooseSex(CBVictimSex, r.text(s("VictimSex")));
    // Only the exact text Yes ticks a box, and write stores either Yes or No.
    CBPoliceContacted->setChecked(r.text(s("PoliceContacted")) == u"Yes");
    CBPoliceReported->setChecked(r.text(s("PoliceReported")) == u"Yes");
    // setChecked does not emit clicked, so the police fields are refreshed here.
    setPolice();
}

QString IncidentReportEditor::victim() const {
    // checkedId is -1 when no button is checked.
    const int id = Victim->checkedId();
    return id < 0 ? QString() : s(VictimChoices[id]);
}

// Disabled police fields are written too. Their text is empty only if the user unticked the box,
// because load keeps any stored value in them.
void IncidentReportEditor::write(TableObject& r) const {
    for (auto it = texts_.begin(); it != texts_.end(); ++it) r.set(it.key(), it.value()->text());
    r.set(s("IRDescription"), MDescription->toPlainText());
    r.set(s("IRVictim"), victim());
    r.set(s("RegGuestSex"), CBRegGuestSex->currentText());
    r.set(s("VictimSex"), CBVictimSex->currentText());
    r.set(s("PoliceContacted"), CBPoliceContacted->isChecked() ? s("Yes") : s("No"));
    r.set(s("PoliceReported"), CBPoliceReported->isChecked() ? s("Yes") : s("No"));
}

// The fields of each police box follow its tick box.
void IncidentReportEditor::setPolice() {
    // The date buttons and the time, telephone and report fields follow the boxes. The date edits
    // stay read-only either way.
    const bool contacted = CBPoliceContacted->isChecked();
    SBPoliceContactedDate->setEnabled(contacted);
    for (const char* c : ContactFields) texts_.value(s(c))->setEnabled(contacted);
    const bool reported = CBPoliceReported->isChecked();
    SBPoliceReportedDate->setEnabled(reported);
    for (const char* c : ReportFields) texts_.value(s(c))->setEnabled(reported);
    // An open calendar of an unticked box is closed, so no date can be picked for it.
    if (!contacted)
        CalPoliceContacted->hide();
    if (!reported)
        CalPoliceReported->hide();
}

void IncidentReportEditor::CBPoliceContactedClick() {
    // Unticking empties the box's fields, while ticking keeps whatever they hold.
    if (!CBPoliceContacted->isChecked()) {
        EPoliceContactedDate->clear();
        for (const char* c : ContactFields) texts_.value(s(c))->clear();
    }
    setPolice();
}

void IncidentReportEditor::CBPoliceReportedClick() {
    if (!CBPoliceReported->isChecked()) {
        EPoliceReportedDate->clear();
        for (const char* c : ReportFields) texts_.value(s(c))->clear();
    }
    setPolice();
}

// A second click on the same button closes the calendar again.
void IncidentReportEditor::toggleCalendar(QCalendarWidget* calendar) {
    if (calendar->isVisible()) {
        calendar->hide();
        return;
    }
    const QDate today = services().clock->today();
    // Future dates cannot be chosen, and the calendar opens on today rather than on the date
    // already in the field.
    calendar->setMaximumDate(today);
    calendar->setSelectedDate(today);
    calendar->show();
    calendar->setFocus();
}

namespace {
// Shows a "..." list over a lookup table, or hides it when it is shown.
void toggleList(DbGrid* grid, TableObject* table, const QString& column, const QString& heading,
                const Filter& filter = {}) {
    // Toggling off also closes the lookup table, so each showing reopens and refilters it.
    if (grid->isVisible()) {
        grid->hide();
        table->close();
        return;
    }
    table->open();
    // Rows are always listed by ascending ID.
    table->setOrder({Order::number(QStringLiteral("ID"))});
    table->filterBy(filter);
    // Filtering is switched off only when the filter's isAll holds. The location-detail list keeps
    // its LocationType filter.
    if (filter.isAll())
        table->setFiltered(false);
    // The grid is bound to its table once, with a single column 220 pixels wide. Later showings
    // reuse that binding.
    if (!grid->tableModel())
        grid->setTable(table, {{column, heading, 220}});
    // Starts on the first row, and the grid's selection follows the table's cursor.
    table->first();
    grid->followCursor();
    grid->show();
    // Focus moves into the grid, so leaving it later triggers the pick in eventFilter.
    grid->setFocus();
}

// The list's current value, then the list hidden and its table closed.
QString takeFrom(DbGrid* grid, TableObject* table, const QString& column) {
    // An empty or closed table gives an empty text, so picking from an empty list clears the
    // field.
    const QString value = table->active() && !table->isEmpty() ? table->text(column) : QString();
    const bool open = table->active();
    // The grid is hidden before the table closes, so a pick handler reached again sees an
    // invisible grid and returns.
    grid->hide();
    table->close();
    return open ? value : QString();
}
}  // namespace

void IncidentReportEditor::SBIRTypeClick() {
    toggleList(DBGIRType, DM->TIncidentReport_Type, s("IRType"), s("Type"));
}

void IncidentReportEditor::SBLocationClick() {
    toggleList(DBGLocation, DM->TLostFound_Location_Type, s("LocationType"), s("Location"));
}

void IncidentReportEditor::SBLocationDetailClick() {
    // The detail list is filtered by the chosen location type, so a type must be chosen first.
    if (EIncidentLocationType->text().isEmpty()) {
        services().dialogs->message(s("Please select an incident location first!"));
        return;
    }
    toggleList(DBGLocationDetail, DM->TLostFound_Location, s("Location"), s("Location Detail"),
               Filter::eq(s("LocationType"), EIncidentLocationType->text()));
}

void IncidentReportEditor::TypePicked() {
    // Returns when the grid is already hidden, as after a click followed by activation, or focus
    // leaving after a pick. It also returns when DM is null.
    if (!DBGIRType->isVisible() || !DM)
        return;
    // A grid whose table was closed elsewhere is only hidden, and the field keeps its text.
    if (DM->TIncidentReport_Type->active())
        EIRType->setText(takeFrom(DBGIRType, DM->TIncidentReport_Type, s("IRType")));
    else
        DBGIRType->hide();
}

void IncidentReportEditor::LocationPicked() {
    if (!DBGLocation->isVisible() || !DM)
        return;
    if (!DM->TLostFound_Location_Type->active()) {
        DBGLocation->hide();
        return;
    }
    const QString picked = takeFrom(DBGLocation, DM->TLostFound_Location_Type, s("LocationType"));
    // A changed location type clears the detail, which was chosen from the old type's list.
    if (picked != EIncidentLocationType->text())
        EIncidentLocation->clear();
    EIncidentLocationType->setText(picked);
}

void IncidentReportEditor::LocationDetailPicked() {
    if (!DBGLocationDetail->isVisible() || !DM)
        return;
    // An empty or closed list clears the detail field.
    EIncidentLocation->setText(takeFrom(DBGLocationDetail, DM->TLostFound_Location, s("Location")));
}

// Only the three lookup grids have this filter installed, so only their focus changes arrive here.
bool IncidentReportEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving a list picks its current row.
        if (watched == DBGIRType)
            TypePicked();
        else if (watched == DBGLocation)
            LocationPicked();
        else if (watched == DBGLocationDetail)
            LocationDetailPicked();
    }
    // The event is never consumed, so the focus still leaves normally.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavolin
