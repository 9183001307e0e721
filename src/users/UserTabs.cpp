/*
 * Builds the tabs of the user administration window and its permission check boxes, naming each
 * widget with setObjectName. The field widgets are public members that the window reads and fills;
 * the tabs lay them out, hand them out in groups through fields(), and show rows of TableObject
 * tables. Text fields tied to TUser_Info columns are kept as UserTextField pairs, so showing a row
 * can loop over each column and its edit together. Permission boxes are keyed by their
 * TUser_Access column, and the order of permissionBoxes() decides both the grid layout and which
 * boxes rights() returns.
 */
#include "users/UserTabs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/TableObject.h"
#include "users/UserRecords.h"

namespace tavolin {

namespace {

// Created without a parent; adding it to a layout reparents it to that layout's widget.
QLineEdit* lineEdit(const QString& name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QComboBox* choiceList(const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    // With a placeholder the list can show no choice at all.
    c->setPlaceholderText(QStringLiteral(" "));
    return c;
}

// Right-aligned labels and growing fields, shared by every form of these tabs; given a parent, the
// layout is installed on it.
QFormLayout* formLayout(QWidget* parent = nullptr) {
    auto* form = new QFormLayout(parent);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(5);
    return form;
}

}  // namespace

// One check box per permissionBoxes() entry, named "CB" plus its column and keyed by column in
// boxes_, so showAccess, setEditable and rights can reach it.
PermissionBoxes::PermissionBoxes(QWidget* parent) : QGroupBox(QStringLiteral("Permissions"), parent) {
    setObjectName(QStringLiteral("GBPermissions"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(14);
    // Editable boxes fill a grid of 13 rows by index: of the 25, indexes 0 to 12 go to column 0
    // and 13 to 24 to column 1; index 14, for example, lands at row 1, column 1.
    int editable = 0;
    int locked = 0;
    for (const PermissionBox& p : permissionBoxes()) {
        auto* b = new QCheckBox(p.caption);
        b->setObjectName(QStringLiteral("CB") + p.column);
        boxes_.insert(p.column, b);
        if (p.locked) {
            // Below the editable ones, across both columns: shown, never changed here.
            b->setEnabled(false);
            // The locked boxes take rows 14 onward, one per row, so the four of them fill rows 14
            // to 17, below the rule at row 13.
            grid->addWidget(b, 14 + locked++, 0, 1, 2, Qt::AlignLeft);
        } else {
            grid->addWidget(b, editable % 13, editable / 13, Qt::AlignLeft);
            ++editable;
        }
    }
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // A sunken line across both columns at row 13, just below the taller editable column.
    grid->addWidget(rule, 13, 0, 1, 2);
    // Row 18 is the first row past the locked boxes, so extra height goes below them and the boxes
    // stay packed at the top.
    grid->setRowStretch(18, 1);
}

void PermissionBoxes::showAccess(const TableObject* access) {
    // No table, a closed table or an empty one leaves every box unticked.
    const bool row = access && access->active() && !access->isEmpty();
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        it.value()->setChecked(row && access->text(it.key()) == QLatin1String("True"));
}

void PermissionBoxes::clear() {
    // Unticks every box, locked ones included, without changing whether it is enabled.
    for (QCheckBox* b : std::as_const(boxes_)) b->setChecked(false);
}

void PermissionBoxes::setEditable(bool on) {
    // Every permissionBoxes() column was inserted into boxes_ by the constructor, so each lookup
    // here finds a box.
    for (const PermissionBox& p : permissionBoxes()) boxes_.value(p.column)->setEnabled(on && !p.locked);
}

QHash<QString, bool> PermissionBoxes::rights() const {
    QHash<QString, bool> out;
    for (const PermissionBox& p : permissionBoxes())
        if (!p.locked) out.insert(p.column, boxes_.value(p.column)->isChecked());
    return out;
}

UserInformationTab::UserInformationTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TSUserInformation"));
    CBStatus = choiceList(QStringLiteral("CBStatus"));
    // Filled from userStatuses(); the placeholder lets the list show nothing while its index is
    // -1.
    CBStatus->addItems(userStatuses());
    EUserID = lineEdit(QStringLiteral("EUserID"));
    // Login names and passwords are typed in upper case at login, so they are stored that way.
    typeInCase(EUserID, true);
    IUserIDFree = new QLabel(QString(QChar(0x2714)));
    IUserIDFree->setObjectName(QStringLiteral("IUserIDFree"));
    IUserIDFree->setStyleSheet(QStringLiteral("color: #1a8f2e; font-weight: bold;"));
    IUserIDTaken = new QLabel(QString(QChar(0x2716)));
    IUserIDTaken->setObjectName(QStringLiteral("IUserIDTaken"));
    IUserIDTaken->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    IUserIDTaken->setToolTip(QStringLiteral("This USER ID is already being used. "));
    // Both marks start hidden; showMark decides which of them, if either, appears.
    for (QLabel* mark : {IUserIDFree, IUserIDTaken}) {
        mark->setFixedWidth(18);
        mark->setVisible(false);
    }
    EPassword = lineEdit(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    typeInCase(EPassword, true);
    EName = lineEdit(QStringLiteral("EName"));
    typeInCase(EName, true);
    ELastName = lineEdit(QStringLiteral("ELastName"));
    typeInCase(ELastName, true);
    // The hire date may stay empty; DateField keeps an undated stored text through a save.
    DTPHireDate = new DateField;
    DTPHireDate->setObjectName(QStringLiteral("DTPHireDate"));
    CBDepartment = choiceList(QStringLiteral("CBDepartment"));
    CBTitle = choiceList(QStringLiteral("CBTitle"));
    CBHomeProperty = choiceList(QStringLiteral("CBHomeProperty"));
    EWorkEmail = lineEdit(QStringLiteral("EWorkEmail"));
    // E-mail addresses are forced to lower case, unlike the other typed fields here.
    typeInCase(EWorkEmail, false);
    CBChangePassword = new QCheckBox(QStringLiteral("Request user to change Password"));
    CBChangePassword->setObjectName(QStringLiteral("CBChangePassword"));
    // Neither employment button is checked until setChoice is given a matching text.
    RGEmploymentStatus = new ChoiceGroup(QStringLiteral("Employment Status:"),
                                         {QStringLiteral("Part Time"), QStringLiteral("Full Time")});
    RGEmploymentStatus->setObjectName(QStringLiteral("RGEmploymentStatus"));

    auto* person = new QWidget;
    auto* form = formLayout(person);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Status:"), CBStatus);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(EUserID, 1);
    idRow->addWidget(IUserIDFree);
    idRow->addWidget(IUserIDTaken);
    form->addRow(QStringLiteral("User ID:"), idRow);
    form->addRow(QStringLiteral("Password:"), EPassword);
    form->addRow(QStringLiteral("Name:"), EName);
    form->addRow(QStringLiteral("Last Name:"), ELastName);
    form->addRow(QStringLiteral("Hire Date:"), DTPHireDate);
    form->addRow(QStringLiteral("Department:"), CBDepartment);
    form->addRow(QStringLiteral("Title:"), CBTitle);
    form->addRow(QStringLiteral("Primary Property:"), CBHomeProperty);
    form->addRow(QStringLiteral("Work E-Mail:"), EWorkEmail);
    // An empty label lines the check box up with the fields rather than with the labels.
    form->addRow(QString(), CBChangePassword);
    // The one-argument addRow spans the group box across both the label and the field columns.
    form->addRow(RGEmploymentStatus);

    auto* properties = new QGroupBox(QStringLiteral("User's Properties"));
    properties->setObjectName(QStringLiteral("GBUserProperties"));
    auto* propertiesLayout = new QVBoxLayout(properties);
    // The grid shows the user's property rows, with Add Property and Delete Property below it on
    // the right.
    DBGUserProperties = new DbGrid;
    DBGUserProperties->setObjectName(QStringLiteral("DBGUserProperties"));
    DBGUserProperties->setMinimumHeight(110);
    propertiesLayout->addWidget(DBGUserProperties, 1);
    auto* propertyButtons = new QHBoxLayout;
    propertyButtons->addStretch(1);
    BtnAddProperty = new QPushButton(QStringLiteral("Add Property"));
    BtnAddProperty->setObjectName(QStringLiteral("BtnAddProperty"));
    BtnDeleteProperty = new QPushButton(QStringLiteral("Delete Property"));
    BtnDeleteProperty->setObjectName(QStringLiteral("BtnDeleteProperty"));
    propertyButtons->addWidget(BtnAddProperty);
    propertyButtons->addWidget(BtnDeleteProperty);
    propertiesLayout->addLayout(propertyButtons);

    auto* left = new QVBoxLayout;
    left->addWidget(person);
    left->addWidget(properties, 1);
    // The permissions sit on the right; on the left the personal form stands above the properties
    // group, which takes the extra height.
    Permissions = new PermissionBoxes;
    auto* columns = new QHBoxLayout(this);
    // Stretch factors 5 and 6 give the permissions slightly more width than the left column.
    columns->addLayout(left, 5);
    columns->addWidget(Permissions, 6);
}

// Besides the user ID, the marks, the permissions and the property grid and its buttons are not in
// this list either.
QList<QWidget*> UserInformationTab::fields() const {
    return {CBStatus,     EPassword,      EName,      ELastName,        DTPHireDate,       CBDepartment,
            CBTitle,      CBHomeProperty, EWorkEmail, CBChangePassword, RGEmploymentStatus};
}

void UserInformationTab::showMark(Mark mark) {
    // Mark::None hides both marks.
    IUserIDFree->setVisible(mark == Mark::Free);
    IUserIDTaken->setVisible(mark == Mark::Taken);
}

AdditionalInformationTab::AdditionalInformationTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TSAdditionalInformation"));
    // Each call both creates the edit and records its column, so texts_ follows form order: the
    // address fields, then contact 1, then contact 2.
    auto text = [this](const char* column, const char* name) {
        QLineEdit* e = lineEdit(QLatin1String(name));
        texts_.append({QLatin1String(column), e});
        return e;
    };
    auto* address = new QGroupBox(QStringLiteral("Personal Information"));
    auto* form = formLayout(address);
    form->addRow(QStringLiteral("Address:"), text("UserAddr1", "EAddress"));
    form->addRow(QStringLiteral("City:"), text("UserCity", "ECity"));
    form->addRow(QStringLiteral("State:"), text("UserState", "EState"));
    form->addRow(QStringLiteral("ZIP Code:"), text("UserZip", "EZip"));
    form->addRow(QStringLiteral("Country:"), text("UserCountry", "ECountry"));
    form->addRow(QStringLiteral("Cell Number:"), text("UserCellNum", "ECellNum"));
    form->addRow(QStringLiteral("Home Phone:"), text("UserHomeNum", "EHomeNum"));
    form->addRow(QStringLiteral("Personal E-Mail:"), text("UserEmail", "EPersonalEmail"));
    // The date of birth is kept out of texts_, so loops over texts() skip it.
    DTPDOB = new DateField;
    DTPDOB->setObjectName(QStringLiteral("DTPDOB"));
    form->addRow(QStringLiteral("Date of Birth:"), DTPDOB);
    RGGender = new ChoiceGroup(QStringLiteral("Gender:"), {QStringLiteral("Male"), QStringLiteral("Female")});
    RGGender->setObjectName(QStringLiteral("RGGender"));
    form->addRow(RGGender);

    auto* contacts = new QGroupBox(QStringLiteral("Emergency Contacts"));
    auto* contactsLayout = new QVBoxLayout(contacts);
    for (int n = 1; n <= 2; ++n) {
        // The contact number is appended to both the column and the object name, e.g. contact 2's
        // name field is column User911Name2, named E911Name2.
        const QByteArray i = QByteArray::number(n);
        auto* one = new QGroupBox(QStringLiteral("Contact %1").arg(n));
        auto* f = formLayout(one);
        // constData of the temporary QByteArray lives until the end of the full expression, which
        // covers both lineEdit and the conversion of the column into the QString stored in texts_.
        f->addRow(QStringLiteral("Name:"), text(("User911Name" + i).constData(), ("E911Name" + i).constData()));
        f->addRow(QStringLiteral("Telephone:"), text(("User911Phone" + i).constData(), ("E911Phone" + i).constData()));
        f->addRow(QStringLiteral("Relationship:"),
                  text(("User911Relationship" + i).constData(), ("E911Relationship" + i).constData()));
        contactsLayout->addWidget(one);
    }
    contactsLayout->addStretch(1);

    auto* columns = new QHBoxLayout(this);
    columns->addWidget(address, 1);
    columns->addWidget(contacts, 1);
}

QList<QWidget*> AdditionalInformationTab::fields() const {
    // The date and the gender come first, then every text edit in texts_ order.
    QList<QWidget*> out{DTPDOB, RGGender};
    for (const UserTextField& t : texts_) out << t.edit;
    return out;
}

UserColumnsTab::UserColumnsTab(const QList<std::pair<const char*, const char*>>& columns, QWidget* parent)
    : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    auto* box = new QWidget;
    auto* form = formLayout(box);
    for (const auto& [column, label] : columns) {
        // The object name is "E" plus the column, e.g. "EUserLastAccessDate".
        QLineEdit* e = lineEdit(QStringLiteral("E") + QLatin1String(column));
        // Read-only, so the stamps can be viewed but not typed over.
        e->setReadOnly(true);
        e->setMaximumWidth(320);
        form->addRow(QLatin1String(label), e);
        texts_.append({QLatin1String(column), e});
    }
    // layout_ is kept so a subclass can add widgets below the form, as EmployeeRecordTab does.
    layout_->addWidget(box);
}

void UserColumnsTab::showRow(const TableObject* user) {
    const bool row = user && user->active() && !user->isEmpty();
    // No row, or a closed or empty table, empties every field.
    for (const UserTextField& t : texts_) t.edit->setText(row ? user->text(t.column) : QString());
}

// Each pair is a TUser_Info column and its label; the base class turns each into a read-only edit
// in its form.
EmployeeRecordTab::EmployeeRecordTab(QWidget* parent)
    : UserColumnsTab({{"UserFirstAccessDate", "First Access Date:"},
                      {"UserFirstAccessTime", "First Access Time:"},
                      {"UserLastAccessDate", "Last Access Date:"},
                      {"UserLastAccessTime", "Last Access Time:"},
                      {"UserAddedByUserNum", "Last Modified By (Record ID):"},
                      {"UserAddedNyUserID", "Last Modified By (User ID):"},
                      {"UserAddedDate", "Last Modified Date:"},
                      {"UserAddedTime", "Last Modified Time:"}},
                     parent) {
    setObjectName(QStringLiteral("TSEmployeeRecord"));
    // Builds a named command button at least 150 pixels wide.
    auto button = [](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text));
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(150);
        return b;
    };
    BtnAttendanceTracking = button("BtnAttendanceTracking", "Attendance Tracking");
    BtnReports = button("BtnReports", "Reports");
    BtnSchedulePreferences = button("BtnSchedulePreferences", "Schedule Preferences");
    BtnSOPs = button("BtnSOPs", "SOP's");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAttendanceTracking, BtnReports, BtnSchedulePreferences, BtnSOPs}) commands->addWidget(b);
    commands->addStretch(1);
    // The buttons go below the form, and the stretch after them keeps both at the top of the tab.
    layout_->addLayout(commands);
    layout_->addStretch(1);
    // The commands start disabled and stay so until setCommandsEnabled(true) is called.
    setCommandsEnabled(false);
}

void EmployeeRecordTab::setCommandsEnabled(bool on) {
    for (QPushButton* b : {BtnAttendanceTracking, BtnReports, BtnSchedulePreferences, BtnSOPs}) b->setEnabled(on);
}

}  // namespace tavolin
