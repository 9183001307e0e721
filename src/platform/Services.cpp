#include "platform/Services.h"

#include <functional>
#include <stdexcept>

#include "data/CommandRun.h"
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

bool runCommand(const std::function<void()>& command) {
    CommandRun run;
    try {
        command();
    } catch (const DbError& e) {
        run.failed(e.text());
        return false;
    } catch (const std::exception& e) {
        run.failed(QString::fromUtf8(e.what()));
        return false;
    }
    run.finished();
    return true;
}

}  // namespace tavolin
