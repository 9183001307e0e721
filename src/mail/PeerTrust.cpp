#include "mail/PeerTrust.h"

#include <curl/curl.h>

namespace tavolin {

void applyPeerTrust(void* handle, const PeerTrust& trust) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, trust.verify ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, trust.verify ? 2L : 0L);
    // The file replaces curl's bundle; the system's folder of authorities (its CA path) still counts.
    if (trust.verify && !trust.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trust.caFile.toLocal8Bit().constData());
}

}  // namespace tavolin
