#pragma once

#include <QString>

namespace tavolin {

// Which certificates the outside servers (mail, hotel service) must show: by default one signed by an
// authority of the system's bundle or of caFile and made out to the server's name.
struct PeerTrust {
    bool verify = true;
    QString caFile;  // an extra authority (PEM), e.g. the company's own; the system's are kept
};

// Sets the TLS checks of a libcurl handle (`CURL*`).
void applyPeerTrust(void* curl, const PeerTrust& trust);

}  // namespace tavolin
