#include "app/Wiring.h"

#include <QDebug>
#include <QDir>
#include <QSettings>
#include <algorithm>

#include "data/Settings.h"
#include "mail/MailSender.h"
#include "net/HotelService.h"
#include "platform/MachineServices.h"

namespace tavolin {

void installMachineServices(Services& s, const DeploymentSettings& settings) {
    s.clock = std::make_unique<SystemClock>();
    s.network = std::make_unique<MachineNetwork>(settings.internetCheck);
    s.workstation = std::make_unique<MachineWorkstation>();
    s.sound = std::make_unique<MachineSound>();
    s.shell = std::make_unique<DesktopShell>();
    s.downloader = std::make_unique<CurlDownloader>();
    s.processes = std::make_unique<MachineProcesses>();
    const PeerTrust trust{settings.verifyPeers, settings.caFile};
    // Said at every start, so nobody forgets a deployment that skips the checks.
    if (!trust.verify)
        qWarning().noquote() << "Certificates of the mail servers and the hotel service are NOT checked "
                                "([Security] VerifyPeers=false in"
                             << settings.source + QStringLiteral(").");
    s.mail = std::make_unique<CurlMailSender>(trust);
    s.hotelService = std::make_unique<CurlHotelService>(trust);
    s.tempFolder = settings.tempFolder.isEmpty() ? QDir::tempPath() : settings.tempFolder;
    s.downloadSite = settings.downloadSite;
    s.webSite = settings.webSite;
    s.loyaltySupportEmail = settings.loyaltySupportEmail;
    // Read here, beside the one service that uses it. Sixteen by default: a property's week is seven
    // requests one after another, so with eight together 1,000 properties across a 20 ms link to a
    // service answering in 50 ms took over a minute; with sixteen, about half that.
    s.hotelService->connections = 16;
    if (!settings.source.isEmpty()) {
        bool number = false;
        const int written = QSettings(settings.source, QSettings::IniFormat)
                                .value(QStringLiteral("Services/HotelServiceConnections"))
                                .toInt(&number);
        // A line that is no number keeps the default.
        if (number)
            s.hotelService->connections = std::clamp(written, 1, 64);
    }
}

}  // namespace tavolin
