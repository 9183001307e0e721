/*
 * Reads mail accounts and sender settings from data-module tables and builds, for each kind of
 * outgoing mail, an account plus a message whose sender and recipients are already filled in.
 * Every table read goes through Lookup, a scoped guard that applies a filter, opens the table and
 * moves to its first row, then on destruction restores the earlier filter and closes the table if
 * it had been closed. The builders reuse one another: propertyMailbox joins TSysConfig's server
 * with a user's mailbox, and taskMail starts from revenueUpdateMail.
 */
#include "mail/MailAccounts.h"

#include "data/DataModule.h"
#include "data/Texts.h"

namespace tavolin {

namespace {

// A look-up on a data-module table that leaves the table as it was found: its own filter back, and
// closed again when it was closed.
class Lookup {
public:
    // Saves the table's open state, filter and filtered flag before anything changes, so the
    // destructor can restore exactly those three; the cursor position is not saved.
    Lookup(TableObject* table, const Filter& filter)
        : t_(table), wasActive_(table->active()), filter_(table->filter()), filtered_(table->filtered()) {
        // A table a window keeps open on the same selection is not read again.
        const bool same = filter.isAll() ? !filtered_ : filtered_ && filter_.text() == filter.text();
        if (!same)
            t_->filterBy(filter);
        changed_ = !same;
        // first() always moves the cursor to the first row, so a current row a window had on a
        // shared table is not kept after a look-up.
        t_->open();
        t_->first();
    }
    // Puts the filter back only when the constructor changed it, and only then closes the table,
    // and only if it had been closed before.
    ~Lookup() {
        if (changed_) {
            t_->setFilter(filter_);
            t_->setFiltered(filtered_);
        }
        if (!wasActive_)
            t_->close();
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    // eof right after first() means no row matched; text() and integer() then give an empty string
    // and 0 without reading the table.
    bool found() const { return !t_->eof(); }
    QString text(const QString& column) const { return found() ? t_->text(column) : QString(); }
    int integer(const QString& column) const { return found() ? int(t_->integer(column)) : 0; }
    // The column of every row, empty values and repeats left out.
    QStringList distinct(const QString& column) const {
        QStringList out;
        // Walks the cursor past the last row, so afterwards found() is false and text() and
        // integer() give empty values for this Lookup. Example: rows 'a', '', 'b', 'a' give ['a',
        // 'b'].
        for (t_->first(); !t_->eof(); t_->next()) {
            const QString v = t_->text(column);
            if (!v.isEmpty() && !out.contains(v))
                out << v;
        }
        return out;
    }

private:
    TableObject* t_;
    bool wasActive_;
    Filter filter_;
    bool filtered_;
    bool changed_ = false;
};

// The row with this ID; an ID that is no number selects nothing.
Filter idIs(const QString& id) {
    // The ID is trimmed first, so ' 12 ' selects row 12; text that does not parse falls back to ID
    // -1.
    const auto n = parseInteger(id.trimmed());
    return n ? Filter::eq(QStringLiteral("ID"), qlonglong(*n))
             : Filter::eq(QStringLiteral("ID"), qlonglong(-1));
}

struct Mailbox {
    MailAccount account;
    QString hotelName;
};

// The server comes from the first TSysConfig row and the mailbox from the user's row; the scoped
// block restores TSysConfig before TUser is read. A missing user row leaves user name and password
// empty.
Mailbox propertyMailbox(TDM& dm, const QString& userId) {
    Mailbox m;
    {
        const Lookup config(dm.TSysConfig, Filter());
        m.account.host = config.text(QStringLiteral("HotelEmailHost"));
        // ' 587 ' trims and parses to 587; an empty or non-numeric port becomes 0, which
        // CurlMailSender::send leaves out of its URL.
        m.account.port =
            int(parseInteger(config.text(QStringLiteral("HotelEmailPort")).trimmed()).value_or(0));
        m.hotelName = config.text(QStringLiteral("HotelName"));
    }
    const Lookup user(dm.TUser, idIs(userId));
    m.account.userName = user.text(QStringLiteral("UserHotelEmail"));
    m.account.password = user.text(QStringLiteral("UserHotelEmailPassword"));
    return m;
}

// Joined with one space even when a part is empty: first 'X' and an empty last name give 'X '.
QString fullName(const QString& first, const QString& last) {
    return first + u' ' + last;
}

}  // namespace

// Exact, case-sensitive comparison: 'ssl' or ' SSL' give MailTls::None.
MailTls tlsOf(const QString& authType, MailTls whenSsl) {
    return authType == u"SSL" ? whenSsl : MailTls::None;
}

// An unknown or non-numeric id finds no row, so every text field is empty, the port is 0 and the
// TLS is None.
MailAccount propertyAccount(TDM& dm, const QString& id, MailTls whenSsl) {
    const Lookup row(dm.TEmailAccounts, idIs(id));
    MailAccount a;
    a.host = row.text(QStringLiteral("Host"));
    a.port = row.integer(QStringLiteral("Port"));
    a.userName = row.text(QStringLiteral("UserName"));
    a.password = row.text(QStringLiteral("Password"));
    a.tls = tlsOf(row.text(QStringLiteral("AuthType")), whenSsl);
    return a;
}

// Takes the first row of the table; tls is not set here, and fromAddress repeats the user name.
SystemUseAccount systemUseAccount(TDM& dm) {
    const Lookup row(dm.TEmailAccountsSystemUseOnly, Filter());
    SystemUseAccount s;
    s.account.host = row.text(QStringLiteral("Host"));
    s.account.port = row.integer(QStringLiteral("Port"));
    s.account.userName = row.text(QStringLiteral("UserName"));
    s.account.password = row.text(QStringLiteral("Password"));
    s.fromAddress = s.account.userName;
    s.SystemUser = row.text(QStringLiteral("SystemUser"));
    s.SystemCompanyName = row.text(QStringLiteral("SystemCompanyName"));
    s.SystemAddress = row.text(QStringLiteral("SystemAddress"));
    s.SystemCity = row.text(QStringLiteral("SystemCity"));
    s.SystemState = row.text(QStringLiteral("SystemState"));
    s.SystemZip = row.text(QStringLiteral("SystemZip"));
    s.SystemCountry = row.text(QStringLiteral("SystemCountry"));
    s.SystemPhone = row.text(QStringLiteral("SystemPhone"));
    s.SystemEmail = row.text(QStringLiteral("SystemEmail"));
    s.SystemWebsite = row.text(QStringLiteral("SystemWebsite"));
    return s;
}

// The from-address repeats the user name, the from-name comes from AccountDescription, and
// AuthType is kept as text for defaultSystemAccount to map through tlsOf.
DefaultSystemEmail readDefaultSystemEmail(TDM& dm) {
    const Lookup row(dm.TSystemDefaultEmail, Filter());
    DefaultSystemEmail e;
    e.SystemEmailHost = row.text(QStringLiteral("Host"));
    e.SystemEmailUsername = row.text(QStringLiteral("UserName"));
    e.SystemEmailPassword = row.text(QStringLiteral("Password"));
    e.SystemEmailPort = row.integer(QStringLiteral("Port"));
    e.SystemEmailFromAddress = e.SystemEmailUsername;
    e.SystemEmailFromName = row.text(QStringLiteral("AccountDescription"));
    e.SystemEmailAuthType = row.text(QStringLiteral("AuthType"));
    return e;
}

// Reads no table: the account is built only from values already read.
MailAccount defaultSystemAccount(const DefaultSystemEmail& values, MailTls whenSsl) {
    MailAccount a;
    a.host = values.SystemEmailHost;
    a.port = values.SystemEmailPort;
    a.userName = values.SystemEmailUsername;
    a.password = values.SystemEmailPassword;
    a.tls = tlsOf(values.SystemEmailAuthType, whenSsl);
    return a;
}

MailAccount propertyMailboxAccount(TDM& dm, const QString& userId) {
    return propertyMailbox(dm, userId).account;
}

MailMessage forgottenPasswordMessage(const SystemUseAccount& account, const QString& userIdName,
                                     const QString& userPassword, const QString& recipient) {
    MailMessage m;
    m.fromAddress = account.fromAddress;
    m.fromName = QStringLiteral("Tavolin");
    m.recipients = {recipient};
    m.subject = QStringLiteral("Your Password Information");
    // A list of lines that the sender joins with CRLF; empty strings are blank lines, and the five
    // address parts share one line joined by spaces, so empty parts leave doubled spaces.
    m.body = QStringList{
        QStringLiteral("Someone (probably you) has requested the password information for Tavolin."),
        QStringLiteral("If you have not requested this information, please change your password right away."),
        QString(),
        QStringLiteral("Here is your password information:"),
        QStringLiteral("User ID : ") + userIdName,
        QStringLiteral("Password: ") + userPassword,
        QString(),
        QString(),
        QStringLiteral("Cordially,"),
        QString(),
        account.SystemUser,
        account.SystemCompanyName,
        QStringList{account.SystemAddress, account.SystemCity, account.SystemState, account.SystemZip,
                    account.SystemCountry}
            .join(u' '),
        account.SystemPhone,
        account.SystemEmail,
        account.SystemWebsite,
    };
    return m;
}

// Reads the user from dm.TUser's current row without a Lookup, so the caller must have positioned
// that table first; systemUseAccount reads a different table, so the row is still current when
// UserIDName is read after it.
OutgoingMail forgottenPasswordMail(TDM& dm, const QString& oneTimePassword) {
    const TableObject* user = dm.TUser;
    QString recipient = user->text(QStringLiteral("UserHotelEmail"));
    // UserEmail is used only when UserHotelEmail is empty; when both are empty the recipient list
    // holds one empty string.
    if (recipient.isEmpty())
        recipient = user->text(QStringLiteral("UserEmail"));
    const SystemUseAccount account = systemUseAccount(dm);
    return {account.account, forgottenPasswordMessage(account, user->text(QStringLiteral("UserIDName")),
                                                      oneTimePassword, recipient)};
}

std::optional<OutgoingMail> overShortReportMail(TDM& dm, const QString& userId) {
    QString accountId;
    {
        const Lookup from(dm.TCashier_Email_From, Filter());
        // Returning inside the block still runs the Lookup's destructor, so TCashier_Email_From is
        // restored on this path too.
        if (from.text(QStringLiteral("EmailName")).isEmpty())
            return std::nullopt;
        // Selects the TEmailAccounts row; an ID that is not a number gives an account with no
        // host, which CurlMailSender::send refuses with 'no mail server is set'.
        accountId = from.text(QStringLiteral("SendEmailFromID"));
    }
    OutgoingMail mail;
    mail.account = propertyAccount(dm, accountId, MailTls::Explicit);
    mail.message.fromAddress = mail.account.userName;
    {
        const Lookup user(dm.TUser, idIs(userId));
        mail.message.fromName =
            fullName(user.text(QStringLiteral("UserName")), user.text(QStringLiteral("UserLastName")));
    }
    const Lookup list(dm.TCashier_Over_Short_Email_List, Filter());
    // Empty and repeated addresses are dropped; an empty list makes sendWhenAddressed send
    // nothing.
    mail.message.recipients = list.distinct(QStringLiteral("EmailAddress"));
    return mail;
}

OutgoingMail pointsRequestMail(TDM& dm, const DefaultSystemEmail& account, const QString& userEmail,
                               const QString& userFirstName, const QString& userLastName) {
    OutgoingMail mail;
    mail.account = defaultSystemAccount(account, MailTls::Implicit);
    mail.message.fromAddress = userEmail;
    mail.message.fromName = fullName(userFirstName, userLastName);
    const Lookup list(dm.TAwards_Email_List, Filter());
    mail.message.recipients = list.distinct(QStringLiteral("EmailAddress"));
    return mail;
}

OutgoingMail certificateMail(TDM& dm, const QString& userId, const QString& recipient) {
    const Mailbox box = propertyMailbox(dm, userId);
    OutgoingMail mail;
    mail.account = box.account;
    mail.message.fromAddress = box.account.userName;
    mail.message.fromName = box.hotelName;
    // An empty typed address leaves no recipients, so sendWhenAddressed sends nothing.
    if (!recipient.isEmpty())
        mail.message.recipients = {recipient};
    return mail;
}

OutgoingMail revenueUpdateMail(TDM& dm, const QString& userEmail, const QString& loginName) {
    OutgoingMail mail;
    mail.account = systemUseAccount(dm).account;
    mail.message.fromAddress = userEmail;
    mail.message.fromName = loginName;
    mail.message.contentType = QStringLiteral("text/html");
    return mail;
}

std::optional<QStringList> revenueUpdateRecipients(TDM& dm, const QString& propertyCode) {
    // This Lookup stays alive across the loop below, so its PropertyID filter is what limits the
    // rows walked there.
    const Lookup follows(dm.TRealRevenue_Notifications_Properties,
                         Filter::eq(QStringLiteral("PropertyID"), propertyCode));
    // No row, or a first row with an empty ID, gives nullopt; rows whose users want no e-mail give
    // an empty list instead, which callers can tell apart.
    if (!follows.found() || follows.text(QStringLiteral("ID")).isEmpty()) return std::nullopt;
    QStringList users;
    TableObject* rows = dm.TRealRevenue_Notifications_Properties;
    // Walks the same table through its pointer while it still carries the property filter; the
    // Lookup restores the table when the function returns.
    for (rows->first(); !rows->eof(); rows->next()) users << rows->text(QStringLiteral("UserID"));
    QStringList recipients;
    for (const QString& user : users) {
        // Each user gets its own Lookup, restored before the next; only the first matching row's
        // address is taken, and a user listed twice for the property adds the address twice.
        const Lookup wants(dm.TRealRevenue_Notifications, Filter::eq(QStringLiteral("UserID"), user) &&
                                                              Filter::eq(QStringLiteral("Email"), QStringLiteral("True")));
        const QString address = wants.text(QStringLiteral("EmailEmailAddress"));
        if (!address.isEmpty()) recipients << address;
    }
    return recipients;
}

OutgoingMail taskMail(TDM& dm, const QString& userEmail, const QString& loginName, const QString& recipient) {
    // Takes the system-use account, the sender and 'text/html' from revenueUpdateMail, then
    // changes only the charset and the recipient.
    OutgoingMail mail = revenueUpdateMail(dm, userEmail, loginName);
    mail.message.charset = QStringLiteral("us-ascii");
    if (!recipient.isEmpty())
        mail.message.recipients = {recipient};
    return mail;
}

}  // namespace tavolin
