/*
 * A settings window that edits a copy of the monitor's profile (values_) and pushes every accepted
 * change to the monitor with applyProfile, so the monitor shows each edit as it is made. saved_
 * holds the profile as opened or as last saved, and closing the window applies it again if the
 * monitor differs from it. Every size and width edit is made through numberEdit, which binds its
 * text to one int inside values_ and records it in numbers_ for the check at save time. The colour
 * buttons go through chooseColour, and both paths end in showSamples, which repaints the sample
 * labels from values_. BtnSaveClick either inserts a new named row in the profiles table or
 * updates the row named by the monitor's profile list.
 */
#include "revenue/fReal_Revenue_Monitor_Settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "forms/WindowPlaces.h"
#include "platform/Services.h"
#include "revenue/ClosesOnExit.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Monitor.h"

namespace tavolin {

using revenue::MonitorProfile;

namespace {

using tavolin::forms::s;

// The labels of the width edits, in the order of the stored widths.
const char* const WidthLabels[MonitorProfile::ColumnCount] = {
    "Updated", "Hotel ID", "Hotel Name", "Rms",  "Sold",     "OOO",       "Avail.", "Occ.%",   "Pick-Up",
    "Arr.",    "Awrd",     "NGTD",       "Rate", "Comp Set", "Walk Rate", "MLOS",   "Overbook"};

// Samples are drawn no larger than this, so the window keeps its size whatever the monitor's fonts.
constexpr int LargestSample = 20;

// Colours one sample label and sets its bold font. The point size is capped by LargestSample, so a
// title size of 30 is drawn at 20 while the monitor uses the full 30.
void paintSample(QLabel* sample, const QColor& text, const QColor& background, int pointSize) {
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    sample->setPalette(p);
    // A QLabel paints no background unless auto-fill is on, so without this the background colour
    // would not show.
    sample->setAutoFillBackground(true);
    QFont f = sample->font();
    f.setPointSize(qMin(pointSize, LargestSample));
    f.setBold(true);
    sample->setFont(f);
}

}  // namespace

// values_ and saved_ both start as the monitor's current profile. The window has no parent and is
// built as four stacked sections: the title rows, the column widths, the grid and the bottom
// commands.
Tf_Real_Revenue_Monitor_Settings::Tf_Real_Revenue_Monitor_Settings(Tf_Real_Revenue_Monitor& monitor, bool createNew)
    : QWidget(nullptr, Qt::Window), monitor_(monitor), createNew_(createNew), values_(monitor.profile()),
      saved_(monitor.profile()) {
    setObjectName(s("f_Real_Revenue_Monitor_Settings"));
    // The window is destroyed once it closes. closeEvent tells the monitor through settingsClosed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Monitor Settings"));
    using P = MonitorProfile;

    auto* root = new QVBoxLayout(this);
    root->setSpacing(10);

    // Title and headings: size, colours and a sample each.
    auto* titles = new QGridLayout;
    titles->setHorizontalSpacing(8);
    // Each entry pairs the member pointers to fill (the edit and the sample) with a slot in
    // values_.sizes and the two colour roles its buttons change. The loop writes the widgets it
    // creates through the QLineEdit** and QLabel** fields into the members.
    struct TitleRow {
        const char* caption;
        QLineEdit** edit;
        const char* sizeName;
        int* size;
        const char* sizeLabel;
        QLabel** sample;
        const char* sampleName;
        const char* sampleText;
        const char* buttonPrefix;
        P::Colour text;
        P::Colour background;
    } titleRows[] = {
        {"Title:   ", &ETitleFontSize, "ETitleFontSize", &values_.sizes[P::TitleSize], "The title font size", &LTitleFont,
         "LTitleFont", "Title", "BtnTitle", P::TitleText, P::TitleBackground},
        {"Grid Title:   ", &EGridTitleFontSize, "EGridTitleFontSize", &values_.sizes[P::HeaderSize], "The grid title font size",
         &LGridFont, "LGridFont", "Grid Title", "BtnGridTitle", P::HeaderText, P::HeaderBackground},
    };
    int row = 0;
    for (const TitleRow& r : titleRows) {
        titles->addWidget(new QLabel(s(r.caption)), row, 0);
        *r.edit = numberEdit(s(r.sizeName), r.size, revenue::MaxFontSize, s(r.sizeLabel));
        titles->addWidget(*r.edit, row, 1);
        auto* text = new QPushButton(s("Font Color"));
        // Object names join the prefix and the role, so the title row's text button is
        // "BtnTitleFontColor".
        text->setObjectName(s(r.buttonPrefix) + s("FontColor"));
        auto* background = new QPushButton(s("Background Color"));
        background->setObjectName(s(r.buttonPrefix) + s("BackgroundColor"));
        // The colour role is captured by value, so each button keeps its own role after the loop's
        // r is gone.
        connect(text, &QPushButton::clicked, this, [this, c = r.text] { chooseColour(c); });
        connect(background, &QPushButton::clicked, this, [this, c = r.background] { chooseColour(c); });
        titles->addWidget(text, row, 2);
        titles->addWidget(background, row, 3);
        *r.sample = new QLabel(s(r.sampleText));
        (*r.sample)->setObjectName(s(r.sampleName));
        (*r.sample)->setAlignment(Qt::AlignCenter);
        (*r.sample)->setMinimumSize(220, 36);
        titles->addWidget(*r.sample, row, 4);
        ++row;
    }
    // The sample column takes all spare width.
    titles->setColumnStretch(4, 1);
    root->addLayout(titles);

    // Column widths, by grid position.
    auto* widths = new QGroupBox(s("Column Width:"));
    auto* widthGrid = new QGridLayout(widths);
    // Six widths per grid row, each as a label and edit pair. For i = 7 that is row 1, with the
    // label in column 2 and the edit in column 3.
    for (int i = 0; i < P::ColumnCount; ++i) {
        const QString label = s(WidthLabels[i]);
        // Each edit is named 'E' followed by its stored column name and is bound to values_.widths
        // at the same index, capped at MaxColumnWidth. The quoted label names the field in a
        // refusal at save time.
        QLineEdit* e = numberEdit(u'E' + revenue::widthColumns()[size_t(i)], &values_.widths[size_t(i)],
                                  revenue::MaxColumnWidth, QStringLiteral("The width of \"%1\"").arg(label));
        widthEdits[size_t(i)] = e;
        const int r = i / 6;
        const int c = (i % 6) * 2;
        auto* l = new QLabel(label);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        widthGrid->addWidget(l, r, c);
        widthGrid->addWidget(e, r, c + 1);
    }
    root->addWidget(widths);

    // The grid: row height, cell size and the five row states.
    auto* grid = new QGroupBox(s("Grid:   "));
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setHorizontalSpacing(8);
    gridLayout->addWidget(new QLabel(s("Grid Height:")), 0, 0);
    // The cell height is capped at MaxFontSize, the same bound as the font sizes.
    EGridCellHeight = numberEdit(s("EGridCellHeight"), &values_.sizes[P::CellHeight], revenue::MaxFontSize,
                                 s("The grid height"));
    gridLayout->addWidget(EGridCellHeight, 0, 1);
    gridLayout->addWidget(new QLabel(s("Font Size:")), 0, 2);
    EGridFontSize =
        numberEdit(s("EGridFontSize"), &values_.sizes[P::CellSize], revenue::MaxFontSize, s("The grid font size"));
    gridLayout->addWidget(EGridFontSize, 0, 3);
    struct SampleRow {
        QLabel** sample;
        const char* name;
        const char* text;
        P::Colour textColour;
        P::Colour background;
    } samples[] = {
        {&LGridUpdated, "LGridUpdated", "UPDATED", P::GridText, P::GridBackground},
        {&LGridThreshold, "LGridThreshold", "AT THRESHOLD", P::ThreshText, P::ThreshBackground},
        {&LGridSoldOut, "LGridSoldOut", "SOLD OUT", P::SoldOutText, P::SoldOutBackground},
        {&LGridOversold, "LGridOversold", "OVERSOLD", P::OversoldText, P::OversoldBackground},
        {&LGridNotUpdated, "LGridNotUpdated", "NOT UPDATED", P::NotUpdatedText, P::NotUpdatedBackground},
    };
    row = 1;
    for (const SampleRow& r : samples) {
        *r.sample = new QLabel(s(r.text));
        (*r.sample)->setObjectName(s(r.name));
        (*r.sample)->setAlignment(Qt::AlignCenter);
        (*r.sample)->setMinimumSize(220, 30);
        // Each state sample spans columns 0 and 1, under the height label and edit.
        gridLayout->addWidget(*r.sample, row, 0, 1, 2);
        // The button prefix drops the sample name's leading 'L', so "LGridSoldOut" gives
        // "BtnGridSoldOut" and the buttons "BtnGridSoldOutFontColor" and
        // "BtnGridSoldOutBackgroundColor".
        const QString prefix = s("Btn") + s(r.name).mid(1);
        auto* text = new QPushButton(s("Font Color"));
        text->setObjectName(prefix + s("FontColor"));
        auto* background = new QPushButton(s("Background Color"));
        background->setObjectName(prefix + s("BackgroundColor"));
        connect(text, &QPushButton::clicked, this, [this, c = r.textColour] { chooseColour(c); });
        connect(background, &QPushButton::clicked, this, [this, c = r.background] { chooseColour(c); });
        gridLayout->addWidget(text, row, 2);
        gridLayout->addWidget(background, row, 3);
        ++row;
    }
    gridLayout->setColumnStretch(4, 1);
    root->addWidget(grid);

    // The new profile's name, and the commands.
    auto* bottom = new QHBoxLayout;
    LNewSchemeName = new QLabel(s("New Profile Name:"));
    LNewSchemeName->setObjectName(s("LNewSchemeName"));
    ENewSchemeName = new QLineEdit;
    ENewSchemeName->setObjectName(s("ENewSchemeName"));
    // The name is capped at 100 characters; it is trimmed and checked for emptiness only at save
    // time.
    ENewSchemeName->setMaxLength(100);
    ENewSchemeName->setMinimumWidth(220);
    // The name field is shown only when the window was opened to create a new profile. The update
    // path never reads it.
    LNewSchemeName->setVisible(createNew_);
    ENewSchemeName->setVisible(createNew_);
    bottom->addWidget(LNewSchemeName);
    bottom->addWidget(ENewSchemeName);
    bottom->addStretch(1);
    BtnSave = new QPushButton(s("Save"));
    BtnSave->setObjectName(s("BtnSave"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    for (QPushButton* b : {BtnSave, BtnExit}) {
        b->setMinimumSize(100, 32);
        // Neither button is made an auto-default button.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    connect(BtnSave, &QPushButton::clicked, this, &Tf_Real_Revenue_Monitor_Settings::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_Real_Revenue_Monitor_Settings::BtnExitClick);
    // Paints the first samples. It must come after every sample label exists, because showSamples
    // uses all seven.
    showSamples();
}

// Makes a right-aligned edit holding *value and records it in numbers_. The order of numbers_ (the
// two title sizes, the widths, the cell height, the grid font size) is the order in which a save
// checks the fields and reports the first refused one.
QLineEdit* Tf_Real_Revenue_Monitor_Settings::numberEdit(const QString& name, int* value, int most,
                                                      const QString& label) {
    auto* e = new QLineEdit(QString::number(*value));
    e->setObjectName(name);
    // Nine characters at most, so the typed text stays short whatever is entered.
    e->setMaxLength(9);
    e->setFixedWidth(70);
    e->setAlignment(Qt::AlignRight);
    // value points into values_, a member, so the pointer stays valid for the window's life.
    // Assigning to values_ later writes into the same storage.
    numbers_.append({e, label, value, most});
    // Shown on the monitor as it is typed; a text that is no size leaves the monitor as it was.
    connect(e, &QLineEdit::textChanged, this, [this, e, value, most](const QString& text) {
        // Typing "25" passes through "2" and then "25", and each accepted value is applied to the
        // monitor at once. A refused text only tints the field, and values_ keeps the last
        // accepted number.
        const auto v = revenue::sizeValue(text, most);
        // An empty style sheet gives the field back its normal look.
        e->setStyleSheet(v ? QString() : s("background: #ffd6d6;"));
        if (!v)
            return;
        *value = *v;
        monitor_.applyProfile(values_);
        showSamples();
    });
    return e;
}

// The title and header samples use their own sizes, while all five row-state samples share the
// cell font size.
void Tf_Real_Revenue_Monitor_Settings::showSamples() {
    using P = MonitorProfile;
    const auto& c = values_.colours;
    paintSample(LTitleFont, c[P::TitleText], c[P::TitleBackground], values_.sizes[P::TitleSize]);
    paintSample(LGridFont, c[P::HeaderText], c[P::HeaderBackground], values_.sizes[P::HeaderSize]);
    const int cell = values_.sizes[P::CellSize];
    paintSample(LGridUpdated, c[P::GridText], c[P::GridBackground], cell);
    paintSample(LGridThreshold, c[P::ThreshText], c[P::ThreshBackground], cell);
    paintSample(LGridSoldOut, c[P::SoldOutText], c[P::SoldOutBackground], cell);
    paintSample(LGridOversold, c[P::OversoldText], c[P::OversoldBackground], cell);
    paintSample(LGridNotUpdated, c[P::NotUpdatedText], c[P::NotUpdatedBackground], cell);
}

// The chooser's empty result (no choice) or an invalid colour changes nothing. A chosen colour is
// stored in RGB form, applied to the monitor and shown on the samples.
void Tf_Real_Revenue_Monitor_Settings::chooseColour(MonitorProfile::Colour colour) {
    const auto chosen = services().dialogs->chooseColour(values_.colours[colour]);
    if (!chosen || !chosen->isValid())
        return;
    values_.colours[colour] = chosen->toRgb();
    monitor_.applyProfile(values_);
    showSamples();
}

// Attaches the window to the owner's top-level window. The size is fixed by adjustSize before
// openOver places it, so the placement uses the laid-out size.
void Tf_Real_Revenue_Monitor_Settings::showOver(QWidget* owner) {
    QWidget* top = owner->window();
    belongTo(this, top);
    adjustSize();
    openOver(this, top);
    show();
}

// Sets every column that profileValues gives for values_ on the current row. The caller must have
// the row in insert or edit state and post it afterwards.
void Tf_Real_Revenue_Monitor_Settings::writeValues(TableObject* profiles) const {
    const QVariantMap row = revenue::profileValues(values_);
    for (auto it = row.begin(); it != row.end(); ++it) profiles->set(it.key(), it.value());
}

// Checks every field, then saves in one of two ways. The check reads each edit's text again
// because a field showing refused text still leaves its last accepted number in values_, which
// would otherwise be saved without showing.
void Tf_Real_Revenue_Monitor_Settings::BtnSaveClick() {
    Dialogs& dialogs = *services().dialogs;
    // Every size and width as typed: a field that is no whole number stops the save before anything is
    // written.
    for (const NumberField& f : numbers_) {
        if (revenue::sizeValue(f.edit->text(), f.most))
            continue;
        dialogs.message(QStringLiteral("%1 must be a whole number from 1 to %2. Nothing was saved.")
                            .arg(f.label)
                            .arg(f.most),
                        Dialogs::Icon::Warning);
        f.edit->setFocus();
        f.edit->selectAll();
        return;
    }
    TDM* dm = monitor_.dataModule();
    // No data module means there is nowhere to save; the click does nothing.
    if (!dm)
        return;
    TableObject* t = dm->TRevenue_Monitor_Profile;
    if (createNew_) {
        // A blank or all-space name is refused before the table is touched.
        const QString name = ENewSchemeName->text().trimmed();
        if (name.isEmpty()) {
            dialogs.message(s("Please enter FILE NAME"));
            ENewSchemeName->setFocus();
            return;
        }
        runCommand([&] {
            const ClosesOnExit closeProfiles{t};
            t->open();
            // Looks for a stored profile with the same name. A match is reported, and nothing is
            // inserted or changed.
            t->filterBy(Filter::eq(s("ProfileName"), name));
            t->first();
            if (!t->eof()) {
                dialogs.message(s("File name: ") + u'\'' + name + u'\'' + s(" already exists."));
                return;
            }
            t->insert();
            t->set(s("ProfileName"), name);
            writeValues(t);
            t->post();
            // The ID is read back from the posted row. saved_ then matches values_, so closing the
            // window no longer restores anything.
            values_.id = t->text(s("ID"));
            values_.name = name;
            saved_ = values_;
            dialogs.message(s("File Created!"));
            // The new profile is listed in the monitor and is the one it shows.
            monitor_.profileCreated(values_);
            ENewSchemeName->clear();
        });
        return;
    }
    // The update path saves under the name shown in the monitor's profile list, not under
    // values_.name.
    const QString name = monitor_.CBScheme->currentText();
    if (name.isEmpty()) {
        dialogs.message(s("The monitor shows no stored profile. Use Create New to save these settings."));
        return;
    }
    runCommand([&] {
        const ClosesOnExit closeProfiles{t};
        t->open();
        t->filterBy(Filter::eq(s("ProfileName"), name));
        t->first();
        // No stored row of that name means nothing is saved. saved_ is unchanged, so closing the
        // window still restores the earlier profile.
        if (t->eof()) {
            dialogs.message(QStringLiteral("The monitor profile %1 no longer exists. Nothing was saved.")
                                .arg(quoted(name)));
            return;
        }
        // Overwrites the first row that matches the name.
        t->edit();
        writeValues(t);
        t->post();
        values_.id = t->text(s("ID"));
        values_.name = name;
        saved_ = values_;
        dialogs.message(s("File Saved!"));
    });
}

void Tf_Real_Revenue_Monitor_Settings::BtnExitClick() {
    close();
}

void Tf_Real_Revenue_Monitor_Settings::closeEvent(QCloseEvent* event) {
    // What was not saved is not kept on the monitor either.
    if (!(monitor_.profile() == saved_))
        monitor_.applyProfile(saved_);
    // The monitor's profile is put back before the base close handling and before the monitor is
    // told, so settingsClosed sees the restored profile.
    QWidget::closeEvent(event);
    monitor_.settingsClosed();
}

}  // namespace tavolin
