#pragma once

#include <QList>
#include <QObject>
#include <atomic>

#include "data/Settings.h"
#include "loyalty/AwardRules.h"
#include "mail/MailAccounts.h"

class QThread;

namespace tavolin {

class Clock;
class Connection;
class MailSender;

// The submission of points requests: e-mails each request of a list fixed at the start and marks it
// SUBMITTED. Each request is claimed before its e-mail (RowClaim), so a request two workstations
// submit together goes once, and a failed e-mail gives the request back NOT SUBMITTED. The whole walk (reading each request, the e-mail, the mark) runs on one worker thread
// with a database connection of its own, opened and closed there, so no connection crosses threads
// and the window keeps repainting; the progress and the end are handed to the user-interface thread.
class TApproveRequest : public QObject {
    Q_OBJECT
public:
    struct Setup {
        OutgoingMail mail;  // account, sender and recipients; subject and body are set per request
        awards::Sender sender;
        QString loginName;  // who submits
        QString userId;
        QList<qint64> ids;  // in the order they are sent
        // The password of the property database's account (the data module's property connection
        // gives its server, account and database).
        QString hotelPassword;
        // The workstation, as its claims on the requests name it.
        QString holder;
    };
    TApproveRequest(Setup setup, QObject* parent = nullptr);
    // A job still running ends after the request it is on.
    ~TApproveRequest() override;

    // Starts the walk on its worker thread; the job connects to the property database the data
    // module's property connection points to.
    void start();
    bool running() const { return running_; }
    int count() const { return int(setup_.ids.size()); }
    // Requests left alone because another workstation held them (sending them, or its sending was
    // cut off before the mark); read once the job has finished.
    int held() const { return held_; }

Q_SIGNALS:
    // Before each request: its position (1 = the first) of count.
    void progressed(int position, int count);
    // After the last request, or at the first failure: how many were marked SUBMITTED, and the
    // failure's text (empty when every request went).
    void finished(int submitted, const QString& failure);

private:
    // Where the job's own connection points: as the data module's property connection.
    struct Target {
        DeploymentSettings settings;
        QString server;
        QString user;
        QString password;
        QString database;
    };
    // The walk, on the worker thread.
    void walk(const Target& target, MailSender* sender, const Clock* clock);

    Setup setup_;
    bool running_ = false;
    QThread* worker_ = nullptr;
    std::atomic<bool> stopping_{false};
    // Written by the worker, read once it has ended.
    int submitted_ = 0;
    int held_ = 0;
    QString failure_;
};

}  // namespace tavolin
