#include "platform/Services.h"

#include <functional>
#include <stdexcept>

#include "data/CommandRun.h"
#include "data/DbError.h"
#include "mail/MailSender.h"
#include "rates/HotelService.h"
#include "reports/ReportEngine.h"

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
}

Services& Services::current() {
    if (!installed) throw std::logic_error("no services installed");
    return *installed;
}

void Services::install(Services* services) { installed = services; }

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
