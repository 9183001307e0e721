#include "platform/Services.h"

#include <QAbstractEventDispatcher>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <stdexcept>

#include "data/CommandRun.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DataServices.h"
#include "data/DbError.h"
#include "mail/MailSender.h"
#include "net/HotelService.h"

namespace tavolin {

QString Workstation::serialText() const {
    const quint32 s = volumeSerial();
    return QStringLiteral("%1-%2")
        .arg(s >> 16, 4, 16, QLatin1Char('0'))
        .arg(s & 0xFFFF, 4, 16, QLatin1Char('0'))
        .toUpper();
}

Services::Services() = default;
Services::~Services() = default;

namespace {
Services* installed = nullptr;

// The data module's view of the services in force.
class ServicesForData final : public DataServices {
public:
    bool isConnected() const override { return services().network->isConnected(); }
    void showError(const QString& text) override { services().dialogs->message(text, Dialogs::Icon::Error); }
    QString tempFolder() const override { return services().tempFolder; }
    QString downloadSite() const override { return services().downloadSite; }
    void downloadInBackground(const QString& url, const QString& file,
                              std::function<void(bool)> done) override {
        services().downloader->downloadInBackground(url, file, std::move(done));
    }
    void playSound(const QString& file) override { services().sound->play(file); }
};
ServicesForData forData;
}  // namespace

Services& Services::current() {
    if (!installed) throw std::logic_error("no services installed");
    return *installed;
}

bool Services::isInstalled() { return installed != nullptr; }

void Services::install(Services* services) {
    installed = services;
    DataServices::install(services ? &forData : nullptr);
}

namespace {
const QString& conflictText() {
    static const QString text = QStringLiteral(
        "Another workstation changed these rows at the same moment; nothing was saved. Please try again.");
    return text;
}
}  // namespace

bool runCommand(const std::function<void()>& command) {
    CommandRun run;
    for (int attempt = 0;; ++attempt) {
        // A command is run again only when nothing of it can have been stored or done outside the
        // databases, and the user was not asked anything (a dialog's event loop) on the way.
        const quint64 stored = Connection::mayHaveStored();
        bool asked = false;
        QMetaObject::Connection watch;
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            watch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&asked] { asked = true; });
        try {
            command();
        } catch (const DbError& e) {
            QObject::disconnect(watch);
            // (A command within another is run again alone: what the outer one did before it stays.)
            const bool again = !asked && Connection::mayHaveStored() == stored;
            if (again && e.kind() == DbError::Kind::Conflict) {
                // Another workstation's rows: both go on after a short pause of its own length.
                if (attempt < 3) {
                    run.again();
                    QThread::msleep(20 + QRandomGenerator::global()->bounded(180));
                    continue;
                }
                run.failed(conflictText());
                return false;
            }
            // The connection moved to its next host: the command goes there once more.
            if (again && e.kind() == DbError::Kind::Lost && e.otherHost() && attempt == 0) {
                run.again();
                continue;
            }
            run.failed(e.kind() == DbError::Kind::Conflict && again ? conflictText() : e.text());
            return false;
        } catch (const std::exception& e) {
            QObject::disconnect(watch);
            run.failed(QString::fromUtf8(e.what()));
            return false;
        }
        QObject::disconnect(watch);
        run.finished();
        return true;
    }
}

}  // namespace tavolin
