#pragma once

#include "data/Settings.h"

namespace tavolin {

// The settings were read from a file that holds passwords and that other users of the machine may
// read. `DeploymentSettings::save` writes the file readable by its owner only.
bool passwordsReadableByOthers(const DeploymentSettings& settings);

}  // namespace tavolin
