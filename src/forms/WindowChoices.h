#pragma once

#include <QString>

namespace tavolin {

// The choices a window keeps for its user on this workstation (a switch left on), by window and choice,
// in the store that keeps the windows' places (keepWindowPlaces, src/forms/WindowPlaces.h). Empty when
// the choice was never made or no store is kept; remembering without a store keeps nothing.
QString windowChoice(const QString& window, const QString& name);
void rememberWindowChoice(const QString& window, const QString& name, const QString& value);

}  // namespace tavolin
