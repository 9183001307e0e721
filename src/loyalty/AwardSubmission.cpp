#include "loyalty/AwardSubmission.h"

#include <QThread>
#include <QTimer>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
}  // namespace

TApproveRequest::TApproveRequest(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

TApproveRequest::~TApproveRequest() = default;

void TApproveRequest::start() {
    running_ = true;
    next_ = 0;
    submitted_ = 0;
    QTimer::singleShot(0, this, [this] { step(); });
}

void TApproveRequest::step() {
    if (next_ >= count())
        return finish({});
    const qint64 id = setup_.ids.at(next_++);
    Q_EMIT progressed(next_, count());
    try {
        // The status again: another workstation may have sent or removed the request meanwhile.
        TableObject row(s("TAwardsSubmit"), s("TAwards"), DM->HotelConnection);
        row.open();
        row.filterBy(Filter::eq(s("ID"), id));
        if (row.isEmpty() || row.text(s("SubmitEmail")) != awards::NotSubmitted) {
            QTimer::singleShot(0, this, [this] { step(); });
            return;
        }
        row.first();
        awards::Request r;
        auto t = [&](const char* column) { return row.text(s(column)); };
        r.GuestName = t("GuestName");
        r.GuestLastName = t("GuestLastName");
        r.AwardsNumber = t("AwardsNumber");
        r.AmountPoints = t("AmountPoints");
        r.MAGCDate = t("MAGCDate");
        r.ComplaintType = t("ComplaintType");
        r.ComplaintDescription = t("ComplaintDescription");
        r.Description = t("Description");
        r.UrgentRequest = t("UrgentRequest");
        current_ = id;
        currentGuest_ = r.GuestName + u' ' + r.GuestLastName;
        MailMessage message = setup_.mail.message;
        message.subject = awards::requestSubject(r, setup_.sender.propertyId);
        message.body = awards::requestBody(r, setup_.sender);
        if (!message.hasRecipients()) {
            sent({});
            return;
        }
        MailSender* sender = services().mail.get();
        const MailAccount account = setup_.mail.account;
        auto failure = std::make_shared<QString>();
        QThread* worker = QThread::create([sender, account, message, failure] {
            try {
                sender->send(account, message);
            } catch (const MailError& e) {
                *failure = e.text();
            } catch (const std::exception& e) {
                *failure = QString::fromUtf8(e.what());
            }
        });
        connect(worker, &QThread::finished, this, [this, failure] { sent(*failure); });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    } catch (const DbError& e) {
        finish(e.text());
    }
}

void TApproveRequest::sent(const QString& failure) {
    if (!failure.isEmpty())
        return finish(s("The points request of ") + currentGuest_ + s(" could not be e-mailed: ") + failure);
    try {
        mark();
    } catch (const DbError& e) {
        return finish(e.text());
    }
    QTimer::singleShot(0, this, [this] { step(); });
}

void TApproveRequest::mark() {
    const QDateTime now = services().clock->now();
    // Only while it is still waiting, so a request another workstation marked meanwhile keeps its stamps.
    const int n = updateRows(*DM->HotelConnection, s("TAwards"),
                             Filter::eq(s("ID"), current_) && Filter::eq(s("SubmitEmail"), awards::NotSubmitted),
                             {{s("SubmitEmail"), awards::Submitted},
                              {s("SubmittedDate"), dateText(now.date())},
                              {s("SubmittedTime"), timeText(now.time())},
                              {s("SubmittedUserName"), setup_.loginName},
                              {s("SubmittedUserID"), setup_.userId}});
    submitted_ += n;
}

void TApproveRequest::finish(const QString& failure) {
    running_ = false;
    Q_EMIT finished(submitted_, failure);
}

}  // namespace tavolin
