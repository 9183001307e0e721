#pragma once

#include "platform/Services.h"

namespace tavolin {

struct DeploymentSettings;

// The machine's implementations put into the services context: clock, network, workstation, sound,
// shell, downloads, processes, the mail sender and the hotel-service client, with the deployment's
// folders and addresses. Everything but the dialogs and the report engine, which main adds.
void installMachineServices(Services& services, const DeploymentSettings& settings);

}  // namespace tavolin
