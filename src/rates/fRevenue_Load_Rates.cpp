/*
 * Keeps, per property, user and workstation, where a rate workbook lives and which column and rows
 * of it hold the rates. The window lists active licensed properties from its own cursor
 * (properties_), and every change of the selected row, by key, click or wheel, refills the form
 * from the settings row that settingsFilter finds. Save validates the form and then edits that
 * row, or inserts one. openRateToolManager opens the window over a disabled, paused dashboard. The
 * window's closed signal brings the dashboard back.
 */
#include "rates/fRevenue_Load_Rates.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "host/ModuleHost.h"
#include "host/LoginState.h"
#include "host/RateDashboard.h"
#include "platform/Services.h"
#include "rates/Workbook.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

// With CustomizeWindowHint and only WindowTitleHint, the title bar has no system buttons, so Exit
// is the way out; the window also stays above the dashboard it covers.
Tf_Revenue_Load_Rates::Tf_Revenue_Load_Rates(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dm_(dm),
      properties_(new TableObject(QStringLiteral("QRateToolProperties"), dm.TavolinConnection, this)) {
    setObjectName(s("f_Revenue_Load_Rates"));
    // The window deletes itself when closed, so openRateToolManager can drop a failed window just
    // by closing it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Rate Tool Manager"));

    DBGProperties = new DbGrid;
    DBGProperties->setObjectName(s("DBGProperties"));
    // The filter sits on the grid's viewport, where wheel events arrive; eventFilter checks for
    // that same object.
    DBGProperties->viewport()->installEventFilter(this);
    const auto edit = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(s(name));
        return e;
    };
    EFileLocation = edit("EFileLocation");
    EFileName = edit("EFileName");
    EColJan1 = edit("EColJan1");
    EColJan1->setToolTip(s("Ex.: Column A = 0"));
    EColJan1->setPlaceholderText(s("Ex.: Column A = 0"));
    ERowJan1 = edit("ERowJan1");
    ETabName = edit("ETabName");
    ERowRate = edit("ERowRate");
    EHouseRestrictionRow = edit("EHouseRestrictionRow");
    CBActive = new QCheckBox(s("Active"));
    CBActive->setObjectName(s("CBActive"));
    auto* choice = new QGroupBox(s(" File Extension:   "));
    choice->setObjectName(s("RGFileExt"));
    RBXlsx = new QRadioButton(s("Excel .xlsx"));
    RBXlsx->setObjectName(s("RBXlsx"));
    RBXlsm = new QRadioButton(s("Excel .xlsm [MACRO Enabled]"));
    RBXlsm->setObjectName(s("RBXlsm"));
    // The group keeps the two radio buttons exclusive; chooseExtension has to lift that rule
    // briefly to clear both.
    extensions_ = new QButtonGroup(this);
    extensions_->addButton(RBXlsx);
    extensions_->addButton(RBXlsm);
    auto* choices = new QVBoxLayout(choice);
    choices->addWidget(RBXlsx);
    choices->addWidget(RBXlsm);
    BtnSave = new QPushButton(s("Save"));
    BtnSave->setObjectName(s("BtnSave"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));

    auto* form = new QFormLayout;
    form->addRow(s("File Location"), EFileLocation);
    form->addRow(s("File Name"), EFileName);
    form->addRow(s("Tab Name"), ETabName);
    form->addRow(s("Column Jan 1"), EColJan1);
    form->addRow(s("Row Jan 1"), ERowJan1);
    form->addRow(s("Row Rate"), ERowRate);
    auto* restriction = new QHBoxLayout;
    restriction->addWidget(EHouseRestrictionRow, 1);
    restriction->addWidget(CBActive);
    form->addRow(s("House Restriction Row"), restriction);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(choice);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    right->addLayout(buttons);
    auto* root = new QHBoxLayout(this);
    root->addWidget(DBGProperties, 1);
    root->addLayout(right, 1);
    resize(900, 460);

    connect(BtnSave, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSaveClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Settings are per workstation: the serial of the system drive is read once, as the window opens.
    workstationId_ = services().workstation->workstationId();
}

void Tf_Revenue_Load_Rates::FormShow() {
    // The cursor is closed before its query changes, so FormShow can run again on the same cursor.
    TableObject* licenses = properties_;
    licenses->close();
    licenses->setQuery(Select{s("TLicenses"),
                              Filter::eq(s("Status"), s("Active")) && Filter::eq(s("HotelEntry"), s("YES")),
                              {},
                              -1,
                              0,
                              {s("HotelID"), s("HotelName")}});
    licenses->open();
    licenses->first();
    // Hotel ID gets a width of 70; Hotel Name has none given.
    DBGProperties->setTable(licenses, {{s("HotelID"), s("Hotel ID"), 70}, {s("HotelName"), s("Hotel Name")}});
    // Whatever moves the selection (keys, a click, the wheel) shows that property's settings.
    connect(DBGProperties->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runCommand([this] { showSettings(); }); });
    DBGProperties->followCursor();
    // Called once directly so the first property's settings show before any selection change.
    showSettings();
}

bool Tf_Revenue_Load_Rates::eventFilter(QObject* watched, QEvent* event) {
    // A turn of the wheel over the list moves to the next or previous property, as in the list users
    // know, so its settings show.
    if (watched == DBGProperties->viewport() && event->type() == QEvent::Wheel) {
        // A negative y means the wheel turned toward the user, which moves one row down; a
        // positive y moves one row up.
        const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int rows = DBGProperties->model() ? DBGProperties->model()->rowCount() : 0;
        if (turn != 0 && rows > 0) {
            // Example: with 10 rows, a downward turn on row 9 clamps to 9 and a turn up on row 0
            // stays at 0, so the ends never wrap.
            const int row = std::clamp(DBGProperties->currentIndex().row() + (turn < 0 ? 1 : -1), 0, rows - 1);
            DBGProperties->setCurrentIndex(DBGProperties->model()->index(row, 0));
        }
        // The event is eaten so the viewport does not scroll as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Filter Tf_Revenue_Load_Rates::settingsFilter() const {
    // A row matches only on all three keys, so the same user gets separate settings on each
    // workstation and for each property.
    return Filter::eq(s("UserID"), statusPanel(1)) && Filter::eq(s("Property"), properties_->text(s("HotelID"))) &&
           Filter::eq(s("ComputerID"), workstationId_);
}

QString Tf_Revenue_Load_Rates::extension() const {
    if (RBXlsx->isChecked())
        return s("xlsx");
    if (RBXlsm->isChecked())
        return s("xlsm");
    return {};
}

void Tf_Revenue_Load_Rates::chooseExtension(const QString& ext) {
    if (ext == u"xlsx") {
        RBXlsx->setChecked(true);
    } else if (ext == u"xlsm") {
        RBXlsm->setChecked(true);
    } else if (ext.isEmpty()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted, both are cleared, and then it is restored.
        extensions_->setExclusive(false);
        RBXlsx->setChecked(false);
        RBXlsm->setChecked(false);
        extensions_->setExclusive(true);
    }
}

void Tf_Revenue_Load_Rates::showSettings() {
    TableObject* licenses = properties_;
    // Without an open cursor, rows, or a current record, the form is left exactly as it was.
    if (!licenses->active() || licenses->isEmpty() || licenses->recNo() < 0)
        return;
    TableObject* settings = dm_.TUserRevenueFilesLocation;
    settings->open();
    settings->filterBy(settingsFilter());
    settings->first();
    // When no row matches, or the row's ComputerID is not this workstation's, every field is
    // blanked, so no values from the last property stay on screen.
    if (settings->eof() || settings->text(s("ComputerID")) != workstationId_) {
        for (QLineEdit* e : {EFileLocation, EFileName, EColJan1, ERowJan1, ERowRate, EHouseRestrictionRow, ETabName})
            e->clear();
        chooseExtension({});
        CBActive->setChecked(false);
        return;
    }
    EFileLocation->setText(settings->text(s("FileLocation")));
    EFileName->setText(settings->text(s("FileName")));
    EColJan1->setText(settings->text(s("ColJan1")));
    ERowJan1->setText(settings->text(s("RowJan1")));
    // The form's Row Rate is stored in the RowRate2 column.
    ERowRate->setText(settings->text(s("RowRate2")));
    EHouseRestrictionRow->setText(settings->text(s("HouseRestrictionRow")));
    ETabName->setText(settings->text(s("TabName")));
    // Only the exact text "True" ticks the box; this matches what Save writes.
    CBActive->setChecked(settings->text(s("UseHouseRestriction")) == u"True");
    chooseExtension(settings->text(s("FileExt")));
}

bool Tf_Revenue_Load_Rates::refuse(const QString& text, QLineEdit* edit) {
    services().dialogs->message(text);
    if (edit)
        edit->setFocus();
    // Always false. Callers wrap it in void(...) so one statement both shows the message and
    // leaves BtnSaveClick.
    return false;
}

void Tf_Revenue_Load_Rates::BtnSaveClick() {
    TableObject* licenses = properties_;
    if (!licenses->active() || licenses->isEmpty() || licenses->recNo() < 0) {
        services().dialogs->message(s("Please select a property."));
        return;
    }
    // A workbook named and located must be one the load can read; without either, the property is
    // simply not mapped.
    if (!EFileLocation->text().isEmpty() && !EFileName->text().isEmpty()) {
        const auto atLeast = [](const QString& text, qint64 least) {
            // Example: " 3 " trims to 3 and passes for Row Jan 1; "0" passes only for Column Jan
            // 1; "2.5" or a value above MaxRows fails.
            const auto n = parseInteger(text.trimmed());
            return n && *n >= least && *n <= MaxRows;
        };
        if (!atLeast(EColJan1->text(), 0))
            return void(refuse(s("Column Jan 1 must be a whole number of 0 or more (column A = 0)."), EColJan1));
        if (!atLeast(ERowJan1->text(), 1))
            return void(refuse(s("Row Jan 1 must be a whole number of 1 or more."), ERowJan1));
        if (!atLeast(ERowRate->text(), 1))
            return void(refuse(s("Row Rate must be a whole number of 1 or more."), ERowRate));
        // House Restriction Row is checked only while the restriction is ticked.
        if (CBActive->isChecked() && !atLeast(EHouseRestrictionRow->text(), 1))
            return void(refuse(s("House Restriction Row must be a whole number of 1 or more."), EHouseRestrictionRow));
        const QString name = EFileName->text().trimmed().toLower();
        // The name is compared in lower case, so "Rates.XLSX" is refused as well.
        if (name.endsWith(u".xlsx") || name.endsWith(u".xlsm"))
            return void(refuse(s("Please enter the File Name without its extension."), EFileName));
        if (extension().isEmpty())
            return void(refuse(s("Please choose the File Extension."), nullptr));
    }
    TableObject* settings = dm_.TUserRevenueFilesLocation;
    settings->open();
    settings->filterBy(settingsFilter());
    settings->first();
    // A found row with a Property is edited in place; otherwise a new row is inserted, and the key
    // fields below fill it in.
    if (!settings->eof() && !settings->text(s("Property")).isEmpty())
        settings->edit();
    else
        settings->insert();
    settings->set(s("Property"), licenses->text(s("HotelID")));
    settings->set(s("UserID"), statusPanel(1));
    // Fields are stored as typed, untrimmed; only the checks above trim them.
    settings->set(s("FileLocation"), EFileLocation->text());
    settings->set(s("FileName"), EFileName->text());
    settings->set(s("ColJan1"), EColJan1->text());
    settings->set(s("RowJan1"), ERowJan1->text());
    settings->set(s("RowRate2"), ERowRate->text());
    settings->set(s("ComputerID"), workstationId_);
    settings->set(s("HouseRestrictionRow"), EHouseRestrictionRow->text());
    settings->set(s("TabName"), ETabName->text());
    settings->set(s("UseHouseRestriction"), CBActive->isChecked() ? s("True") : s("False"));
    // With no extension chosen, the stored FileExt is left as it was.
    if (!extension().isEmpty())
        settings->set(s("FileExt"), extension());
    settings->post();
    services().dialogs->message(s("Successfully updated!"));
}

void Tf_Revenue_Load_Rates::closeEvent(QCloseEvent* event) {
    // At log-off the data module may be on its way out already.
    if (DM == &dm_) {
        properties_->close();
        dm_.TUserRevenueFilesLocation->close();
    }
    QWidget::closeEvent(event);
    // Emitted after the base close, so the dashboard comes back only once the window has closed.
    Q_EMIT closed();
}

Tf_Revenue_Load_Rates* openRateToolManager(RateDashboard& dashboard) {
    if (!services().network->isConnected()) {
        services().dialogs->message(NoInternet);
        return nullptr;
    }
    dashboard.stopRefresh();
    QWidget* host = dashboard.hostWindow();
    // The dashboard stays disabled, and its refresh stopped, until the window emits closed.
    host->setEnabled(false);
    // opener turns null if the host is deleted; the handler checks it before touching the
    // dashboard.
    QPointer<QWidget> opener = host;
    auto* window = new Tf_Revenue_Load_Rates(dashboard.dm());
    // The dashboard is the host window: alive while opener is.
    QObject::connect(window, &Tf_Revenue_Load_Rates::closed, host, [opener, &dashboard] {
        if (!opener || !opener->isVisible())
            return;
        dashboard.startRefresh();
        opener->setEnabled(true);
    });
    // If FormShow fails, the close below emits closed, which restarts the refresh and enables the
    // dashboard again before nullptr is returned.
    if (!runCommand([&] { window->FormShow(); })) {
        window->close();
        return nullptr;
    }
    openOver(window, host);
    restoreWhenGone(window, host, ModuleHost::Aside::Disabled);
    window->show();
    return window;
}

}  // namespace tavolin
