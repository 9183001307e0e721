/*
 * Keeps the register's counting rules: a fixed list of seventeen denominations in three groups,
 * parsing of typed figures into Money with an error kind, overflow-checked sums, and message and
 * key texts. It also holds helpers shared by the drawer areas: copying columns between tables,
 * summing a column over every row, stamping who added a row, and preparing report datasets and
 * filters for a close. Report previews get a fresh engine from services() on each call.
 */
#include "cashier/CashierCount.h"

#include <limits>
#include <stdexcept>

#include "data/DataModule.h"
#include "data/TableObject.h"
#include "data/Texts.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin::cashier {

namespace {
// A Money unit is a ten-thousandth of a dollar, as parseFigure's four-place scaling shows. So
// cents(50) is 5000 units, or US$ 0.50.
constexpr Money cents(qint64 c) {
    return Money::fromUnits(c * 100);
}
}  // namespace

// The third value is what one counted item is worth. A wrapped quarter roll counts US$ 10.00,
// while an unwrapped quarter counts US$ 0.25. The list is built once on the first call.
const std::array<Denomination, 17>& denominations() {
    static const std::array<Denomination, 17> list{{
        {"EWPennies", "US$ 0.01", cents(50), "AWC01", "WC01", Group::Wrapped},
        {"EWNickles", "US$ 0.05", cents(200), "AWC05", "WC05", Group::Wrapped},
        {"EWDimes", "US$ 0.10", cents(500), "AWC10", "WC10", Group::Wrapped},
        {"EWQuarters", "US$ 0.25", cents(1000), "AWC25", "WC25", Group::Wrapped},
        {"EUPennies", "US$ 0.01", cents(1), "AUC01", "UC01", Group::Unwrapped},
        {"EUNickles", "US$ 0.05", cents(5), "AUC05", "UC05", Group::Unwrapped},
        {"EUDimes", "US$ 0.10", cents(10), "AUC10", "UC10", Group::Unwrapped},
        {"EUQuarters", "US$ 0.25", cents(25), "AUC25", "UC25", Group::Unwrapped},
        {"EUFifties", "US$ 0.50", cents(50), "AUC50", "UC50", Group::Unwrapped},
        {"EUDollars", "US$ 1.00", cents(100), "AUC100", "UC100", Group::Unwrapped},
        {"ECDollars", "US$ 1.00", Money::fromWhole(1), "AC1", "C1", Group::Currency},
        {"ECTwos", "US$ 2.00", Money::fromWhole(2), "AC2", "C2", Group::Currency},
        {"ECFives", "US$ 5.00", Money::fromWhole(5), "AC5", "C5", Group::Currency},
        {"ECTens", "US$ 10.00", Money::fromWhole(10), "AC10", "C10", Group::Currency},
        {"ECTwenties", "US$ 20.00", Money::fromWhole(20), "AC20", "C20", Group::Currency},
        {"ECFifties", "US$ 50.00", Money::fromWhole(50), "AC50", "C50", Group::Currency},
        {"ECHundreds", "US$ 100.00", Money::fromWhole(100), "AC100", "C100", Group::Currency},
    }};
    return list;
}

// Currency falls through to the final return, which also catches any value outside the three
// cases.
QString groupName(Group group) {
    switch (group) {
        case Group::Wrapped:
            return QStringLiteral("Wrapped Coins");
        case Group::Unwrapped:
            return QStringLiteral("Unwrapped Coins");
        case Group::Currency:
            break;
    }
    return QStringLiteral("Currency");
}

// Takes an optional sign, then digits with at most one point, and scales the result to four
// decimal places. With decimals 2, "1.5" becomes 15, then 15000 units. "12.345" is TooPrecise.
// "1.2.3", ".", "+" and an empty text are NotANumber. "-0" is allowed even when mayBeNegative is
// false, because the checked value is zero.
Figure parseFigure(const QString& text, int decimals, bool mayBeNegative) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        ++i;
    }
    // Built in 128 bits so that no figure, however long, wraps before it is compared with the range.
    __extension__ __int128 units = 0;
    bool point = false;
    bool large = false;
    int digits = 0;
    int fraction = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return {{}, FigureError::NotANumber};
        ++digits;
        // Digits past the fourth decimal are counted but not added in. With decimals of four or
        // fewer, they always end in TooPrecise.
        if (point && ++fraction > 4)
            continue;
        if (!large)
            units = units * 10 + (c.unicode() - '0');
        // Accumulation stops once the value passes the qint64 range. That keeps the later
        // four-place scaling well inside 128 bits.
        large = large || units > std::numeric_limits<qint64>::max();
    }
    if (digits == 0)
        return {{}, FigureError::NotANumber};
    if (fraction > decimals)
        return {{}, FigureError::TooPrecise};
    for (int k = fraction; k < 4; ++k) units *= 10;
    // Checked after scaling. One quadrillion whole dollars is 10^19 units, which passes the qint64
    // maximum of about 9.2·10^18 and gives TooLarge.
    if (large || units > std::numeric_limits<qint64>::max())
        return {{}, FigureError::TooLarge};
    if (negative && units != 0 && !mayBeNegative)
        return {{}, FigureError::Negative};
    return {Money::fromUnits(negative ? -qint64(units) : qint64(units)), FigureError::None};
}

// None gives an empty text. For TooPrecise, decimals 0 reads as "not a whole number" and any other
// count reads as "more than two decimals". Negative is the final return.
QString figureMessage(FigureError error, const QString& text, const QString& where, int decimals) {
    switch (error) {
        case FigureError::None:
            return {};
        case FigureError::NotANumber:
            return notANumberMessage(text, where);
        case FigureError::TooPrecise:
            return decimals == 0 ? QStringLiteral("'%1' is not a whole number (%2).").arg(text, where)
                                 : QStringLiteral("'%1' has more than two decimals (%2).").arg(text, where);
        case FigureError::TooLarge:
            return QStringLiteral("'%1' is too large (%2).").arg(text, where);
        case FigureError::Negative:
            break;
    }
    return QStringLiteral("'%1' cannot be negative (%2).").arg(text, where);
}

Figure parseCount(const QString& text) {
    return parseFigure(text, 2, false);
}

Figure parseSystemDrop(const QString& text) {
    return parseFigure(text, 2, true);
}

// Starts at zero. The first addition that overflows empties the result and stops the loop, so the
// caller gets nullopt. An empty list gives zero.
std::optional<Money> checkedSum(std::initializer_list<Money> terms) {
    std::optional<Money> sum = Money();
    for (const Money m : terms)
        if (!(sum = sum->plus(m)))
            break;
    return sum;
}

QString tooLargeTotalMessage(const QString& what) {
    return QStringLiteral("The %1 is too large to compute.").arg(what);
}

// Only checks that the five amounts summed, minus setAmount, minus systemDrop, can all be computed
// without overflow. The value itself is thrown away.
bool Totals::fits() const {
    const auto t = checkedSum({misc, wrapped, unwrapped, currency, petty});
    const auto s = t ? t->minus(setAmount) : std::nullopt;
    return s && s->minus(systemDrop);
}

// With close ID 42, for example, the key is closeKey(now) followed by "-42".
QString closeKeyOf(const QDateTime& now, qint64 closeId) {
    return closeKey(now) + u'-' + QString::number(closeId);
}

QString lineValueText(Money amount) {
    return QStringLiteral("US$ ") + amount.shortest();
}

QString notANumberMessage(const QString& text, const QString& where) {
    return QStringLiteral("'%1' is not a valid number (%2).").arg(text, where);
}

// Reads every row by index, whatever the current record is. Empty cells are skipped and an empty
// table gives zero. A cell that does not parse, or a sum that overflows, throws runtime_error
// naming the column and table.
Money sumOf(const TableObject& table, const QString& column) {
    Money sum;
    const int rows = table.recordCount();
    for (int r = 0; r < rows; ++r) {
        const QString text = table.textAt(r, column);
        if (text.isEmpty())
            continue;
        const auto amount = Money::parse(text.trimmed());
        if (!amount)
            throw std::runtime_error(
                notANumberMessage(text, QStringLiteral("%1 of a row of %2").arg(column, table.tableName()))
                    .toStdString());
        const auto added = checkedSum({sum, *amount});
        if (!added)
            throw std::runtime_error(
                tooLargeTotalMessage(QStringLiteral("sum of %1 of %2").arg(column, table.tableName()))
                    .toStdString());
        sum = *added;
    }
    return sum;
}

QString outOfBalanceMessage(Money overShort) {
    return QStringLiteral("Your Bank if out of balance by: US$ ") + overShort.shortest() +
           QStringLiteral(", Please provide an explanation efore closing the bank!");
}

QString overShortSubject(const QString& userId, const QString& userName, const QDateTime& now) {
    return QStringLiteral("Over/Short Bank Report for: ") + userId + QStringLiteral(" - ") + userName +
           QStringLiteral(" on ") + dateText(now.date()) + QStringLiteral(" at ") + timeText(now.time());
}

QString overShortBody(const QString& subject, Money overShort, const QString& remarks) {
    return subject + QStringLiteral(" - Amount US$ ") + overShort.shortest() +
           QStringLiteral(" EXPLANATION: ") + remarks;
}

void copyColumns(const TableObject& from, TableObject& to, std::initializer_list<const char*> columns) {
    for (const char* column : columns) {
        const QString name = QString::fromLatin1(column);
        // Texts are copied as texts (an unset one as the empty text), amounts as amounts.
        const ColumnDef* def = to.table()->column(name);
        // When the destination has no definition for the column, def is null and the raw value is
        // copied.
        to.set(name, def && def->type == ColumnType::Text ? QVariant(from.text(name)) : from.value(name));
    }
}

void addReportDatasets(ReportEngine& report, TDM& dm) {
    report.addDataset(QStringLiteral("CashierDataset"), dm.TCashier);
    report.addDataset(QStringLiteral("PettyCashDataset"), dm.TPaidPetty);
    report.addDataset(QStringLiteral("MiscDataSet"), dm.TBankMisc);
    report.addDataset(QStringLiteral("DBFRMisc_Report"), dm.TBankMisc_Report);
    report.addDataset(QStringLiteral("PropertyDataset"), dm.TSysConfig);
    report.addDataset(QStringLiteral("DBFRPaidPetty_ClosedReport"), dm.TPaidPetty_ClosedReport);
    report.addDataset(QStringLiteral("DBFRPettyReport"), dm.TPaidPetty_Report);
}

void showReport(TDM& dm, const QString& templateName) {
    auto report = services().reports();
    // All seven datasets are registered before the template loads, whichever of them the template
    // uses.
    addReportDatasets(*report, dm);
    report->loadFromFile(templateName);
    report->showPreview();
}

void selectClose(TDM& dm, qint64 closeId, const QString& key) {
    // Narrows TCashier to the single close row, then narrows the copied rows to the same close.
    dm.TCashier->filterBy(Filter::eq(QStringLiteral("ID"), closeId));
    selectCloseCopies(dm, key);
}

void selectCloseCopies(TDM& dm, const QString& key) {
    // Both tables are opened before filtering. Petty rows match on PettyCashClosedID and misc rows
    // on ReportNum, both against the same key.
    dm.TPaidPetty_ClosedReport->open();
    dm.TBankMisc_Report->open();
    dm.TPaidPetty_ClosedReport->filterBy(Filter::eq(QStringLiteral("PettyCashClosedID"), key));
    dm.TBankMisc_Report->filterBy(Filter::eq(QStringLiteral("ReportNum"), key));
}

void stampAdded(TableObject& row, const QDateTime& now, const QString& userId, const QString& userName) {
    row.set(QStringLiteral("AddDate"), dateText(now.date()));
    row.set(QStringLiteral("AddTime"), timeText(now.time()));
    row.set(QStringLiteral("AddUserID"), userId);
    row.set(QStringLiteral("AddUserName"), userName);
}

}  // namespace tavolin::cashier
