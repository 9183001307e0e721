/*
 * Builds the search box shown over the report list and turns its chosen criterion into a filter.
 * The constructor adds seven radio buttons to one button group with ids 0 to 6, in the order of
 * IncidentSearchBy, so by() can cast the checked id straight to the enum. Row 1 holds the From/To
 * date pair where every other row holds a line edit. start() resets the fields and dates before
 * showing the box. filter() then checks the typed text and the date order, showing a message on
 * refusal, and hands the rest to incidentSearchFilter.
 */
#include "guest/IncidentReportSearch.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "data/Texts.h"
#include "guest/GuestForm.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using guestform::s;

// A name part typed anywhere in either of two columns, whatever its case.
Filter eitherContains(const char* first, const char* second, const QString& text) {
    // The two tests are joined with ||, so a report matches when either column holds the text.
    return Filter::contains(s(first), text, Qt::CaseInsensitive) ||
           Filter::contains(s(second), text, Qt::CaseInsensitive);
}
}  // namespace

std::optional<Filter> incidentSearchFilter(IncidentSearchBy by, const QString& typed, const QDate& from,
                                           const QDate& to) {
    // Blanks around the text are dropped before parsing the number or searching for it.
    const QString text = typed.trimmed();
    switch (by) {
    case IncidentSearchBy::Number: {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // A leading plus sign is refused even when the text converts. Zero, negatives and
        // non-numbers are refused too: "12" gives ID = 12, while "0", "-3" or "+5" give none.
        if (!ok || id <= 0 || text.startsWith(u'+'))
            return std::nullopt;
        return Filter::eq(s("ID"), id);
    }
    case IncidentSearchBy::DateFiled:
        // Ge and Le make both ends inclusive, so From equal to To selects reports filed on that
        // one day.
        return Filter::dateCompare(s("AddedDate"), Filter::Op::Ge, dateText(from)) &&
               Filter::dateCompare(s("AddedDate"), Filter::Op::Le, dateText(to));
    case IncidentSearchBy::User:
        // The user is matched either by exact ID or by name in any case.
        return Filter::eq(s("AddedByID"), text) || Filter::eqNoCase(s("AddedByName"), text);
    case IncidentSearchBy::Type:
        return Filter::contains(s("IRType"), text, Qt::CaseInsensitive);
    case IncidentSearchBy::Location:
        return eitherContains("IncidentLocationType", "IncidentLocation", text);
    case IncidentSearchBy::Victim:
        return eitherContains("VictimFirstName", "VictimLastName", text);
    case IncidentSearchBy::Guest:
        return eitherContains("RegGuestFirstName", "RegGuestLastName", text);
    }
    // Reached only for a value outside the listed criteria.
    return std::nullopt;
}

IncidentReportSearch::IncidentReportSearch(QWidget* parent) : QGroupBox(s("Search Report:  "), parent) {
    setObjectName(s("GBSearch"));
    RGSearchBy = new QButtonGroup(this);
    auto field = [this](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(s(name));
        return e;
    };
    ENumber = field("ENumber");
    DTPFrom = new QDateEdit;
    DTPFrom->setObjectName(s("DTPFrom"));
    DTPTo = new QDateEdit;
    DTPTo->setObjectName(s("DTPTo"));
    for (QDateEdit* d : {DTPFrom, DTPTo}) {
        d->setDisplayFormat(s("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    EUser = field("EUser");
    EType = field("EType");
    ELocation = field("ELocation");
    EVictim = field("EVictim");
    EGuest = field("EGuest");
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(s("From:")));
    dates->addWidget(DTPFrom);
    dates->addWidget(new QLabel(s("To:")));
    dates->addWidget(DTPTo);
    auto* grid = new QGridLayout(this);
    const char* captions[] = {"Incident Report Number:", "Date Filed:", "User ID:", "Report Type:",
                              "Location:", "Victim Name:", "Guest Name:"};
    // i is at once the grid row, the button id and the index into captions and the field list, so
    // those lists must stay in IncidentSearchBy's order.
    for (int i = 0; i < 7; ++i) {
        auto* choice = new QRadioButton(s(captions[i]));
        choice->setObjectName(s("RBSearch%1").arg(i));
        RGSearchBy->addButton(choice, i);
        grid->addWidget(choice, i, 0);
        if (i == 1)
            grid->addLayout(dates, i, 1);
        else
            grid->addWidget(QList<QLineEdit*>{ENumber, nullptr, EUser, EType, ELocation, EVictim, EGuest}[i], i, 1);
    }
    // Number is the default criterion, and with a button checked, filter() has an id to index its
    // field list with.
    RGSearchBy->button(0)->setChecked(true);
    BtnSearch = new QPushButton(s("Search"));
    BtnSearch->setObjectName(s("BtnSearchReports"));
    BtnCancel = new QPushButton(s("Cancel"));
    BtnCancel->setObjectName(s("BtnSearchCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSearch);
    buttons->addWidget(BtnCancel);
    // Row 7 spans both columns, below the seven criteria.
    grid->addLayout(buttons, 7, 0, 1, 2);
}

void IncidentReportSearch::start(const QDate& today) {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // The dates are set after the clearing, so they keep the new values: a range from a month
    // before today up to today.
    DTPFrom->setDate(today.addMonths(-1));
    DTPTo->setDate(today);
    // The To date cannot be moved past today.
    DTPTo->setMaximumDate(today);
    show();
    ENumber->setFocus();
}

std::optional<Filter> IncidentReportSearch::filter() const {
    // Same order as the constructor. The date criterion has no text field, so typed is null for it
    // and the empty-text check is skipped.
    const QLineEdit* fields[] = {ENumber, nullptr, EUser, EType, ELocation, EVictim, EGuest};
    const QLineEdit* typed = fields[RGSearchBy->checkedId()];
    if (typed && typed->text().trimmed().isEmpty()) {
        services().dialogs->message(s("Please enter what to search for!"));
        return std::nullopt;
    }
    // From equal to To is allowed; only From after To is refused.
    if (by() == IncidentSearchBy::DateFiled && DTPFrom->date() > DTPTo->date()) {
        services().dialogs->message(s("The FROM date cannot be later than the TO date!"));
        return std::nullopt;
    }
    const auto f = incidentSearchFilter(by(), typed ? typed->text() : QString(), DTPFrom->date(), DTPTo->date());
    // In incidentSearchFilter only the Number criterion returns none for a listed value, so this
    // is the one refusal left to explain.
    if (!f)
        services().dialogs->message(s("Please enter the incident report number as a whole number!"));
    return f;
}

}  // namespace tavolin
