#include "forms/OutsideCall.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include "mail/CurlTransfer.h"
#include "mail/MailSender.h"
#include "net/HotelService.h"
#include "platform/Services.h"

namespace tavolin::outside {

namespace {

// What the window waits for, how far it is and Cancel. Its own, not a QProgressDialog: that one
// dispatches events from inside setValue, which would run an item's end inside another's.
class WaitDialog final : public QDialog {
public:
    WaitDialog(QWidget* owner, const QString& waitingFor, int count);
    void reject() override;

    QLabel* label;
    QProgressBar* bar;
    QPushButton* cancel;
};

WaitDialog::WaitDialog(QWidget* owner, const QString& waitingFor, int count) : QDialog(owner) {
    setObjectName(QStringLiteral("OutsideCallProgress"));
    setWindowTitle(owner ? owner->windowTitle() : QString());
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    label = new QLabel(waitingFor, this);
    label->setObjectName(QStringLiteral("LWaitingFor"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("PBWaiting"));
    bar->setRange(0, count);  // 0 to 0: busy, without steps
    bar->setValue(0);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

void WaitDialog::reject() {
    // Escape is Cancel; the dialog itself goes only when the call has ended.
    if (cancel->isEnabled())
        cancel->click();
}

// The dialogs of the calls waited for now, the latest last (a wait may start while another waits).
QList<WaitDialog*>& dialogs() {
    static QList<WaitDialog*> list;
    return list;
}

// Keeps the waiting window open: its close request is refused until the call has ended.
class HeldOpen final : public QObject {
public:
    explicit HeldOpen(QWidget* window) : window_(window) {
        if (window_)
            window_->installEventFilter(this);
    }
    ~HeldOpen() override {
        if (window_)
            window_->removeEventFilter(this);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

struct Shared {
    std::atomic<bool> cancel{false};
    std::atomic<int> next{0};
};

}  // namespace

bool runEach(QWidget* window, const QString& waitingFor, int count, int connections,
             const std::function<std::function<void()>(int)>& work,
             const std::function<void(int ended, int count)>& progressed, bool background) {
    if (count <= 0)
        return true;
    if (progressed)
        progressed(0, count);
    if (!background) {
        for (int i = 0; i < count; ++i) {
            if (const std::function<void()> then = work(i))
                then();
            if (progressed)
                progressed(i + 1, count);
        }
        return true;
    }
    QWidget* owner = window ? window->window() : QApplication::activeWindow();
    const HeldOpen held(owner);

    Shared shared;
    QObject receiver;  // of the items' ends, on this thread
    QEventLoop loop;
    int ended = 0;
    bool cancelled = false;
    std::exception_ptr failure;

    WaitDialog dialog(owner, waitingFor, count > 1 ? count : 0);
    QObject::connect(dialog.cancel, &QPushButton::clicked, &loop, [&] {
        cancelled = true;
        shared.cancel = true;
        dialog.cancel->setEnabled(false);
        loop.quit();
    });
    dialogs().append(&dialog);
    dialog.show();

    const auto arrived = [&](const std::function<void()>& then) {
        if (cancelled || failure)
            return;
        try {
            if (then)
                then();
        } catch (...) {
            failure = std::current_exception();
            shared.cancel = true;
            loop.quit();
            return;
        }
        ++ended;
        if (count > 1)
            dialog.bar->setValue(ended);
        if (progressed)
            progressed(ended, count);
        if (ended == count)
            loop.quit();
    };

    QThreadPool pool;
    pool.setMaxThreadCount(std::clamp(connections, 1, count));
    for (int t = 0; t < pool.maxThreadCount(); ++t) {
        pool.start([&shared, &work, &receiver, &arrived, count] {
            const CallCancel scope(&shared.cancel);
            for (;;) {
                const int i = shared.next++;
                // The first item always runs: a call given up before it started ends itself with its error.
                if (i >= count || (i > 0 && shared.cancel))
                    return;
                std::function<void()> then;
                try {
                    then = work(i);
                } catch (...) {
                    then = [error = std::current_exception()] { std::rethrow_exception(error); };
                }
                QMetaObject::invokeMethod(
                    &receiver, [&arrived, then = std::move(then)] { arrived(then); }, Qt::QueuedConnection);
            }
        });
    }
    loop.exec();
    // The workers see the cancel within a tenth of a second; what they still send is dropped.
    pool.waitForDone();
    dialogs().removeAll(&dialog);
    dialog.hide();
    if (failure)
        std::rethrow_exception(failure);
    if (!cancelled) {
        // Ends queued after the last one that counted have nothing left to do; drop them with the receiver.
        return true;
    }
    return false;
}

void run(QWidget* window, const QString& waitingFor, const std::function<void()>& call, bool background) {
    if (!background) {
        call();
        return;
    }
    std::exception_ptr error;
    runEach(window, waitingFor, 1, 1, [&](int) -> std::function<void()> {
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
        return {};
    });
    // runEach has waited for the worker: its error, if any, is written.
    if (error)
        std::rethrow_exception(error);
}

void sendMail(QWidget* window, const MailAccount& account, const MailMessage& message) {
    MailSender* sender = services().mail.get();
    const QString to = message.recipients.join(QStringLiteral(", "));
    run(
        window, QStringLiteral("Sending the e-mail to %1…").arg(to),
        [sender, account, message] { sender->send(account, message); }, sender->callableFromAnyThread());
}

bool sendMailWhenAddressed(QWidget* window, const MailAccount& account, const MailMessage& message) {
    if (!message.hasRecipients())
        return false;
    sendMail(window, account, message);
    return true;
}

HotelReply fetchHotelReply(QWidget* window, const QString& address) {
    HotelService* service = services().hotelService.get();
    HotelReply reply;
    run(
        window, QStringLiteral("Waiting for the hotel service…"), [service, address, &reply] { reply = service->fetch(address); },
        service->callableFromAnyThread());
    return reply;
}

QDialog* waitingDialog() { return dialogs().isEmpty() ? nullptr : dialogs().constLast(); }

}  // namespace tavolin::outside
