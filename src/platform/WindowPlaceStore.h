#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <optional>

namespace tavolin {

// Where each window was last left on this workstation, by the window's object name, and the choices a
// window keeps for a user on this workstation (a switch left on), by window and choice.
class WindowPlaceStore {
public:
    virtual ~WindowPlaceStore() = default;
    virtual std::optional<QRect> place(const QString& window) const = 0;
    virtual void remember(const QString& window, const QRect& place) = 0;
    // Empty when the choice was never made.
    virtual QString choice(const QString& window, const QString& name) const = 0;
    virtual void rememberChoice(const QString& window, const QString& name, const QString& value) = 0;
};

// Kept for the program's run only (tests).
class MemoryWindowPlaces final : public WindowPlaceStore {
public:
    std::optional<QRect> place(const QString& window) const override;
    void remember(const QString& window, const QRect& place) override;
    QString choice(const QString& window, const QString& name) const override;
    void rememberChoice(const QString& window, const QString& name, const QString& value) override;

private:
    QHash<QString, QRect> places_;
    QHash<QString, QString> choices_;
};

// Kept in the user's settings folder of the workstation (`~/.config/Tavolin/windows.ini`), so a window
// opens where it was left on this machine, whichever database the program uses.
class SettingsWindowPlaces final : public WindowPlaceStore {
public:
    std::optional<QRect> place(const QString& window) const override;
    void remember(const QString& window, const QRect& place) override;
    QString choice(const QString& window, const QString& name) const override;
    void rememberChoice(const QString& window, const QString& name, const QString& value) override;
};

}  // namespace tavolin
