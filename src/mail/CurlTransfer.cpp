#include "mail/CurlTransfer.h"

#include <curl/curl.h>

namespace tavolin {

namespace {
thread_local const std::atomic<bool>* cancelFlag = nullptr;
// How long a wait for the network lasts before the flag is looked at again.
constexpr int PollMs = 100;
}  // namespace

CallCancel::CallCancel(const std::atomic<bool>* flag) : previous_(cancelFlag) { cancelFlag = flag; }

CallCancel::~CallCancel() { cancelFlag = previous_; }

bool CallCancel::requested() { return cancelFlag && cancelFlag->load(); }

int performTransfer(void* multiHandle, void* easyHandle, const std::function<void()>& onCancel) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    CURL* easy = static_cast<CURL*>(easyHandle);
    if (CallCancel::requested())
        return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    bool ended = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            ended = true;
            break;
        }
        if (CallCancel::requested()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            if (onCancel)
                onCancel();
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, PollMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    if (ended) {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
    }
    // A transfer cut off half-way closes its connection here; a finished one stays open in the multi handle.
    curl_multi_remove_handle(multi, easy);
    return result;
}

}  // namespace tavolin
