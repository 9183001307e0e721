/*
 * Runs the VIP welcome letter window. It prints the letter of the chosen level for a guest, lets
 * staff edit the letters in a grid with a form beside it, and shows the log of printed letters.
 * The letters and the print log are the shared tables DM->TVIPLetters and
 * DM->TVIPLettersStatistics. The window changes their filter and order and resets both when it
 * closes. letterId_ drives the editing state: -1 while browsing, 0 for a new letter, or the ID of
 * the letter being changed. setEditing switches the controls to match. openVIPLetters creates the
 * window, copies the main status panels into it and opens the letters table.
 */
#include "guest/fVIP.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "guest/GuestDialog.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

void message(const QString& text) {
    services().dialogs->message(text);
}

// The index of each entry is its radio button's id, which BtnPrintClick uses to look up the text.
// CBTier puts an empty item before Levels, so its index is one higher: Gold is button 2 but CBTier
// item 3.
const char* const Salutations[] = {"Mr.", "Ms.", "Mrs."};
const char* const Levels[] = {"Non SPG", "SPG", "Gold", "Platinum"};

// Builds a titled box holding a row of radio buttons with ids 0..n-1 and object names made from
// the prefix plus the id, for example RBLevel2. The first button is checked. Because a
// QButtonGroup is exclusive by default, checkedId then stays a valid array index.
QGroupBox* choices(const char* caption, QButtonGroup* group, const char* prefix, const char* const* texts, int n) {
    auto* box = new QGroupBox(s(caption));
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < n; ++i) {
        auto* r = new QRadioButton(s(texts[i]));
        r->setObjectName(s(prefix) + QString::number(i));
        group->addButton(r, i);
        row->addWidget(r);
    }
    group->button(0)->setChecked(true);
    return box;
}
}  // namespace

// The window hint flags give a title bar without Qt's standard window buttons, so the window is
// left through Exit. WA_DeleteOnClose deletes it once closed.
Tf_VIP::Tf_VIP() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(s("f_VIP"));
    setWindowTitle(s("VIP Welcome Letter"));
    setAttribute(Qt::WA_DeleteOnClose);

    Salutation = new QButtonGroup(this);
    Level = new QButtonGroup(this);
    auto* guestBox = choices("Guest Information: ", Salutation, "RBSalutation", Salutations, 3);
    ELastName = named(new QLineEdit, "ELastName");
    BtnPrint = named(new QPushButton(s("Print")), "BtnPrint");
    // Takes the row layout that choices created, so the last name and Print can follow the
    // salutation buttons.
    auto* guestRow = qobject_cast<QHBoxLayout*>(guestBox->layout());
    guestRow->addWidget(new QLabel(s("Last Name:")));
    guestRow->addWidget(ELastName, 1);
    guestRow->addWidget(BtnPrint);
    auto* levelBox = choices("SPG Level:   ", Level, "RBLevel", Levels, 4);
    BtnEditLetters = named(new QPushButton(s("Edit Letters")), "BtnEditLetters");
    BtnPrinted = named(new QPushButton(s("View Printed Letters")), "BtnPrinted");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    commands->addWidget(BtnEditLetters);
    commands->addWidget(BtnPrinted);
    commands->addStretch();
    commands->addWidget(BtnExit);

    GBLetters = named(new QGroupBox(s("Welcome Letter: ")), "GBLetters");
    DBGLetters = named(new DbGrid, "DBGLetters");
    ELetterName = named(new QLineEdit, "ELetterName");
    MLetter = named(new QPlainTextEdit, "MLetter");
    MLetter->setTabChangesFocus(true);
    CBTier = named(new QComboBox, "CBTier");
    // The empty first item means no level has been chosen. BtnSaveClick refuses to save with it
    // selected.
    CBTier->addItem(QString());
    for (const char* l : Levels) CBTier->addItem(s(l));
    BtnEdit = named(new QPushButton(s("Edit")), "BtnEdit");
    BtnSave = named(new QPushButton(s("Save")), "BtnSave");
    BtnCancel = named(new QPushButton(s("Cancel")), "BtnCancel");
    BtnNew = named(new QPushButton(s("New")), "BtnNew");
    BtnDelete = named(new QPushButton(s("Delete")), "BtnDelete");
    auto* letterForm = new QFormLayout;
    letterForm->addRow(s("Letter Name:"), ELetterName);
    letterForm->addRow(s("Body:"), MLetter);
    letterForm->addRow(s("SPG Level: "), CBTier);
    auto* letterButtons = new QHBoxLayout;
    for (QPushButton* b : {BtnEdit, BtnSave, BtnCancel, BtnNew, BtnDelete}) letterButtons->addWidget(b);
    letterForm->addRow(letterButtons);
    auto* letters = new QHBoxLayout(GBLetters);
    letters->addWidget(DBGLetters, 1);
    letters->addLayout(letterForm, 2);
    GBLetters->hide();

    GBPrinted = named(new QGroupBox(s("Printed Letters")), "GBPrinted");
    DBGPrinted = named(new DbGrid, "DBGPrinted");
    auto* printed = new QVBoxLayout(GBPrinted);
    printed->addWidget(DBGPrinted);
    GBPrinted->hide();

    // Panel 0 holds only a label. openVIPLetters copies the other panels from the main window, and
    // BtnPrintClick stores panels 1 and 2 as the printing user's ID and name.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(guestBox);
    root->addWidget(levelBox);
    root->addLayout(commands);
    root->addWidget(GBLetters, 1);
    root->addWidget(GBPrinted, 1);
    root->addStretch();
    root->addWidget(SBStatus);

    connect(BtnPrint, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnPrintClick));
    connect(BtnEditLetters, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnEditLettersClick));
    connect(BtnPrinted, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnPrintedClick));
    connect(BtnNew, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnNewClick));
    connect(BtnEdit, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnEditClick));
    // Save is connected directly. BtnSaveClick wraps only the write in runCommand and checks its
    // result itself.
    connect(BtnSave, &QPushButton::clicked, this, &Tf_VIP::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnCancelClick));
    connect(BtnDelete, &QPushButton::clicked, this, guestCommand(this, &Tf_VIP::BtnDeleteClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    setEditing(false);
    resize(900, 660);
}

// A blank or all-space last name is rejected. The letters are filtered to the checked level and
// ordered by ID. first() then picks the lowest-ID letter of that level, so when several exist only
// that one is printed.
void Tf_VIP::BtnPrintClick() {
    const QString lastName = ELastName->text();
    if (lastName.trimmed().isEmpty()) {
        message(s("Please enter Last Name!"));
        return;
    }
    const QString tier = s(Levels[Level->checkedId()]);
    // For example, Ms. with the last name Brown gives "Ms. Brown".
    const QString guest = s(Salutations[Salutation->checkedId()]) + u' ' + lastName;
    TableObject* letters = DM->TVIPLetters;
    letters->open();
    letters->setOrder({Order::number(s("ID"))});
    letters->filterBy(Filter::eq(s("Tier"), tier));
    letters->first();
    // eof right after first() means no letter exists for this level. The filter is removed before
    // returning so the table is not left filtered.
    if (letters->eof()) {
        letters->setFiltered(false);
        message(s("There is no VIP letter for the level ") + tier + s("!"));
        return;
    }
    const QDateTime now = services().clock->now();
    {
        // The guest on the letter and the record of the print, together.
        Transaction writes(DM->HotelConnection);
        letters->edit();
        letters->set(s("GuestName"), guest);
        letters->post();
        TableObject* stats = DM->TVIPLettersStatistics;
        stats->open();
        stats->insert();
        stats->set(s("Tier"), tier);
        stats->set(s("LetterName"), letters->text(s("LetterName")));
        stats->set(s("GuestName"), guest);
        stats->set(s("UserID"), SBStatus->panel(1));
        stats->set(s("UserName"), SBStatus->panel(2));
        stats->set(s("DatePrinted"), dateText(now.date()));
        stats->set(s("TimePrinted"), timeText(now.time()));
        stats->post();
        writes.commit();
        // The log stays open while its grid is showing, so the grid keeps its data. Otherwise it
        // is closed after the write.
        if (!GBPrinted->isVisible())
            stats->close();
    }
    // The letter as just written: another desk printing this level meanwhile does not change its guest.
    letters->selectCurrentRow();
    // TSysConfig must be open to feed the report's system dataset.
    DM->TSysConfig->open();
    {
        std::unique_ptr<ReportEngine> report = services().reports();
        report->addDataset(s("frxDBDVIPLetters"), letters);
        report->addDataset(s("frxDBDSystem"), DM->TSysConfig);
        report->loadFromFile(s("VIPLetter.fr3"));
        report->showPreview();
        report->removeDataset(s("frxDBDVIPLetters"));
        report->removeDataset(s("frxDBDSystem"));
    }
    // After the preview the filter is removed and the table refreshed, so the letters grid shows
    // every level again. The last name is cleared for the next guest.
    letters->setFiltered(false);
    letters->refresh();
    ELastName->clear();
}

void Tf_VIP::BtnEditLettersClick() {
    // The button caption is the state here: "Edit Letters" means show the panel, and anything else
    // means hide it.
    const bool show = BtnEditLetters->text() == u"Edit Letters";
    if (show) {
        TableObject* letters = DM->TVIPLetters;
        letters->open();
        letters->setFiltered(false);
        letters->setOrder({Order::number(s("ID"))});
        // The grid is bound and currentRowChanged connected only while no model exists, so the
        // connection is made once rather than on every show.
        if (!DBGLetters->tableModel()) {
            DBGLetters->setTable(letters, {{s("Tier"), s("Tier")}, {s("LetterName"), s("Letter Name")}});
            connect(DBGLetters->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this] { LetterChange(); });
        }
        letters->first();
        DBGLetters->followCursor();
        LetterChange();
    } else if (letterId_ >= 0) {
        BtnCancelClick();
    }
    GBLetters->setVisible(show);
    BtnEditLetters->setText(show ? s("Hide") : s("Edit Letters"));
    // Printed and Exit are disabled while the panel shows, so the two panels are never open
    // together and the window cannot close mid-edit.
    BtnPrinted->setEnabled(!show);
    BtnExit->setEnabled(!show);
}

void Tf_VIP::BtnPrintedClick() {
    const bool show = BtnPrinted->text() == u"View Printed Letters";
    TableObject* stats = DM->TVIPLettersStatistics;
    if (show) {
        stats->open();
        stats->setOrder({Order::number(s("ID"))});
        stats->refresh();
        if (!DBGPrinted->tableModel())
            DBGPrinted->setTable(stats, {{s("ID"), s("ID")},
                                         {s("DatePrinted"), s("Date")},
                                         {s("TimePrinted"), s("Time")},
                                         {s("UserID"), s("ID")},
                                         {s("UserName"), s("User")},
                                         {s("Tier"), s("Tier")},
                                         {s("LetterName"), s("Letter Name")},
                                         {s("GuestName"), s("Guest Name")}});
        stats->first();
        DBGPrinted->followCursor();
    } else {
        // Hiding the printed list closes the log table. It is reopened and refreshed on the next
        // show.
        stats->close();
    }
    GBPrinted->setVisible(show);
    BtnPrinted->setText(show ? s("Hide") : s("View Printed Letters"));
    BtnEditLetters->setEnabled(!show);
    BtnExit->setEnabled(!show);
}

// False when there is no DM, or the letters table is closed or empty, or the current row has a
// blank LetterName.
bool Tf_VIP::hasLetter() const {
    TableObject* l = DM ? DM->TVIPLetters : nullptr;
    return l && l->active() && !l->isEmpty() && !l->text(s("LetterName")).isEmpty();
}

void Tf_VIP::LetterChange() {
    // Does nothing while a letter is being edited, so the form's unsaved text is not replaced.
    if (letterId_ >= 0 || !DM)
        return;
    TableObject* l = DM->TVIPLetters;
    const bool any = l->active() && l->loadedRecNo() >= 0 && !l->isEmpty();
    const int row = l->loadedRecNo();
    ELetterName->setText(any ? l->textAt(row, s("LetterName")) : QString());
    MLetter->setPlainText(any ? l->textAt(row, s("Letter")) : QString());
    // A tier that is not in the list, or having no row at all, selects the empty item 0.
    const int tier = any ? CBTier->findText(l->textAt(row, s("Tier"))) : 0;
    CBTier->setCurrentIndex(tier < 0 ? 0 : tier);
}

void Tf_VIP::setEditing(bool editing) {
    ELetterName->setReadOnly(!editing);
    MLetter->setReadOnly(!editing);
    CBTier->setEnabled(editing);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    // While editing, the grid and every browsing command are disabled, so Save and Cancel are the
    // only ways out of editing.
    QWidget* browsing[] = {BtnNew, BtnEdit, BtnDelete, DBGLetters, BtnEditLetters};
    for (QWidget* w : browsing) w->setEnabled(!editing);
}

void Tf_VIP::BtnNewClick() {
    // 0 marks a new letter, so SaveLetter inserts instead of locating a row.
    letterId_ = 0;
    ELetterName->clear();
    MLetter->clear();
    CBTier->setCurrentIndex(0);
    setEditing(true);
    ELetterName->setFocus();
}

void Tf_VIP::BtnEditClick() {
    if (!hasLetter()) {
        message(s("Please select a VIP Letter to edit!"));
        return;
    }
    // The ID is kept so SaveLetter can find this row again even if the table's cursor has moved by
    // the time Save is pressed.
    letterId_ = DM->TVIPLetters->integer(s("ID"));
    setEditing(true);
    ELetterName->setFocus();
}

void Tf_VIP::BtnSaveClick() {
    if (ELetterName->text().trimmed().isEmpty()) {
        message(s("Please enter the name of this VIP Letter!"));
        ELetterName->setFocus();
        return;
    }
    if (MLetter->toPlainText().trimmed().isEmpty()) {
        message(s("Please enter the contents of the VIP Letter!"));
        MLetter->setFocus();
        return;
    }
    // A letter without a level could never be printed.
    if (CBTier->currentText().isEmpty()) {
        message(s("Please select the SPG Level of this VIP Letter!"));
        CBTier->setFocus();
        return;
    }
    // If the write fails, the window stays in editing with the typed text kept.
    if (!runCommand([this] { SaveLetter(); }))
        return;
    letterId_ = -1;
    setEditing(false);
    // Back to browsing, the grid follows the table cursor and the form shows the row that cursor
    // is now on.
    DBGLetters->followCursor();
    LetterChange();
}

void Tf_VIP::SaveLetter() {
    TableObject* l = DM->TVIPLetters;
    if (letterId_ > 0) {
        // If the letter was deleted meanwhile, the DbError ends the save before any field is
        // written.
        if (!l->locate(s("ID"), letterId_))
            throw DbError(s("The letter is no longer in the list."));
        l->edit();
    } else {
        l->insert();
    }
    l->set(s("LetterName"), ELetterName->text());
    l->set(s("Letter"), MLetter->toPlainText());
    l->set(s("Tier"), CBTier->currentText());
    l->post();
}

void Tf_VIP::BtnCancelClick() {
    letterId_ = -1;
    setEditing(false);
    LetterChange();
}

void Tf_VIP::BtnDeleteClick() {
    if (!hasLetter()) {
        message(s("Please Select a VIP Letter to Delete!"));
        return;
    }
    // Only an explicit Yes deletes the letter. Any other answer leaves it in place.
    if (services().dialogs->ask(s("Please confirm that you would like delete this VIP Letter!")) !=
        Dialogs::Answer::Yes)
        return;
    // Removes the current row, then resyncs the grid and the form to wherever the cursor lands.
    DM->TVIPLetters->remove();
    DBGLetters->followCursor();
    LetterChange();
}

void Tf_VIP::closeEvent(QCloseEvent* event) {
    GBLetters->hide();
    GBPrinted->hide();
    if (DM) {
        // Both shared tables are closed and their filter and order cleared, so the next window
        // that opens them starts unfiltered and unordered.
        for (TableObject* t : {DM->TVIPLetters, DM->TVIPLettersStatistics}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
        }
    }
    QWidget::closeEvent(event);
}

// Returns null when there is no DM. The two flags choose whether the edit and printed-letter
// buttons appear. If the letters table fails to open, the window is closed, which deletes it
// through WA_DeleteOnClose, and null is returned.
Tf_VIP* openVIPLetters(ModuleHost& host, bool editLetters, bool viewPrinted) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_VIP();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    window->BtnEditLetters->setVisible(editLetters);
    window->BtnPrinted->setVisible(viewPrinted);
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([] { DM->TVIPLetters->open(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
