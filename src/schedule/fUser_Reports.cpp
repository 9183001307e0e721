/*
 * Builds a report chooser: which report (attendance, SOPs or disciplinary), for whom (the chosen
 * associate, the associate's department or everyone) and over which dates. `showFor` loads the
 * associate's name and department and sets the default range. `BtnPrintClick` works out the user
 * list and dates, reads only the columns the report template names, opens `TSysConfig` for the
 * report and shows a preview while a progress bar runs. `openUserReports` creates, fills and shows
 * the window, or deletes it when filling fails.
 */
#include "schedule/fUser_Reports.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "forms/FormText.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"
#include "schedule/ScheduleParts.h"
#include "schedule/UserReports.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// A group of radio buttons, the first one chosen.
QGroupBox* choices(const char* title, std::initializer_list<std::pair<QRadioButton**, std::pair<const char*, const char*>>> buttons) {
    // The button group is owned by the box, which makes the buttons exclusive. Each new button is
    // written back through its out pointer, its object name comes from `text.first` and its
    // caption from `text.second`. The list must not be empty, because its first entry is
    // dereferenced.
    auto* box = new QGroupBox(s(title));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const auto& [button, text] : buttons) {
        *button = new QRadioButton(s(text.second));
        (*button)->setObjectName(s(text.first));
        group->addButton(*button);
        layout->addWidget(*button);
    }
    (*buttons.begin()->first)->setChecked(true);
    return box;
}
}  // namespace

Tf_User_Reports::Tf_User_Reports() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_User_Reports"));
    setWindowTitle(s("Reports"));
    setAttribute(Qt::WA_DeleteOnClose);

    QGroupBox* reports = choices("Report", {{&RBAttendance, {"RBAttendance", "Attendance Report"}},
                                            {&RBSOP, {"RBSOP", "SOP Report"}},
                                            {&RBDisciplinary, {"RBDisciplinary", "Disciplinary Actions"}}});
    QGroupBox* options = choices("Options", {{&RBSelected, {"RBSelected", "Selected Associate"}},
                                             {&RBDepartment, {"RBDepartment", "All associates in this Department"}},
                                             {&RBAll, {"RBAll", "All Associates"}}});
    QGroupBox* dates = choices("Dates", {{&RBAllDates, {"RBAllDates", "All Dates"}}, {&RBRange, {"RBRange", "Range"}}});
    DTPFrom = new QDateEdit;
    DTPTo = new QDateEdit;
    for (auto [picker, name] : {std::pair{DTPFrom, "DTPFrom"}, std::pair{DTPTo, "DTPTo"}}) {
        picker->setObjectName(s(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(s("MM/dd/yyyy"));
        picker->setEnabled(false);
    }
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(s("From:")));
    range->addWidget(DTPFrom);
    range->addWidget(new QLabel(s("To:")));
    range->addWidget(DTPTo);
    // `dates` was built by `choices`, whose layout is a `QVBoxLayout`, so the cast holds.
    static_cast<QVBoxLayout*>(dates->layout())->addLayout(range);
    connect(RBRange, &QRadioButton::toggled, this, [this](bool on) {
        DTPFrom->setEnabled(on);
        DTPTo->setEnabled(on);
    });

    BtnPrint = new QPushButton(s("Print"));
    BtnPrint->setObjectName(s("BtnPrint"));
    BtnCancel = new QPushButton(s("Cancel"));
    BtnCancel->setObjectName(s("BtnCancel"));
    PBPrinting = new QProgressBar;
    PBPrinting->setObjectName(s("PBPrinting"));
    // A range of 0 to 0 makes the bar a busy indicator until the engine reports a page count.
    PBPrinting->setRange(0, 0);
    PBPrinting->setTextVisible(false);
    PBPrinting->hide();
    auto* commands = new QHBoxLayout;
    commands->addWidget(PBPrinting, 1);
    commands->addStretch();
    for (QPushButton* b : {BtnPrint, BtnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        commands->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(reports);
    top->addWidget(options);
    root->addLayout(top);
    root->addWidget(dates);
    root->addLayout(commands);

    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 340);
}

void Tf_User_Reports::showFor(const QString& userId) {
    userId_ = userId;
    TableObject user(s("QReportAssociate"), DM->TavolinConnection);
    // `toLongLong` turns a non-numeric ID into 0.
    Select who{s("TUser_Info"), Filter::eq(s("ID"), userId.toLongLong()), {}};
    who.columns = QStringList{s("UserIDName"), s("UserName"), s("UserLastName"), s("UserDepartment")};
    user.setQuery(who);
    user.open();
    // When no user is found, the name and department stay empty and the pickers keep their
    // `QDateEdit` default date.
    if (user.isEmpty())
        return;
    userIdName_ = user.text(s("UserIDName"));
    userName_ = user.text(s("UserName")) + s(" ") + user.text(s("UserLastName"));
    department_ = user.text(s("UserDepartment"));
    const QDate today = services().clock->today();
    // The default range runs from January 1 of the current year up to today.
    DTPFrom->setDate(QDate(today.year(), 1, 1));
    DTPTo->setDate(today);
}

void Tf_User_Reports::BtnPrintClick() {
    // Disciplinary Actions only shows a message and prints nothing.
    if (RBDisciplinary->isChecked()) {
        services().dialogs->message(s("There are no disciplinary actions recorded in the system."));
        return;
    }
    // With All Dates chosen, `from` and `to` stay null `QDate` values and are passed on that way
    // to `rowsOf` and `criteria`.
    QDate from;
    QDate to;
    if (RBRange->isChecked()) {
        from = DTPFrom->date();
        to = DTPTo->date();
        // Equal dates pass, which gives a one-day range.
        if (to < from) {
            services().dialogs->message(s("The To date cannot be before the From date!"));
            DTPTo->setFocus();
            return;
        }
    }
    // `users` stays empty for All Associates and holds the selected ID or the department's IDs
    // otherwise.
    std::optional<QVariantList> users;
    QString who = s("All Associates");
    if (RBSelected->isChecked()) {
        users = QVariantList{userId_};
        who = s("Associate: %1 - %2").arg(userIdName_, userName_);
    } else if (RBDepartment->isChecked()) {
        users = userreports::departmentUserIds(department_);
        who = s("Department: %1").arg(department_);
    }

    const bool attendance = RBAttendance->isChecked();
    const QString table = attendance ? s("TAttendance") : s("TUser_SOP");
    const QString dateColumn = attendance ? s("IncidentDate") : s("IssuedDate");
    const QString dataset = attendance ? s("frxDBAttendance") : s("frxDBUserSOP");
    std::unique_ptr<ReportEngine> report = services().reports();
    report->loadFromFile(attendance ? s("Reports\\UserAttendanceRPT.fr3") : s("Reports\\UserSOPRPT.fr3"));
    // Years of events: read as the texts the report prints, only the columns its template names.
    Select select{table, userreports::rowsOf(s("UserID"), users, dateColumn, from, to),
                  {Order::date(dateColumn), Order::asc(s("ID"))}};
    // The columns come from the catalogue's definition of the property table.
    const TableDef& def = *Catalogue::instance().table(Database::Property, table);
    const QSet<QString> printed = report->templateNames();
    // A column is read only when the catalogue lists it and the template names it. Columns keep
    // the catalogue's order.
    for (const ColumnDef& c : def.columns)
        if (printed.contains(c.name))
            select.columns << c.name;
    DatasetRows rows = DM->HotelConnection->readTexts(select, def);
    TableObject* property = DM->TSysConfig;
    // On every way out of this method, including an exception from the preview, `TSysConfig` is
    // closed again and the bar is hidden.
    const auto done = qScopeGuard([this, property] {
        property->close();
        PBPrinting->hide();
    });
    // The bar says the report is on its way until the engine tells how many pages it has painted.
    PBPrinting->setRange(0, 0);
    PBPrinting->show();
    PBPrinting->repaint();
    property->open();
    property->first();

    // The engine's callback turns the bar from busy into a measured one. For example, 3 pages done
    // of 12 sets the range to 0–12 and the value to 3.
    report->setProgress([this](int done, int total) {
        PBPrinting->setRange(0, total);
        PBPrinting->setValue(done);
        PBPrinting->repaint();
    });
    // The rows are moved into the report, so `rows` must not be used after this line.
    report->addRows(dataset, std::move(rows));
    report->addDataset(s("TSysConfig"), property);
    report->setValue(s("criteria"), userreports::criteria(who, from, to));
    report->showPreview();
}

Tf_User_Reports* openUserReports(QWidget* over, const QString& userId) {
    if (!DM || userId.isEmpty())
        return nullptr;
    auto* window = new Tf_User_Reports();
    if (!runCommand([window, userId] { window->showFor(userId); })) {
        delete window;
        return nullptr;
    }
    showOverDisabled(window, over);
    return window;
}

}  // namespace tavolin
