#include "cashier/fCashier.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "cashier/CashierAreas.h"
#include "cashier/CashierCount.h"
#include "cashier/CashierDialog.h"
#include "cashier/fCashierHistory.h"
#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "forms/FormText.h"
#include "forms/FrameStyle.h"
#include "forms/OutsideCall.h"
#include "host/ModuleHost.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/StatusPanels.h"
#include "mail/MailAccounts.h"
#include "platform/Services.h"

namespace tavolin {

using cashier::Group;

namespace {
using tavolin::forms::s;

QLabel* valueLabel(const char* name) {
    auto* l = new QLabel(s("0"));
    l->setObjectName(s(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

void paintText(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               colour.isValid() ? colour : QApplication::palette(label).color(QPalette::WindowText));
    label->setPalette(p);
}

// "Wrapped Coins US$ 20  ": a count group's title with its amount.
QString groupTitle(Group group, Money amount) {
    return cashier::groupName(group) + s(" US$ ") + amount.shortest() + s("  ");
}

// A lone minus sign is a system drop still being typed.
cashier::Figure systemDropOf(const QString& text) {
    if (text.trimmed() == QLatin1String("-"))
        return {};
    return cashier::parseSystemDrop(text);
}
}  // namespace

Tf_Cashier::Tf_Cashier() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Cashier"));
    setWindowTitle(s("Cashier Register"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The register's texts are figures and Latin words, which look the same unshaped; shaping them was a
    // sixth of its opening. (A script that needs shaping, in a remark typed, is still shaped.)
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);

    auto* banks = new QGroupBox(s("Select Bank:   "), this);
    DBGBanks = new DbGrid(banks);
    DBGBanks->setObjectName(s("DBGBanks"));
    DBGBanks->setMinimumHeight(110);
    // Six banks in sight; the height left goes to the drawer's lists below.
    DBGBanks->setMaximumHeight(DBGBanks->verticalHeader()->defaultSectionSize() * 7 + 2 * DBGBanks->frameWidth());
    auto* banksLayout = new QVBoxLayout(banks);
    banksLayout->addWidget(DBGBanks);

    GBWrapped = countGroup(Group::Wrapped, BtnClearWrapped);
    GBUnwrapped = countGroup(Group::Unwrapped, BtnClearUnwrapped);
    GBCurrency = countGroup(Group::Currency, BtnClearCurrency);
    auto* countsRow = new QHBoxLayout;
    for (QGroupBox* g : {GBWrapped, GBUnwrapped, GBCurrency}) countsRow->addWidget(g, 0, Qt::AlignTop);

    auto* summary = new QGroupBox(s("Summary: "), this);
    auto* sum = new QGridLayout(summary);
    LTotalWrapped = valueLabel("LTotalWrapped");
    LTotalUnwrapped = valueLabel("LTotalUnwrapped");
    LTotalCurrency = valueLabel("LTotalCurrency");
    LTotalMisc = valueLabel("LTotalMisc");
    LTotalPetty = valueLabel("LTotalPetty");
    LTotal = valueLabel("LTotal");
    LBankAmount = valueLabel("LBankAmount");
    LShortOver = valueLabel("LShortOver");
    LShortOverUS = new QLabel(s("US$"));
    LShortOverUS->setObjectName(s("LShortOverUS"));
    int row = 0;
    auto line = [&](const QString& caption, QWidget* value, QLabel* us = nullptr) {
        sum->addWidget(new QLabel(caption), row, 0);
        sum->addWidget(us ? us : new QLabel(s("US$")), row, 1);
        sum->addWidget(value, row, 2);
        ++row;
    };
    line(s("Wrapped Coins: "), LTotalWrapped);
    line(s("Unwrapped Coins:"), LTotalUnwrapped);
    line(s("Currency"), LTotalCurrency);
    line(s("Miscellaneous:"), LTotalMisc);
    line(s("Petty Cash & Due Backs:"), LTotalPetty);
    line(s("Total: "), LTotal);
    line(s("Bank Amount:"), LBankAmount);
    line(s("Short/Over:"), LShortOver, LShortOverUS);
    QFont bold = LTotal->font();
    bold.setBold(true);
    for (QLabel* l : {LTotal, LShortOver, LShortOverUS}) l->setFont(bold);
    ESystemDrop = new QLineEdit(s("0.00"));
    ESystemDrop->setObjectName(s("ESystemDrop"));
    ESystemDrop->setAlignment(Qt::AlignRight);
    ESystemDrop->installEventFilter(this);
    line(s("System Drop"), ESystemDrop);
    sum->addWidget(new QLabel(s("Remarks / Comments:")), row++, 0, 1, 3);
    MRemarks = new QPlainTextEdit;
    MRemarks->setObjectName(s("MRemarks"));
    MRemarks->setTabChangesFocus(true);
    MRemarks->setFixedHeight(MRemarks->fontMetrics().lineSpacing() * 4 + 12);
    sum->addWidget(MRemarks, row++, 0, 1, 3);
    BtnBankHistory = new QPushButton(s("Bank History"));
    BtnBankHistory->setObjectName(s("BtnBankHistory"));
    BtnCloseBank = new QPushButton(s("Close Bank"));
    BtnCloseBank->setObjectName(s("BtnCloseBank"));
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnBankHistory, BtnCloseBank, BtnExit}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    sum->addLayout(buttons, row++, 0, 1, 3);
    sum->setColumnStretch(0, 1);

    Misc = new CashierMiscArea(*this);
    Petty = new CashierPettyArea(*this);

    auto* left = new QVBoxLayout;
    left->addWidget(banks);
    left->addLayout(countsRow);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(summary, 0, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Misc, 1);
    bottom->addWidget(Petty, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(bottom, 1);

    connect(BtnClearWrapped, &QPushButton::clicked, this, [this] { clearGroup(Group::Wrapped); });
    connect(BtnClearUnwrapped, &QPushButton::clicked, this, [this] { clearGroup(Group::Unwrapped); });
    connect(BtnClearCurrency, &QPushButton::clicked, this, [this] { clearGroup(Group::Currency); });
    connect(ESystemDrop, &QLineEdit::textChanged, this, &Tf_Cashier::systemDropChanged);
    connect(BtnCloseBank, &QPushButton::clicked, this, command(this, &Tf_Cashier::BtnCloseBankClick));
    connect(BtnBankHistory, &QPushButton::clicked, this, command(this, &Tf_Cashier::BtnBankHistoryClick));
    connect(BtnExit, &QPushButton::clicked, this, command(this, &Tf_Cashier::BtnExitClick));
    drawFramesPlainly(this);
    resize(1340, 680);
}

Tf_Cashier::~Tf_Cashier() = default;

QGroupBox* Tf_Cashier::countGroup(Group group, QPushButton*& clear) {
    auto* box = new QGroupBox(groupTitle(group, Money()), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const cashier::Denomination& d : cashier::denominations()) {
        if (d.group != group)
            continue;
        auto* field = new QLineEdit(s("0"), box);
        field->setObjectName(s(d.field));
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(64);
        field->installEventFilter(this);
        auto* value = new QLabel(s("US$ 0.00"), box);
        value->setObjectName(QLatin1Char('L') + s(d.field).mid(1));
        value->setMinimumWidth(80);
        grid->addWidget(new QLabel(s(d.caption), box), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(value, row, 2);
        ++row;
        counts_.insert(field->objectName(), field);
        lines_.insert(field->objectName(), value);
        connect(field, &QLineEdit::textChanged, this, [this, field, &d] { countChanged(field, d); });
    }
    clear = new QPushButton(s("Clear"), box);
    clear->setObjectName(s(group == Group::Wrapped     ? "BtnClearWrapped"
                           : group == Group::Unwrapped ? "BtnClearUnwrapped"
                                                       : "BtnClearCurrency"));
    clear->setAutoDefault(false);
    grid->addWidget(clear, row, 0, 1, 3);
    grid->setRowStretch(row + 1, 1);
    return box;
}

void Tf_Cashier::FormShow() {
    DM->TSysConfig->open();
    // The over/short sender is read at the first close that needs it and kept while the register is open.
    DM->TCashier_Email_From->open();
    DM->TCashier_Email_From->setFiltered(false);
    DM->TBankIDView->open();
    DM->TBankIDView->setFiltered(false);
    DM->TBankMisc->open();
    DM->TPaidPetty->open();
    // The drawer grids read their rows as they attach: they must select the bank's rows already.
    const QString bank = bankId();
    DM->TBankMisc->filterBy(Filter::eq(s("BankID"), bank));
    DM->TPaidPetty->filterBy(Filter::eq(s("BankID"), bank));
    DBGBanks->setTable(DM->TBankIDView,
                       {{s("ID"), s("ID"), 40},
                        {s("BankName"), s("Name"), 150},
                        {s("Department"), s("Department"), 130},
                        {s("SetAmount"), s("Amount"), -1, Qt::AlignRight | Qt::AlignVCenter}});
    // Moving to another bank recomputes for it; a click on the bank already shown re-reads its drawer.
    connect(DBGBanks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CalculateTotals(); });
    DBGBanks->viewport()->installEventFilter(this);
    connect(DBGBanks, &QTableView::clicked, this, [this](const QModelIndex& at) {
        if (at.row() == bankPressed_)
            CalculateTotals(Drawer::ReadAgain);
    });
    Misc->DBGMisc->setTable(DM->TBankMisc,
                            {{s("AddDate"), s("Date"), 78},
                             {s("AddTime"), s("Time"), 64},
                             {s("UserID"), s("#"), 26},
                             {s("UserName"), s("User ID"), 84},
                             {s("Description"), s("Description"), 170},
                             {s("Amount"), s("Qty"), 34, Qt::AlignRight | Qt::AlignVCenter},
                             {s("UnitValue"), s("Value"), 52, Qt::AlignRight | Qt::AlignVCenter},
                             {s("Total"), s("Total"), 60, Qt::AlignRight | Qt::AlignVCenter}});
    Petty->DBGPetty->setTable(DM->TPaidPetty,
                              {{s("AddDate"), s("Date"), 78},
                               {s("AddTime"), s("Time"), 64},
                               {s("AddUserID"), s("#"), 26},
                               {s("AddUserName"), s("User ID"), 84},
                               {s("ItemType"), s("Type"), 84},
                               {s("Department"), s("Department"), 86},
                               {s("Employee"), s("Employee"), 96},
                               {s("Amount"), s("Amount"), 60, Qt::AlignRight | Qt::AlignVCenter}});
    CalculateTotals();
}

QString Tf_Cashier::bankId() const {
    TableObject* b = DM->TBankIDView;
    return b->active() ? b->text(s("ID")) : QString();
}

QString Tf_Cashier::bankName() const {
    TableObject* b = DM->TBankIDView;
    return b->active() ? b->text(s("BankName")) : QString();
}

bool Tf_Cashier::CalculateTotals(Drawer drawer) {
    if (resetting_ || calculating_)
        return true;
    // A failed read makes the grids read again, which moves the bank list's current row: that must
    // not start another recomputation (and another failure) from within this one.
    const QScopedValueRollback busy(calculating_, true);
    Misc->DBGMisc->clearSelection();
    Petty->DBGPetty->clearSelection();
    cashier::Totals t;
    for (const cashier::Denomination& d : cashier::denominations()) {
        const QString text = counts_.value(s(d.field))->text();
        const QString where = cashier::groupName(d.group) + u' ' + s(d.caption);
        const cashier::Figure count = cashier::parseCount(text);
        if (!count) {
            services().dialogs->message(cashier::figureMessage(count.error, text, where),
                                        Dialogs::Icon::Error);
            return false;
        }
        Money& group = d.group == Group::Wrapped     ? t.wrapped
                       : d.group == Group::Unwrapped ? t.unwrapped
                                                     : t.currency;
        const auto amount = d.value.checkedTimes(count.value);
        const auto sum = amount ? cashier::checkedSum({group, *amount}) : std::nullopt;
        if (!sum) {
            services().dialogs->message(cashier::figureMessage(cashier::FigureError::TooLarge, text, where),
                                        Dialogs::Icon::Error);
            return false;
        }
        group = *sum;
    }
    const cashier::Figure drop = systemDropOf(ESystemDrop->text());
    if (!drop) {
        services().dialogs->message(cashier::figureMessage(drop.error, ESystemDrop->text(), s("System Drop")),
                                    Dialogs::Icon::Error);
        return false;
    }
    t.systemDrop = drop.value;
    const bool read = runCommand([&] {
        const QString bank = bankId();
        t.setAmount = DM->TBankIDView->currency(s("SetAmount"));
        const Filter ofBank = Filter::eq(s("BankID"), bank);
        for (TableObject* lines : {DM->TBankMisc, DM->TPaidPetty}) {
            if (drawer == Drawer::ReadAgain || !lines->filtered() || lines->filterText() != ofBank.text())
                lines->filterBy(ofBank);
        }
        t.misc = cashier::sumOf(*DM->TBankMisc, s("Total"));
        t.petty = cashier::sumOf(*DM->TPaidPetty, s("Amount"));
    });
    if (!read)
        return false;
    if (!t.fits()) {
        services().dialogs->message(cashier::tooLargeTotalMessage(s("drawer's total")), Dialogs::Icon::Error);
        return false;
    }
    totals_ = t;
    showTotals();
    return true;
}

void Tf_Cashier::showTotals() {
    const cashier::Totals& t = totals_;
    GBWrapped->setTitle(groupTitle(Group::Wrapped, t.wrapped));
    GBUnwrapped->setTitle(groupTitle(Group::Unwrapped, t.unwrapped));
    GBCurrency->setTitle(groupTitle(Group::Currency, t.currency));
    Misc->setTitle(s("Miscellaneous Items: US$ ") + t.misc.shortest() + s("  "));
    Petty->setTitle(s("Petty Cash && Due Backs: US$ ") + t.petty.shortest() + s("   "));
    LTotalWrapped->setText(t.wrapped.shortest());
    LTotalUnwrapped->setText(t.unwrapped.shortest());
    LTotalCurrency->setText(t.currency.shortest());
    LTotalMisc->setText(t.misc.shortest());
    LTotalPetty->setText(t.petty.shortest());
    LTotal->setText(t.total().shortest());
    LBankAmount->setText(t.setAmount.shortest());
    const Money so = t.overShort();
    LShortOver->setText(so.shortest());
    const QColor colour = so > Money() ? QColor(Qt::blue) : so < Money() ? QColor(Qt::red) : QColor();
    paintText(LShortOver, colour);
    paintText(LShortOverUS, colour);
}

void Tf_Cashier::countChanged(QLineEdit* field, const cashier::Denomination& d) {
    QLabel* value = lines_.value(field->objectName());
    if (field->text().isEmpty()) {
        {
            const QSignalBlocker quiet(field);
            field->setText(s("0"));
        }
        value->setText(s("US$ 0.00"));
        field->selectAll();
    } else if (const cashier::Figure count = cashier::parseCount(field->text())) {
        if (const auto amount = d.value.checkedTimes(count.value))
            value->setText(cashier::lineValueText(*amount));
    }
    CalculateTotals();
}

void Tf_Cashier::systemDropChanged() {
    if (ESystemDrop->text().isEmpty()) {
        {
            const QSignalBlocker quiet(ESystemDrop);
            ESystemDrop->setText(s("0.00"));
        }
        ESystemDrop->selectAll();
        CalculateTotals();
    } else if (ESystemDrop->text() != QLatin1String("-")) {
        CalculateTotals();
    }
}

void Tf_Cashier::clearGroup(Group group) {
    for (const cashier::Denomination& d : cashier::denominations())
        if (d.group == group)
            counts_.value(s(d.field))->setText(s("0"));
}

bool Tf_Cashier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGBanks->viewport() && event->type() == QEvent::MouseButtonPress)
        bankPressed_ = DBGBanks->currentIndex().row();
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && (field == ESystemDrop || counts_.contains(field->objectName()))) {
        // Entering a field, by click or by key, selects its whole text, ready to be typed over.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut && field == ESystemDrop && ESystemDrop->text().isEmpty())
            ESystemDrop->setText(s("0.00"));
    }
    return QWidget::eventFilter(watched, event);
}

void Tf_Cashier::BtnCloseBankClick() {
    // The count as shown must be the count stored: a field that is no number stops here. The drawer
    // is closed as shown: its totals and copies are of the rows on screen.
    if (!CalculateTotals())
        return;
    if (bankId().isEmpty()) {
        services().dialogs->message(s("Please select a bank to close!"));
        return;
    }
    const Money overShort = totals_.overShort();
    if (overShort != Money() && MRemarks->toPlainText().isEmpty()) {
        services().dialogs->message(cashier::outOfBalanceMessage(overShort));
        MRemarks->setFocus();
        return;
    }
    bool saved = false;
    {
        // A failed close makes the grids read again, which moves the bank list's current row: that must
        // not start a recomputation (and another message) from within it.
        const QScopedValueRollback busy(calculating_, true);
        saved = runCommand([this] { SaveBank(); });
    }
    if (!saved)
        return;
    // The close is stored: whatever happens to the e-mail, the count is done with, so the form is
    // reset and a second click cannot store the same close twice.
    if (overShort != Money()) {
        try {
            EmailOverShort(overShort);
        } catch (const MailError& e) {
            services().dialogs->message(
                s("The bank was closed, but the over/short e-mail could not be sent: ") + e.text(),
                Dialogs::Icon::Error);
        } catch (const std::exception& e) {
            services().dialogs->message(QString::fromUtf8(e.what()), Dialogs::Icon::Error);
        }
    }
    runCommand([this] { ResetBank(); });
    services().dialogs->message(s("Bank successfully updated!"));
}

void Tf_Cashier::SaveBank() {
    Services& sv = services();
    const QDateTime now = sv.clock->now();
    const QString bank = bankId();
    const QString name = bankName();
    const cashier::Totals t = totals_;

    // The close, its due back and its copies are stored together or not at all.
    Transaction writes(DM->HotelConnection);
    // The bank is claimed first, from the close its list showed: of workstations closing it together
    // one stores the close, and the others' transactions write nothing. The transaction holds the
    // claimed row until it ends, so the claim is ended as it is taken.
    RowClaim claim(*DM->HotelConnection, s("TBankID"), bank.toLongLong());
    if (!claim.takeAndEnd(sv.workstation->computerName(), now, {}, DM->TBankIDView->text(s("ClaimedBy"))))
        throw DbError(s("This bank was closed on another workstation while it was counted here. Nothing was "
                        "stored: the bank and its items are shown again as they stand now. Close it again only "
                        "if this count is a new one."));
    TableObject* c = DM->TCashier;
    c->open();
    c->insert();
    c->set(s("Date"), dateText(now.date()));
    c->set(s("Time"), timeText(now.time()));
    c->set(s("UserID"), statusPanel(1));
    c->set(s("UserName"), statusPanel(2));
    c->set(s("BankID"), bank);
    c->set(s("BankName"), name);
    for (const cashier::Denomination& d : cashier::denominations()) {
        const QString typed = counts_.value(s(d.field))->text();
        c->set(s(d.countColumn), typed);
        // CalculateTotals has just accepted every count, so the product fits.
        c->set(s(d.amountColumn),
               QVariant::fromValue(d.value.checkedTimes(cashier::parseCount(typed).value).value()));
    }
    c->set(s("BankSetAmount"), QVariant::fromValue(t.setAmount));
    c->set(s("SystemDrop"), QVariant::fromValue(t.systemDrop));
    c->set(s("SystemDropInvert"), QVariant::fromValue(-t.systemDrop));
    c->set(s("TotalMisc"), QVariant::fromValue(t.misc));
    c->set(s("TotalPaidPetty"), QVariant::fromValue(t.petty));
    c->set(s("TotalWrapped"), QVariant::fromValue(t.wrapped));
    c->set(s("TotalUnwrapped"), QVariant::fromValue(t.unwrapped));
    c->set(s("TotalCurrency"), QVariant::fromValue(t.currency));
    c->set(s("TotalBank"), QVariant::fromValue(t.total()));
    c->set(s("OverShort"), QVariant::fromValue(t.overShort()));
    c->set(s("Remarks"), MRemarks->toPlainText());
    c->post();
    const qint64 closeId = c->integer(s("ID"));
    // The record's own ID makes the key unique: a close of another bank in the same second must not
    // list these copies in its report.
    const QString key = cashier::closeKeyOf(now, closeId);
    c->edit();
    c->set(s("PettyCashClosedID"), key);
    c->post();

    TableObject* petty = DM->TPaidPetty;
    if (t.systemDrop < Money()) {
        petty->insert();
        cashier::stampAdded(*petty, now, statusPanel(1), statusPanel(2));
        petty->set(s("Amount"), (-t.systemDrop).shortest());
        petty->set(s("Description"), s("DUE BACK"));
        petty->set(s("ItemType"), s("DUE BACK"));
        petty->set(s("GuestName"), s("SYSTEM DROP - DUE BACK"));
        petty->set(s("Status"), s("Active"));
        petty->set(s("BankID"), bank);
        petty->set(s("BankName"), name);
        petty->set(s("ControlNum"), QString::number(closeId));
        petty->post();
    }

    // Copies of the drawer's receipts and items as counted (the rows the totals were made of), made
    // on the server; the items stay with the bank. The report shows them as copied, without reading
    // them back, when every row shown was there to copy.
    struct Copies {
        QVariantList ids;
        QList<QVariantMap> rows;
        int copied = 0;
    };
    const auto copy = [&](TableObject* lines, const QString& to, const QStringList& columns,
                          const QString& keyColumn) {
        Copies copies;
        const TableDef& target = *Catalogue::instance().table(Database::Property, to);
        for (lines->first(); !lines->eof(); lines->next()) {
            copies.ids << lines->value(s("ID"));
            QVariantMap row{{keyColumn, key}};
            for (const QString& column : columns) {
                QVariant v = lines->value(column);
                if (v.isNull() && target.column(column)->type == ColumnType::Text)
                    v = QString();
                row.insert(column, v);
            }
            copies.rows << row;
        }
        if (!copies.ids.isEmpty())
            copies.copied = copyRows(*DM->HotelConnection, lines->table()->name,
                                     Filter::eq(s("BankID"), bank) && Filter::in(s("ID"), copies.ids), to, columns,
                                     {{keyColumn, key}});
        return copies;
    };
    const Copies receipts =
        copy(petty, s("TPaidPetty_ClosedReport"),
             {s("AddDate"), s("AddTime"), s("AddUserID"), s("AddUserName"), s("Amount"), s("Description"),
              s("ItemType"), s("GuestName"), s("BankID"), s("BankName"), s("ControlNum"), s("ReportNum")},
             s("PettyCashClosedID"));
    const Copies items = copy(DM->TBankMisc, s("TBankMisc_Report"),
                              {s("Description"), s("UnitValue"), s("Amount"), s("Total"), s("AddDate"), s("AddTime"),
                               s("UserID"), s("UserName"), s("BankID")},
                              s("ReportNum"));
    writes.commit();
    // The bank's latest close is now this one: the list holds the claim just written, for the next
    // close, without reading it back.
    if (!DM->TBankIDView->holdWritten(bank.toLongLong(), {{s("ClaimedBy"), claim.token()}, {s("ClaimedAt"), QString()}}))
        DM->TBankIDView->markStale();

    // The close just written is the report's row as it stands, without reading it back.
    c->selectCurrentRow();
    if (receipts.copied == receipts.rows.size() && items.copied == items.rows.size()) {
        DM->TPaidPetty_ClosedReport->open();
        DM->TBankMisc_Report->open();
        DM->TPaidPetty_ClosedReport->selectWrittenRows(Filter::eq(s("PettyCashClosedID"), key), receipts.rows);
        DM->TBankMisc_Report->selectWrittenRows(Filter::eq(s("ReportNum"), key), items.rows);
    } else {
        // A row went from the drawer while it was counted (another workstation): the copies as stored.
        cashier::selectCloseCopies(*DM, key);
    }
    cashier::showReport(*DM, s("Reports\\CashierRPT.fr3"));
    if (t.systemDrop < Money())
        cashier::showReport(*DM, s("Reports\\DueBackSlip.fr3"));
    c->setFiltered(false);
}

void Tf_Cashier::EmailOverShort(Money overShort) {
    const QString userId = statusPanel(1);
    auto mail = overShortReportMail(*DM, userId);
    if (!mail)
        return;
    const QString subject = cashier::overShortSubject(userId, statusPanel(2), services().clock->now());
    mail->message.subject = subject;
    mail->message.body = QStringList{cashier::overShortBody(subject, overShort, MRemarks->toPlainText())};
    outside::sendMailWhenAddressed(this, mail->account, mail->message);
}

void Tf_Cashier::ResetBank() {
    resetting_ = true;
    // A field already at nought is left alone: setting its text again would repaint it, and with it
    // the box around it.
    for (QLineEdit* field : std::as_const(counts_))
        if (field->text() != QLatin1String("0"))
            field->setText(s("0"));
    resetting_ = false;
    MRemarks->clear();
    if (ESystemDrop->text() == QLatin1String("0.00"))
        CalculateTotals();
    else
        ESystemDrop->setText(s("0.00"));
    DM->TCashier->close();
}

void Tf_Cashier::BtnBankHistoryClick() {
    runCommand([this] {
        if (history_)
            history_->close();
        history_ = new Tf_CashierHistory();
        connect(history_, &Tf_CashierHistory::closed, this, &Tf_Cashier::dialogClosed);
        history_->showOver(this);
        dialogOpened();
        DM->TCashier->open();
        history_->FormShow();
    });
}

Tf_CashierHistory* Tf_Cashier::historyWindow() const {
    return history_;
}

void Tf_Cashier::dialogOpened() {
    setEnabled(false);
}

void Tf_Cashier::dialogClosed() {
    setEnabled(true);
    CalculateTotals(Drawer::ReadAgain);
}

void Tf_Cashier::BtnExitClick() {
    close();
}

void Tf_Cashier::closeEvent(QCloseEvent* event) {
    if (history_)
        history_->close();
    Misc->closeDialogs();
    Petty->closeDialogs();
    if (DM) {
        // The property connection stays open for the next window (opening one costs round trips).
        for (TableObject* t : {DM->TBankIDView, DM->TBankMisc, DM->TPaidPetty, DM->TMisc, DM->TCashier_Email_From})
            t->close();
    }
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

Tf_Cashier* openCashier(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Cashier();
    // Filled before it first shows, the register is laid out and painted once, with its rows and
    // totals, instead of empty first and then again.
    if (!runCommand([window] { window->FormShow(); })) {
        window->close();
        return nullptr;
    }
    host.standAside(window, ModuleHost::Aside::Disabled);
    window->show();
    return window;
}

}  // namespace tavolin
