#pragma once

#include <atomic>
#include <functional>

namespace tavolin {

// The outside call running on this thread may be given up from another thread: the background
// runner raises the flag when the user presses Cancel. Set for as long as the object lives.
class CallCancel {
public:
    explicit CallCancel(const std::atomic<bool>* flag);
    ~CallCancel();
    CallCancel(const CallCancel&) = delete;
    CallCancel& operator=(const CallCancel&) = delete;

    // Whether the call on this thread was given up.
    static bool requested();

private:
    const std::atomic<bool>* previous_;
};

// curl_easy_perform of `easy` (a CURL*) through `multi` (a CURLM* of the caller's, which keeps the open
// connections between calls), watching the flag of CallCancel: a given-up transfer ends within a tenth
// of a second with CURLE_ABORTED_BY_CALLBACK. Returns the transfer's CURLcode.
// `onCancel` runs (on this thread) when the transfer is given up, before curl lets it go.
int performTransfer(void* multi, void* easy, const std::function<void()>& onCancel = {});

}  // namespace tavolin
