#include "platform/WindowPlaceStore.h"

#include <QSettings>

namespace tavolin {

std::optional<QRect> MemoryWindowPlaces::place(const QString& window) const {
    const auto it = places_.constFind(window);
    if (it == places_.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryWindowPlaces::remember(const QString& window, const QRect& place) {
    places_.insert(window, place);
}

namespace {

QSettings& windowsFile() {
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavolin"),
                              QStringLiteral("windows"));
    return settings;
}

}  // namespace

std::optional<QRect> SettingsWindowPlaces::place(const QString& window) const {
    const QRect r = windowsFile().value(window + QStringLiteral("/Place")).toRect();
    if (!r.isValid())
        return std::nullopt;
    return r;
}

void SettingsWindowPlaces::remember(const QString& window, const QRect& place) {
    windowsFile().setValue(window + QStringLiteral("/Place"), place);
}

}  // namespace tavolin
