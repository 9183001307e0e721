/*
 * Shows the guest mail log from the shared QMail table, filtered by the status chosen in the
 * viewing options, and runs every desk command on that table's current row: add, modify, copy,
 * deliver, return, details, receipts and reports. RefreshView rebuilds QMail's query as a paged
 * select and binds the grid to it once; each command then posts its change and either refreshes
 * the view or recomputes the Re-Print action. Deliver and return re-read the package's status by
 * ID before writing. Receipts and reports narrow QMail with a filter or replace its query, so each
 * path lifts the filter and runs the view again afterwards.
 */
#include "guest/fMail.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "guest/GuestDialog.h"
#include "guest/GuestLogs.h"
#include "guest/fMail_Dialogs.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// The status column and its three words; the views, the deliver and return checks and the report
// filters all compare against these exact strings.
const QString Status = QStringLiteral("MailStatus");
const QString StoredWord = QStringLiteral("STORED");
const QString PickedUpWord = QStringLiteral("PICKED-UP");
const QString ReturnedWord = QStringLiteral("RETURNED");

// A select over TMail with the given filter. RefreshView passes a default-constructed Filter for
// the All view.
Select packages(const Filter& where) {
    Select select;
    select.table = QStringLiteral("TMail");
    select.where = where;
    // In the order they were logged, on every engine.
    select.order = {Order::asc(QStringLiteral("ID"))};
    return select;
}

// The page size of the list view; PrintReport sets page 0 instead.
constexpr int PackagesPerPage = 200;

void message(const char* text) {
    services().dialogs->message(s(text));
}

// The package's status as stored now: another desk may have handed it over or sent it back since the
// list was read. Empty when the package is gone.
QString storedStatus(const QVariant& id) {
    // Uses its own TableObject and reads only the status column of at most one row matched by ID,
    // so QMail's cursor, page and filter are left as they were.
    Select select;
    select.table = QStringLiteral("TMail");
    select.where = Filter::eq(QStringLiteral("ID"), id);
    select.limit = 1;
    select.columns = {Status};
    TableObject package(QStringLiteral("MailStatus"), QStringLiteral("TMail"), DM->HotelConnection);
    package.setQuery(select);
    package.open();
    // Callers treat an empty result as no package selected.
    return package.isEmpty() ? QString() : package.text(Status);
}
}  // namespace

// The window has no parent and is deleted when it closes (WA_DeleteOnClose), so closeEvent runs
// just before the destructor.
Tf_Mail::Tf_Mail() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Mail"));
    setWindowTitle(s("Mail & Packages"));
    setAttribute(Qt::WA_DeleteOnClose);

    RGViewingOptions = named(new QGroupBox(s("Viewing Options: ")), "RGViewingOptions");
    viewingOptions = new QButtonGroup(this);
    auto* views = new QHBoxLayout(RGViewingOptions);
    const char* viewNames[] = {"Packages Stored", "Packages Retrieved by Guest",
                               "Packages Returned to Sender", "All Packages"};
    // Button ids 0 to 3 follow the order of viewNames, which must match the View enum because
    // view() casts checkedId straight to View.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(s(viewNames[i]));
        b->setObjectName(s("RBView%1").arg(i));
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        viewingOptions->addButton(b, i);
        views->addWidget(b);
    }
    views->addStretch();
    // setChecked emits no idClicked, so no query runs here; openMail runs the first view through
    // setView.
    viewingOptions->button(Stored)->setChecked(true);

    DBGPackages = named(new DbGrid, "DBGPackages");
    DBGPackages->setSortOnHeadingClick(false);
    DBGPackages->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    DBGPackages->viewport()->setCursor(Qt::ArrowCursor);

    RePrintReceipt1 = new QAction(s("Re-Print Receipt"), this);
    RePrintReceipt1->setObjectName(s("RePrintReceipt1"));
    RePrintReceipt1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With WindowShortcut and addAction, Ctrl+P works anywhere in this window, not only in the
    // popup.
    RePrintReceipt1->setShortcutContext(Qt::WindowShortcut);
    // Enabled only while the current row is PICKED-UP; updateReprint keeps it in step with the
    // row.
    RePrintReceipt1->setEnabled(false);
    addAction(RePrintReceipt1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(s("PopupMenu1"));
    PopupMenu1->addAction(RePrintReceipt1);
    DBGPackages->addExportEntries(PopupMenu1);
    // The grid and the viewing options open the same popup. Re-Print's state is recomputed before
    // each popup opens. The grid reports the position in its viewport's coordinates, so its
    // position is mapped from the viewport.
    for (QWidget* w : {static_cast<QWidget*>(DBGPackages), static_cast<QWidget*>(RGViewingOptions)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
            updateReprint();
            PopupMenu1->popup(w == DBGPackages ? DBGPackages->viewport()->mapToGlobal(at)
                                               : w->mapToGlobal(at));
        });
    }

    // The legend of the row colours.
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(s("Legend:")));
    for (guest::Stay stay : {guest::Stay::ArrivingToday, guest::Stay::DepartingToday,
                             guest::Stay::FutureArrival, guest::Stay::CheckedOut, guest::Stay::InHouse}) {
        auto* l = new QLabel(guest::stayCaption(stay));
        l->setStyleSheet(
            s("color: %1; font-weight: 600; padding: 0 6px;").arg(guest::stayColour(stay).name()));
        legend->addWidget(l);
    }
    legend->addStretch();

    BtnAdd = named(new QPushButton(s("Add")), "BtnAdd");
    BtnModify = named(new QPushButton(s("Modify")), "BtnModify");
    BtnCopy = named(new QPushButton(s("Copy")), "BtnCopy");
    BtnDeliver = named(new QPushButton(s("Deliver")), "BtnDeliver");
    BtnReturn = named(new QPushButton(s("Return")), "BtnReturn");
    BtnDetails = named(new QPushButton(s("Details")), "BtnDetails");
    BtnReports = named(new QPushButton(s("Reports")), "BtnReports");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnModify, BtnCopy, BtnDeliver, BtnReturn, BtnDetails, BtnReports}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        commands->addWidget(b);
    }
    commands->addStretch();
    BtnExit->setAutoDefault(false);
    BtnExit->setMinimumHeight(30);
    commands->addWidget(BtnExit);

    // Hidden until BtnCopyClick shows it; BtnCancelCopyClick hides it and resets it.
    GBMultiplePackages = named(new QGroupBox(s("Multiple Packages: ")), "GBMultiplePackages");
    ETrackingNumber = named(new QLineEdit, "ETrackingNumber");
    upperCase(ETrackingNumber);
    CBUseSameTrackingNumber =
        named(new QCheckBox(s("Use the same tracking number")), "CBUseSameTrackingNumber");
    BtnSaveCopy = named(new QPushButton(s("Save")), "BtnSaveCopy");
    BtnCancelCopy = named(new QPushButton(s("Cancel")), "BtnCancelCopy");
    auto* copy = new QHBoxLayout(GBMultiplePackages);
    copy->addWidget(new QLabel(s("Tracking Number:")));
    copy->addWidget(ETrackingNumber, 1);
    copy->addWidget(CBUseSameTrackingNumber);
    copy->addWidget(BtnSaveCopy);
    copy->addWidget(BtnCancelCopy);
    GBMultiplePackages->hide();

    // Hidden until BtnReportsClick; BtnPrintClick and BtnCancelReportClick hide it again.
    RGReports = named(new QGroupBox(s("Reports")), "RGReports");
    guestReports = new QButtonGroup(this);
    auto* reports = new QHBoxLayout(RGReports);
    reports->addWidget(new QLabel(s("Guest Report: ")));
    const char* reportNames[] = {"By arrival date", "Departing today", "Arriving or Departing Today",
                                 "All items Stored"};
    // Ids 0 to 3 follow reportNames, which must match the GuestReport enum that PrintReport casts
    // checkedId to.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(s(reportNames[i]));
        b->setObjectName(s("RBReport%1").arg(i));
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        guestReports->addButton(b, i);
        reports->addWidget(b);
    }
    DTPGuestArrivalReport = named(new QDateEdit, "DTPGuestArrivalReport");
    DTPGuestArrivalReport->setDisplayFormat(s("MM/dd/yyyy"));
    DTPGuestArrivalReport->setCalendarPopup(true);
    BtnPrint = named(new QPushButton(s("Print")), "BtnPrint");
    BtnCancelReport = named(new QPushButton(s("Cancel")), "BtnCancelReport");
    reports->addWidget(DTPGuestArrivalReport);
    reports->addStretch();
    reports->addWidget(BtnPrint);
    reports->addWidget(BtnCancelReport);
    RGReports->hide();

    auto* root = new QVBoxLayout(this);
    root->addWidget(RGViewingOptions);
    root->addWidget(DBGPackages, 1);
    root->addLayout(legend);
    root->addWidget(GBMultiplePackages);
    root->addWidget(RGReports);
    root->addLayout(commands);

    // Both dialogs have no parent, so the destructor deletes them.
    newEdit_ = new Tf_Mail_NewEdit();
    details_ = new Tf_Mail_Details();
    // Closing the add/edit dialog runs the view again, so a package just saved or changed shows in
    // the list.
    connect(newEdit_, &GuestDialog::closed, this, [this] { runCommand([this] { RefreshView(); }); });

    connect(viewingOptions, &QButtonGroup::idClicked, this,
            [this] { runCommand([this] { RefreshView(); }); });
    // The arrival date is used only by the By arrival date report, so it is enabled only while
    // that option is the one checked.
    connect(guestReports, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            DTPGuestArrivalReport->setEnabled(id == ByArrivalDate);
    });
    // Activating a row opens the same details view as the Details button.
    connect(DBGPackages, &DbGrid::rowActivated, this, guestCommand(this, &Tf_Mail::BtnDetailsClick));
    connect(RePrintReceipt1, &QAction::triggered, this, guestCommand(this, &Tf_Mail::RePrintReceipt1Click));
    connect(BtnAdd, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnAddClick));
    connect(BtnModify, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnModifyClick));
    connect(BtnCopy, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnCopyClick));
    connect(CBUseSameTrackingNumber, &QCheckBox::clicked, this,
            guestCommand(this, &Tf_Mail::CBUseSameTrackingNumberClick));
    connect(BtnSaveCopy, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnSaveCopyClick));
    connect(BtnCancelCopy, &QPushButton::clicked, this, &Tf_Mail::BtnCancelCopyClick);
    connect(BtnDeliver, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnDeliverClick));
    connect(BtnReturn, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnReturnClick));
    connect(BtnDetails, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnDetailsClick));
    connect(BtnReports, &QPushButton::clicked, this, &Tf_Mail::BtnReportsClick);
    connect(BtnPrint, &QPushButton::clicked, this, guestCommand(this, &Tf_Mail::BtnPrintClick));
    connect(BtnCancelReport, &QPushButton::clicked, this, &Tf_Mail::BtnCancelReportClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1240, 640);
}

Tf_Mail::~Tf_Mail() {
    delete newEdit_;
    delete details_;
}

// Checking the button in code emits no click signal, so the view is run here explicitly.
void Tf_Mail::setView(View v) {
    viewingOptions->button(v)->setChecked(true);
    RefreshView();
}

void Tf_Mail::RefreshView() {
    // QMail is the data module's shared table. The grid, every command and both kinds of printing
    // work on it and its current row.
    TableObject* q = DM->QMail;
    // Left default for the All view, which filters on no status.
    Filter where;
    switch (view()) {
        case Stored:
            where = Filter::eq(Status, StoredWord);
            break;
        case PickedUp:
            where = Filter::eq(Status, PickedUpWord);
            break;
        case Returned:
            where = Filter::eq(Status, ReturnedWord);
            break;
        case All:
            break;
    }
    // Years of packages: the list reads a page at a time as it is scrolled, once per view.
    q->reselect([q, &where] {
        // Lifts any narrowing left by a receipt or a report before the view's own query is set.
        q->setFiltered(false);
        q->setPage(PackagesPerPage);
        q->setQuery(packages(where));
    });
    q->open();
    // The grid is bound to QMail on the first refresh only. Later refreshes reuse that binding and
    // its three connections, so the connections are never made twice.
    if (!DBGPackages->tableModel()) {
        DBGPackages->setTable(q, {{s("ReceivedDate"), s("Received")},
                                  {s("ReceivedTime"), s("Time")},
                                  {s("ReceivedByID"), s("ID")},
                                  {s("ReceivedBy"), s("User")},
                                  {s("MailStatus"), s("Status")},
                                  {s("Location"), s("Location")},
                                  {s("Company"), s("Company")},
                                  {s("TrackingNum"), s("Tracking Number")},
                                  {s("GuestLastName"), s("Last Name")},
                                  {s("GuestName"), s("Name")},
                                  {s("CheckInDate"), s("Check-In")},
                                  {s("CheckOutDate"), s("Check-Out")}});
        // Each row's stay is worked out from today's date and the row's check-in and check-out
        // texts. The first colour is always left default. The second colour is the stay's colour,
        // except for in-house guests, whose rows keep the default.
        DBGPackages->setRowColours([](const GridRow& row) {
            const guest::Stay stay = guest::stayOf(services().clock->today(), row.text(s("CheckInDate")),
                                                   row.text(s("CheckOutDate")));
            return RowColours{QColor(), stay == guest::Stay::InHouse ? QColor() : guest::stayColour(stay)};
        });
        // The selection model exists only after setTable. From then on, Re-Print follows both
        // cursor moves and data changes.
        connect(DBGPackages->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &Tf_Mail::updateReprint);
        connect(q, &TableObject::rowsChanged, this, &Tf_Mail::updateReprint);
        connect(q, &TableObject::rowChanged, this, &Tf_Mail::updateReprint);
    }
    // Makes the first row current and moves the grid's selection to it.
    q->first();
    DBGPackages->followCursor();
    updateReprint();
}

// Empty when there is no data module, QMail is not open, the list is empty, or the current row has
// a blank tracking number.
QString Tf_Mail::currentTracking() const {
    TableObject* q = DM ? DM->QMail : nullptr;
    if (!q || !q->active() || q->isEmpty())
        return {};
    return q->text(s("TrackingNum"));
}

// Reads the status of the loaded row at loadedRecNo. With no loaded rows or a negative position,
// the action stays disabled.
void Tf_Mail::updateReprint() {
    TableObject* q = DM ? DM->QMail : nullptr;
    bool pickedUp = false;
    if (q && q->active() && q->loadedCount() > 0 && q->loadedRecNo() >= 0)
        pickedUp = q->textAt(q->loadedRecNo(), Status) == PickedUpWord;
    RePrintReceipt1->setEnabled(pickedUp);
}

// The dialog starts from today's date. Its closed signal, connected in the constructor, refreshes
// the view.
void Tf_Mail::BtnAddClick() {
    newEdit_->startNew(services().clock->today());
    newEdit_->showOver(this);
    newEdit_->EName->setFocus();
}

// Edits QMail's current row; an empty list is refused with a message.
void Tf_Mail::BtnModifyClick() {
    if (DM->QMail->isEmpty()) {
        message("There is no package selected!");
        return;
    }
    newEdit_->startEdit(*DM->QMail);
    newEdit_->showOver(this);
    newEdit_->EName->setFocus();
}

void Tf_Mail::BtnDetailsClick() {
    if (DM->QMail->isEmpty()) {
        message("There is no package selected!");
        return;
    }
    details_->showRow(*DM->QMail);
    details_->showOver(this);
}

// A copy needs a current package with a tracking number; the panel then takes the new package's
// number.
void Tf_Mail::BtnCopyClick() {
    if (currentTracking().isEmpty()) {
        message("Select a Mail/Package to duplicate!");
        return;
    }
    GBMultiplePackages->show();
    ETrackingNumber->setFocus();
}

// Checked: the current package's number is copied in and locked. Unchecked: the field is unlocked
// and emptied for a new number.
void Tf_Mail::CBUseSameTrackingNumberClick() {
    if (CBUseSameTrackingNumber->isChecked()) {
        ETrackingNumber->setText(currentTracking());
        ETrackingNumber->setReadOnly(true);
    } else {
        ETrackingNumber->setReadOnly(false);
        ETrackingNumber->clear();
        ETrackingNumber->setFocus();
    }
}

// A blank or spaces-only tracking number is refused before anything is written.
void Tf_Mail::BtnSaveCopyClick() {
    if (ETrackingNumber->text().trimmed().isEmpty()) {
        message("Please insert a TRACKING NUMBER or ckeck the USE SAME TRACKING NUMBER box!");
        ETrackingNumber->setFocus();
        return;
    }
    // The package copied may have gone from the list meanwhile (the view was refreshed).
    if (currentTracking().isEmpty()) {
        message("Select a Mail/Package to duplicate!");
        return;
    }
    // The copy is posted first, then the panel is reset and hidden, and then the view is run again
    // so the new row is listed.
    SaveCopy();
    BtnCancelCopyClick();
    RefreshView();
}

// The eight guest and carrier fields are read from the current row into a map before insert();
// after insert(), set() fills the new row with them.
void Tf_Mail::SaveCopy() {
    TableObject* q = DM->QMail;
    QVariantMap copied;
    for (const char* column : {"GuestName", "GuestLastName", "CheckInDate", "CheckOutDate", "RoomNumber",
                               "Comments", "Company", "Location"})
        copied.insert(s(column), q->text(s(column)));
    const QDateTime now = services().clock->now();
    q->insert();
    for (auto it = copied.begin(); it != copied.end(); ++it) q->set(it.key(), it.value());
    q->set(s("TrackingNum"), ETrackingNumber->text().trimmed());
    // Received now. Status panel 2 goes to the name column and panel 1 to the ID column, as in
    // delivery and return.
    q->set(s("ReceivedDate"), dateText(now.date()));
    q->set(s("ReceivedTime"), timeText(now.time()));
    q->set(s("ReceivedBy"), statusPanel(2));
    q->set(s("ReceivedByID"), statusPanel(1));
    // A copy starts as STORED whatever the status of the package it came from.
    q->set(Status, StoredWord);
    q->post();
}

void Tf_Mail::BtnCancelCopyClick() {
    ETrackingNumber->setReadOnly(false);
    ETrackingNumber->clear();
    CBUseSameTrackingNumber->setChecked(false);
    GBMultiplePackages->hide();
}

// Nothing is written unless the user confirms.
void Tf_Mail::BtnDeliverClick() {
    if (services().dialogs->confirm(
            s("Please confirm that you would like deliver this Mail/Package to the guest!")))
        DeliverMail();
}

// Every stored status other than PICKED-UP or RETURNED is handed over; for example, a STORED
// package passes. A missing row is refused as no selection.
void Tf_Mail::DeliverMail() {
    TableObject* q = DM->QMail;
    if (currentTracking().isEmpty()) {
        message("There is no package selected!");
        return;
    }
    const QString status = storedStatus(q->value(s("ID")));
    if (status.isEmpty()) {
        message("There is no package selected!");
        return;
    }
    if (status == PickedUpWord) {
        message("Mail/Package has already been picked-up!");
        return;
    }
    if (status == ReturnedWord) {
        message("Mail/Package was returned to sender!");
        return;
    }
    const QDateTime now = services().clock->now();
    // The status change and the delivery name, ID, date and time are written to the current row in
    // one edit/post.
    q->edit();
    q->set(Status, PickedUpWord);
    q->set(s("DeliveredBy"), statusPanel(2));
    q->set(s("DeliveredByID"), statusPanel(1));
    q->set(s("DeliveredDate"), dateText(now.date()));
    q->set(s("DeliveredTime"), timeText(now.time()));
    q->post();
    // PrintReceipt also runs the view again, so in the Stored view the delivered package then
    // leaves the list.
    PrintReceipt();
}

void Tf_Mail::PrintReceipt() {
    TableObject* q = DM->QMail;
    // The receipt is of this package alone, as it stands after the hand-over.
    q->selectCurrentRow();
    {
        // The block ends the report engine's lifetime before the filter is lifted and the view is
        // run again.
        std::unique_ptr<ReportEngine> report = services().reports();
        report->addDataset(s("DBFRReceipt"), q);
        report->loadFromFile(s("MailReceiptRPT.fr3"));
        report->showPreview();
        report->removeDataset(s("DBFRReceipt"));
    }
    // Lifts the narrowing to the single row; RefreshView then reruns the view's query.
    q->setFiltered(false);
    RefreshView();
}

// The state is recomputed because the current row may have changed since the popup opened. Only a
// PICKED-UP row with a tracking number reprints.
void Tf_Mail::RePrintReceipt1Click() {
    updateReprint();
    if (!RePrintReceipt1->isEnabled() || currentTracking().isEmpty())
        return;
    PrintReceipt();
}

void Tf_Mail::BtnReturnClick() {
    if (services().dialogs->confirm(
            s("Please confirm that you would like to return this Mail/Package to the sender!")))
        ReturnToSender();
}

// The same checks as delivery: a package already picked up or returned is refused, and a missing
// row counts as no selection.
void Tf_Mail::ReturnToSender() {
    TableObject* q = DM->QMail;
    if (currentTracking().isEmpty()) {
        message("There is no package selected!");
        return;
    }
    const QString status = storedStatus(q->value(s("ID")));
    if (status.isEmpty()) {
        message("There is no package selected!");
        return;
    }
    if (status == PickedUpWord) {
        message("Mail/Package has already been picked-up!");
        return;
    }
    if (status == ReturnedWord) {
        message("Mail/Package has already been returned to sender!");
        return;
    }
    const QDateTime now = services().clock->now();
    q->edit();
    q->set(Status, ReturnedWord);
    q->set(s("ReturnedBy"), statusPanel(2));
    q->set(s("ReturnedByID"), statusPanel(1));
    q->set(s("ReturnedDate"), dateText(now.date()));
    q->set(s("ReturnedTime"), timeText(now.time()));
    q->post();
    // The row stays in the list with its new status until the view is run again.
    updateReprint();
}

// Each opening starts on the By arrival date report, dated today.
void Tf_Mail::BtnReportsClick() {
    guestReports->button(ByArrivalDate)->setChecked(true);
    DTPGuestArrivalReport->setEnabled(true);
    DTPGuestArrivalReport->setDate(services().clock->today());
    RGReports->show();
}

void Tf_Mail::BtnCancelReportClick() {
    RGReports->hide();
}

// runCommand's result tells whether PrintReport finished. On success the view is run directly;
// otherwise it is run again through runCommand.
void Tf_Mail::BtnPrintClick() {
    // Whatever the report found, the list goes back to the stored packages.
    const bool printed = runCommand([this] { PrintReport(); });
    DM->QMail->setFiltered(false);
    RGReports->hide();
    // Switches back to the Stored view without a click signal; the refresh below runs it.
    viewingOptions->button(Stored)->setChecked(true);
    if (printed)
        RefreshView();
    else
        runCommand([this] { RefreshView(); });
}

// Every report keeps only STORED packages. The By arrival date report filters the query already
// open, and the other three set a new query over all of TMail.
void Tf_Mail::PrintReport() {
    TableObject* q = DM->QMail;
    const QString today = dateText(services().clock->today());
    const Filter stored = Filter::eq(Status, StoredWord);
    // A report prints every package it selects, not the page shown; its selection is read once.
    q->reselect([&] {
        // Page 0 replaces the PackagesPerPage paging set by RefreshView.
        q->setPage(0);
        switch (GuestReport(guestReports->checkedId())) {
            // In the All view, for example, this leaves only the STORED packages whose check-in
            // date equals the chosen date.
            case ByArrivalDate:
                // Narrows the packages of the view shown.
                q->filterBy(Filter::dateCompare(s("CheckInDate"), Filter::Op::Eq,
                                                dateText(DTPGuestArrivalReport->date())) &&
                            stored);
                break;
            // A filter left from earlier is lifted before the query is replaced.
            case DepartingToday:
                q->setFiltered(false);
                q->setQuery(packages(Filter::dateCompare(s("CheckOutDate"), Filter::Op::Eq, today) && stored));
                break;
            case ArrivingOrDepartingToday:
                q->setFiltered(false);
                q->setQuery(packages(stored && (Filter::dateCompare(s("CheckInDate"), Filter::Op::Eq, today) ||
                                                Filter::dateCompare(s("CheckOutDate"), Filter::Op::Eq, today))));
                break;
            case AllItemsStored:
                q->setFiltered(false);
                q->setQuery(packages(stored));
                break;
        }
    });
    q->first();
    // A first row with a blank tracking number counts as nothing found, the same as an empty
    // result.
    if (q->isEmpty() || q->text(s("TrackingNum")).isEmpty()) {
        message("No Mail/Packages found!");
        return;
    }
    std::unique_ptr<ReportEngine> report = services().reports();
    report->addDataset(s("DBFRReceipt"), q);
    report->loadFromFile(s("MailReportRPT.fr3"));
    report->showPreview();
    report->removeDataset(s("DBFRReceipt"));
}

// Closes both dialogs, then closes QMail and lifts its filter, so the next window opens the table
// fresh. The window itself is then deleted because of WA_DeleteOnClose.
void Tf_Mail::closeEvent(QCloseEvent* event) {
    newEdit_->close();
    details_->close();
    if (DM) {
        DM->QMail->close();
        DM->QMail->setFiltered(false);
    }
    QWidget::closeEvent(event);
}

// Returns null without a data module. The window is shown and the host hides the main window. If
// the first Stored view fails, the window is closed, which deletes it, and null is returned.
Tf_Mail* openMail(ModuleHost& host) {
    if (!DM)
        return nullptr;
    DM->TUser_Access->close();
    auto* window = new Tf_Mail();
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->setView(Tf_Mail::Stored); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
