/*
 * Submits a fixed list of points requests on a worker thread. start reads the property
 * connection's settings and takes the mail sender and clock on the user-interface thread. walk
 * then opens its own connection on the worker, and for each id it re-reads the row, builds the
 * e-mail with the award rules, claims the row, sends the e-mail and marks the row SUBMITTED.
 * Progress goes back through queued calls and the end through the thread's finished signal, so the
 * counters the worker writes are read only after it has stopped.
 */
#include "loyalty/AwardSubmission.h"

#include <QThread>

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/TableObject.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "mail/MailSender.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The columns the e-mail is made of, and the status.
const char* const MailColumns[] = {"SubmitEmail", "GuestName",   "GuestLastName",        "AwardsNumber", "AmountPoints",
                                   "MAGCDate",    "ComplaintType", "ComplaintDescription", "Description",  "UrgentRequest"};
}  // namespace

TApproveRequest::TApproveRequest(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

// stopping_ is set before the wait so that the walk leaves its loop after the request it is on;
// the thread is deleted only once it has stopped.
TApproveRequest::~TApproveRequest() {
    stopping_ = true;
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
}

// A second start while the job runs is ignored. The counters and the failure are reset so that
// each run reports only its own results.
void TApproveRequest::start() {
    if (running_)
        return;
    running_ = true;
    submitted_ = 0;
    held_ = 0;
    failure_.clear();
    const Connection& hotel = *DM->HotelConnection;
    const Target target{hotel.settings(), hotel.server(), hotel.userName(), setup_.hotelPassword,
                        hotel.database()};
    MailSender* sender = services().mail.get();
    const Clock* clock = services().clock.get();
    // Any earlier thread has already finished at this point, because running_ turns false only in
    // its finished handler.
    delete worker_;
    worker_ = QThread::create([this, target, sender, clock] { walk(target, sender, clock); });
    // The end, on this object's (the user-interface) thread once the worker has stopped.
    connect(worker_, &QThread::finished, this, [this] {
        running_ = false;
        Q_EMIT finished(submitted_, failure_);
    });
    worker_->start();
}

void TApproveRequest::walk(const Target& target, MailSender* sender, const Clock* clock) {
    QString guest;
    try {
        Connection hotel(s("AwardSubmission"), Database::Property, target.settings);
        hotel.setServer(target.server);
        hotel.setUserName(target.user);
        hotel.setPassword(target.password);
        hotel.setDatabase(target.database);
        TableObject row(s("TAwardsSubmit"), s("TAwards"), &hotel);
        Select read;
        read.table = s("TAwards");
        for (const char* c : MailColumns) read.columns << s(c);
        row.open();
        for (int i = 0; i < count() && !stopping_; ++i) {
            const qint64 id = setup_.ids.at(i);
            // The call is queued, so the signal is emitted on this object's thread. i is captured
            // by value, so each position reported stays the one it was posted with (1 for the
            // first request) even after the loop has moved on.
            QMetaObject::invokeMethod(
                this, [this, i] { Q_EMIT progressed(i + 1, count()); }, Qt::QueuedConnection);
            // The status again: another workstation may have sent or removed the request meanwhile.
            read.where = Filter::eq(s("ID"), id);
            row.setQuery(read);
            // A removed request, or one whose status is no longer NOT SUBMITTED, is skipped and
            // counted neither as held nor as submitted.
            if (row.isEmpty() || row.text(s("SubmitEmail")) != awards::NotSubmitted)
                continue;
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
            guest = r.GuestName + u' ' + r.GuestLastName;
            // The message is copied afresh for each request, so one request's subject and body
            // never carry over to the next.
            MailMessage message = setup_.mail.message;
            message.subject = awards::requestSubject(r, setup_.sender.propertyId);
            message.body = awards::requestBody(r, setup_.sender);
            // Claimed first: of workstations submitting the request together one sends it.
            RowClaim claim(hotel, s("TAwards"), id);
            // When take returns false, the request counts as held and is neither sent nor marked.
            if (!claim.take(setup_.holder, clock->now(), Filter::eq(s("SubmitEmail"), awards::NotSubmitted))) {
                ++held_;
                continue;
            }
            // With no recipients nothing is sent, yet the request is still marked SUBMITTED below.
            if (message.hasRecipients()) {
                QString error;
                try {
                    sender->send(setup_.mail.account, message);
                } catch (const MailError& e) {
                    error = e.text();
                } catch (const std::exception& e) {
                    error = QString::fromUtf8(e.what());
                }
                // The first failed e-mail ends the whole walk: later requests are left untouched,
                // and finished reports this failure together with the count so far.
                if (!error.isEmpty()) {
                    failure_ = s("The points request of ") + guest + s(" could not be e-mailed: ") + error;
                    // Back to NOT SUBMITTED at once; should the server be gone too, the claim lapses.
                    try {
                        // A failing release is swallowed, so the e-mail error stays the failure
                        // that is reported.
                        claim.release();
                    } catch (const std::exception&) {
                    }
                    return;
                }
            }
            const QDateTime now = clock->now();
            // A request is counted only when finish reports success.
            if (claim.finish({{s("SubmitEmail"), awards::Submitted},
                              {s("SubmittedDate"), dateText(now.date())},
                              {s("SubmittedTime"), timeText(now.time())},
                              {s("SubmittedUserName"), setup_.loginName},
                              {s("SubmittedUserID"), setup_.userId}}))
                ++submitted_;
        }
    } catch (const DbError& e) {
        // A database error ends the walk; the requests submitted before it stay counted.
        failure_ = e.text();
    } catch (const std::exception& e) {
        failure_ = QString::fromUtf8(e.what());
    }
}

}  // namespace tavolin
