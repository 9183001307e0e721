/*
 * Edits the property's one TSysConfig row through the two-click Edit/Save cycle of SettingsTab,
 * which HotelTab and SystemTab share. Each subclass fills fields_ with edit/column pairs, names
 * its button and first focus, and may add unbound_ edits and its own check and writeMore. The
 * first click of updateClick reloads the row and unlocks the edits. The second validates through
 * check, writes every bound field in one transaction, then runs writeMore and reloads. HotelTab
 * also keeps the points settings in this login's TLicenses row, showing those over the TSysConfig
 * values and, after Save, writing them there and into the login state.
 */
#include "config/fSysConfigSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "config/ConfigRules.h"
#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "host/LoginState.h"
#include "platform/Services.h"

namespace tavolin {

using configui::LetterCase;

namespace {
using tavolin::forms::s;
// Shown after every successful Save.
const QString Updated = QStringLiteral("Information updated successfully!");
}  // namespace

QList<TableObject*> SettingsTab::selectLists() {
    DM->TSysConfig->open();
    return {DM->TSysConfig};
}

void SettingsTab::start() {
    // The tab starts read-only, on the stored row.
    setEditing(false);
    show();
}

void SettingsTab::show() {
    TableObject* t = DM->TSysConfig;
    t->open();
    t->first();
    const bool has = !t->isEmpty();
    // rowId_ remembers which row was shown so Save writes that same row; with no row it is empty
    // and every bound edit is blanked.
    rowId_ = has ? t->text(s("ID")) : QString();
    for (const Field& f : fields_) f.edit->setText(has ? t->text(f.column) : QString());
}

void SettingsTab::setEditing(bool on) {
    editing_ = on;
    for (const Field& f : fields_) f.edit->setReadOnly(!on);
    // Unbound edits lock and unlock with the bound ones, though only a subclass saves them.
    for (QLineEdit* e : unbound_) e->setReadOnly(!on);
    updateButton_->setText(on ? s("Save") : s("Edit"));
    setBusy(on);
}

void SettingsTab::updateClick() {
    if (!editing_) {
        // Another workstation may have changed the row since it was shown.
        DM->TSysConfig->open();
        DM->TSysConfig->refresh();
        show();
        setEditing(true);
        focusOnEdit_->setFocus();
        return;
    }
    // A failed check leaves the tab in editing with nothing written.
    if (!check())
        return;
    TableObject* t = DM->TSysConfig;
    {
        Transaction tx(DM->HotelConnection);
        // The one row is started by the first Save when the property has none yet.
        if (configui::findRow(t, rowId_)) {
            t->edit();
        } else {
            t->first();
            if (t->isEmpty())
                t->insert();
            else
                t->edit();
        }
        // Every bound field is written as its text, as typed.
        for (const Field& f : fields_) t->set(f.column, f.edit->text());
        t->post();
        tx.commit();
    }
    // Runs after the TSysConfig write has been committed, outside that transaction.
    writeMore();
    setEditing(false);
    // Rereads the stored values, so an override of show (HotelTab's licence values) shows what was
    // saved.
    show();
    services().dialogs->message(Updated);
}

HotelTab::HotelTab() {
    using configui::edit;
    // Address lines are set to upper case and the e-mail, web page and mail server to lower; the
    // other edits are left as typed.
    EHotelName = edit("EHotelName", LetterCase::Upper);
    EHotelAddress1 = edit("EHotelAddress1", LetterCase::Upper);
    EHotelAddress2 = edit("EHotelAddress2", LetterCase::Upper);
    EHotelCity = edit("EHotelCity", LetterCase::Upper);
    EHotelState = edit("EHotelState", LetterCase::Upper);
    EHotelZip = edit("EHotelZip", LetterCase::Upper);
    EHotelCountry = edit("EHotelCountry", LetterCase::Upper);
    EHotelTel = edit("EHotelTel", LetterCase::Upper);
    EHotelFax = edit("EHotelFax", LetterCase::Upper);
    EHotelEmail = edit("EHotelEmail", LetterCase::Lower);
    EHotelWebpage = edit("EHotelWebpage", LetterCase::Lower);
    EHotelPropertyID = edit("EHotelPropertyID");
    EHotelBrand = edit("EHotelBrand");
    EHotelGMName = edit("EHotelGMName");
    EHotelEmailHost = edit("EHotelEmailHost", LetterCase::Lower);
    EHotelEmailPort = edit("EHotelEmailPort");
    EHotelAwardPointsValue = edit("EHotelAwardPointsValue");
    EHotelMAGCPoints = edit("EHotelMAGCPoints");
    EMaxAmountSPG = edit("EMaxAmountSPG");
    BUpdate = configui::button("BUpdate", "Edit");
    // SettingsTab drives this button and gives EHotelBrand the focus when editing starts.
    updateButton_ = BUpdate;
    focusOnEdit_ = EHotelBrand;

    // The two points edits are bound to TSysConfig too, though HotelTab::show overwrites them from
    // TLicenses when a licence row exists.
    fields_ = {{EHotelName, s("HotelName")},
               {EHotelAddress1, s("HotelAddress1")},
               {EHotelAddress2, s("HotelAddress2")},
               {EHotelCity, s("HotelCity")},
               {EHotelState, s("HotelState")},
               {EHotelZip, s("HotelZip")},
               {EHotelCountry, s("HotelCountry")},
               {EHotelTel, s("HotelTel")},
               {EHotelFax, s("HotelFax")},
               {EHotelEmail, s("HotelEmail")},
               {EHotelWebpage, s("HotelWebpage")},
               {EHotelPropertyID, s("HotelPropertyID")},
               {EHotelBrand, s("HotelBrand")},
               {EHotelGMName, s("HotelGMName")},
               {EHotelEmailHost, s("HotelEmailHost")},
               {EHotelEmailPort, s("HotelEmailPort")},
               {EHotelAwardPointsValue, s("HotelAwardPointsValue")},
               {EHotelMAGCPoints, s("HotelMAGCPoints")}};
    // Max Amount of SPG is not a TSysConfig column here: it is read from and written to TLicenses
    // only, so it locks with the others but is kept out of fields_.
    unbound_ = {EMaxAmountSPG};

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its edit side by side on the current row: column 0 for the left pair, 2
    // for the right.
    auto line = [&](const char* caption, QLineEdit* field, int column = 0) {
        grid->addWidget(new QLabel(s(caption)), row, column);
        grid->addWidget(field, row, column + 1);
    };
    line("Hotel Name:", EHotelName);
    line("Brand:", EHotelBrand, 2);
    ++row;
    line("Address 1:", EHotelAddress1);
    line("Property ID:", EHotelPropertyID, 2);
    ++row;
    line("Address 2:", EHotelAddress2);
    line("General Manager:", EHotelGMName, 2);
    ++row;
    line("City:", EHotelCity);
    line("E-mail:", EHotelEmail, 2);
    ++row;
    line("State:", EHotelState);
    line("Web Page:", EHotelWebpage, 2);
    ++row;
    line("ZIP:", EHotelZip);
    line("Mail Server:", EHotelEmailHost, 2);
    ++row;
    line("Country:", EHotelCountry);
    line("Mail Server Port:", EHotelEmailPort, 2);
    ++row;
    line("Telephone:", EHotelTel);
    ++row;
    line("Fax:", EHotelFax);
    ++row;
    // Only the edit columns stretch, so the captions keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* points = new QGroupBox(s("SPG Points:  "));
    points->setObjectName(s("GBPoints"));
    auto* pointsGrid = new QGridLayout(points);
    pointsGrid->addWidget(new QLabel(s("SPG Points Value:")), 0, 0);
    pointsGrid->addWidget(EHotelAwardPointsValue, 0, 1);
    pointsGrid->addWidget(new QLabel(s("MAGC Points:")), 0, 2);
    pointsGrid->addWidget(EHotelMAGCPoints, 0, 3);
    pointsGrid->addWidget(new QLabel(s("Max Amount of SPG:")), 0, 4);
    pointsGrid->addWidget(EMaxAmountSPG, 0, 5);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BUpdate);
    buttons->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addWidget(points);
    root->addStretch();
    root->addLayout(buttons);

    connect(BUpdate, &QPushButton::clicked, this, [this] { runCommand([this] { updateClick(); }); });
}

QList<TableObject*> HotelTab::selectLists() {
    // The base list, TSysConfig, plus this login's licence row.
    return SettingsTab::selectLists() << licenses();
}

TableObject* HotelTab::licenses() {
    // Built once, filtered on this login's HotelIDLicenses and reading only the three points
    // columns; every call reopens it.
    if (!licenses_) {
        licenses_ = new TableObject(s("QLicensePoints"), s("TLicenses"), DM->TavolinConnection, this);
        licenses_->setQuery(Select{s("TLicenses"), Filter::eq(s("HotelID"), login().HotelIDLicenses), {}, 1, 0,
                                   {s("HotelAwardPointsValue"), s("HotelMAGCPoints"), s("MaxAmountSPG")}});
    }
    licenses_->open();
    return licenses_;
}

void HotelTab::show() {
    SettingsTab::show();
    // The points settings that take effect are the property's registry values.
    TableObject* t = licenses();
    t->first();
    // Without a licence row the two bound points edits keep their TSysConfig values and Max Amount
    // keeps whatever text it held.
    if (!t->isEmpty()) {
        EHotelAwardPointsValue->setText(t->text(s("HotelAwardPointsValue")));
        EHotelMAGCPoints->setText(t->text(s("HotelMAGCPoints")));
        EMaxAmountSPG->setText(t->text(s("MaxAmountSPG")));
    }
    // Shown once: the next showing (Edit) reads them again.
    t->close();
}

bool HotelTab::check() {
    // Each check stops at the first bad field; the parsed values are kept, for writeMore, only
    // once all four pass. Going by the messages, the SPG value may have decimals while MAGC and
    // Max Amount must be whole numbers.
    if (!config::parsePort(EHotelEmailPort->text())) {
        configui::refuse(s("The Mail Server Port must be a whole number from 1 to 65535."), EHotelEmailPort);
        return false;
    }
    const auto award = config::parsePoints(EHotelAwardPointsValue->text(), true);
    if (!award) {
        configui::refuse(s("The SPG Points Value must be a number, 0 or more."), EHotelAwardPointsValue);
        return false;
    }
    const auto magc = config::parsePoints(EHotelMAGCPoints->text(), false);
    if (!magc) {
        configui::refuse(s("The MAGC Points must be a whole number, 0 or more."), EHotelMAGCPoints);
        return false;
    }
    const auto maxSpg = config::parsePoints(EMaxAmountSPG->text(), false);
    if (!maxSpg) {
        configui::refuse(s("The Max Amount of SPG must be a whole number, 0 or more."), EMaxAmountSPG);
        return false;
    }
    // Four decimals at most, so the amount is exact.
    awardValue_ = Money::fromDouble(*award);
    // Kept as 64-bit integers, the type written to TLicenses and to the login state.
    magcPoints_ = qint64(*magc);
    maxSpg_ = qint64(*maxSpg);
    return true;
}

void HotelTab::writeMore() {
    LoginState& state = login();
    // Updates the licence row of this login's hotel; when no row matches, nothing there changes,
    // yet the login copies below still do.
    updateRows(*DM->TavolinConnection, s("TLicenses"), Filter::eq(s("HotelID"), state.HotelIDLicenses),
               {{s("HotelAwardPointsValue"), awardValue_.toDouble()},
                {s("HotelMAGCPoints"), magcPoints_},
                {s("MaxAmountSPG"), maxSpg_}});
    // Points requests read the values the login copied; they count from now on.
    state.HotelAwardPointsValue = awardValue_;
    state.HotelMAGCPoints = magcPoints_;
    state.MaxAmountSPG = maxSpg_;
}

SystemTab::SystemTab() {
    // Binds only TSysConfig's ReportsLocation; the rest of the Edit/Save cycle is SettingsTab's.
    EReportsLocation = configui::edit("EReportsLocation");
    BtnSystemUpdate = configui::button("BtnSystemUpdate", "Edit");
    updateButton_ = BtnSystemUpdate;
    focusOnEdit_ = EReportsLocation;
    fields_ = {{EReportsLocation, s("ReportsLocation")}};
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(s("Reports Location:")));
    line->addWidget(EReportsLocation, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnSystemUpdate);
    buttons->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addLayout(line);
    root->addStretch();
    root->addLayout(buttons);
    connect(BtnSystemUpdate, &QPushButton::clicked, this, [this] { runCommand([this] { updateClick(); }); });
}

}  // namespace tavolin
