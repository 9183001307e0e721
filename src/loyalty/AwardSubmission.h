#pragma once

#include <QList>
#include <QObject>

#include "loyalty/AwardRules.h"
#include "mail/MailAccounts.h"

namespace tavolin {

// The submission of points requests: e-mails each request of a list fixed at the start and marks it
// SUBMITTED. The e-mail goes out on a worker thread, one at a time; reading and marking the rows,
// the progress and the end run on the user-interface thread, which owns the database connections, so
// the window keeps repainting while a slow server answers.
class TApproveRequest : public QObject {
    Q_OBJECT
public:
    struct Setup {
        OutgoingMail mail;  // account, sender and recipients; subject and body are set per request
        awards::Sender sender;
        QString loginName;  // who submits
        QString userId;
        QList<qint64> ids;  // in the order they are sent
    };
    TApproveRequest(Setup setup, QObject* parent = nullptr);
    ~TApproveRequest() override;

    // Starts with the first request on the next turn of the event loop.
    void start();
    bool running() const { return running_; }
    int count() const { return int(setup_.ids.size()); }

Q_SIGNALS:
    // Before each request: its position (1 = the first) of count.
    void progressed(int position, int count);
    // After the last request, or at the first failure: how many were marked SUBMITTED, and the
    // failure's text (empty when every request went).
    void finished(int submitted, const QString& failure);

private:
    void step();
    void sent(const QString& failure);
    void finish(const QString& failure);
    void mark();

    Setup setup_;
    int next_ = 0;
    int submitted_ = 0;
    bool running_ = false;
    qint64 current_ = 0;
    QString currentGuest_;
};

}  // namespace tavolin
