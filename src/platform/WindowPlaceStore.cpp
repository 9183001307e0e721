/*
 * Two stores of window places and per-window choices. MemoryWindowPlaces keeps them in two hashes
 * for the object's life. SettingsWindowPlaces keeps them in one INI file in the user's settings
 * scope, which every instance shares through a single static QSettings. A choice is keyed by the
 * window and choice names joined with slashes: "Main" and "Split" give "Main/Split" in memory and
 * "Main/Choices/Split" in the file.
 */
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

QString MemoryWindowPlaces::choice(const QString& window, const QString& name) const {
    // value() returns an empty QString for an unknown key, which the interface defines as a choice
    // never made.
    return choices_.value(window + u'/' + name);
}

void MemoryWindowPlaces::rememberChoice(const QString& window, const QString& name, const QString& value) {
    choices_.insert(window + u'/' + name, value);
}

namespace {

// A function-local static, built on the first call and shared by all later calls. Every read and
// write in this file therefore goes through one QSettings object.
QSettings& windowsFile() {
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavolin"),
                              QStringLiteral("windows"));
    return settings;
}

}  // namespace

std::optional<QRect> SettingsWindowPlaces::place(const QString& window) const {
    // A missing key gives an invalid QVariant, whose toRect() is a null rect and so invalid. A
    // stored rect with no width or height is treated as never remembered in the same way.
    const QRect r = windowsFile().value(window + QStringLiteral("/Place")).toRect();
    if (!r.isValid())
        return std::nullopt;
    return r;
}

void SettingsWindowPlaces::remember(const QString& window, const QRect& place) {
    windowsFile().setValue(window + QStringLiteral("/Place"), place);
}

QString SettingsWindowPlaces::choice(const QString& window, const QString& name) const {
    // An unset choice reads as an empty string, matching the in-memory store.
    return windowsFile().value(window + QStringLiteral("/Choices/") + name).toString();
}

void SettingsWindowPlaces::rememberChoice(const QString& window, const QString& name, const QString& value) {
    windowsFile().setValue(window + QStringLiteral("/Choices/") + name, value);
}

}  // namespace tavolin
