// libcurl is opened when the program first reaches outside (an e-mail, a hotel-service request, a
// download), not at start: with the Kerberos, LDAP, SSH and TLS libraries it brings it would be a
// quarter of the libraries the program loads, and the log-in window needs none of them. The program
// calls curl as its header declares; the definitions here open the library once (and initialise it
// once, before any transfer, on whichever thread comes first) and hand each call to its own function.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <QDebug>
#include <QString>
#include <cstdarg>

namespace {

struct CurlLibrary {
#define TAVOLIN_CURL_FUNCTIONS(F)                                                                       \
    F(curl_global_init) F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_getinfo) F(curl_easy_perform) \
    F(curl_easy_reset) F(curl_easy_cleanup) F(curl_easy_strerror) F(curl_slist_append)                  \
    F(curl_slist_free_all) F(curl_multi_init) F(curl_multi_add_handle) F(curl_multi_remove_handle)      \
    F(curl_multi_perform) F(curl_multi_poll) F(curl_multi_info_read) F(curl_multi_cleanup)
#define TAVOLIN_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    TAVOLIN_CURL_FUNCTIONS(TAVOLIN_CURL_MEMBER)
#undef TAVOLIN_CURL_MEMBER
    bool ready = false;

    CurlLibrary() {
        void* handle = dlopen(TAVOLIN_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning().noquote() << "libcurl could not be loaded:" << QString::fromLocal8Bit(dlerror());
            return;
        }
        bool complete = true;
#define TAVOLIN_CURL_FIND(name)                                                \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));          \
    if (!name) {                                                               \
        qWarning() << TAVOLIN_CURL_LIBRARY " lacks " #name;                    \
        complete = false;                                                      \
    }
        TAVOLIN_CURL_FUNCTIONS(TAVOLIN_CURL_FIND)
#undef TAVOLIN_CURL_FIND
#undef TAVOLIN_CURL_FUNCTIONS
        ready = complete && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

const CurlLibrary& lib() {
    static const CurlLibrary library;
    return library;
}

}  // namespace

extern "C" {

// Initialised when loaded; a caller's own initialisation only asks whether that worked.
CURLcode curl_global_init(long) { return lib().ready ? CURLE_OK : CURLE_FAILED_INIT; }

CURL* curl_easy_init() { return lib().ready ? lib().curl_easy_init() : nullptr; }

// The one argument after the option is of the option's type, which its number says.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    if (!lib().ready) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    switch (option / 10000 * 10000) {
        case CURLOPTTYPE_LONG:
            rc = lib().curl_easy_setopt(curl, option, va_arg(args, long));
            break;
        case CURLOPTTYPE_FUNCTIONPOINT:
            rc = lib().curl_easy_setopt(curl, option, va_arg(args, void (*)()));
            break;
        case CURLOPTTYPE_OFF_T:
            rc = lib().curl_easy_setopt(curl, option, va_arg(args, curl_off_t));
            break;
        default:  // objects, strings, lists, callbacks' data, blobs
            rc = lib().curl_easy_setopt(curl, option, va_arg(args, void*));
            break;
    }
    va_end(args);
    return rc;
}

// Every kind of information is written through the one pointer handed over.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    if (!lib().ready) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    const CURLcode rc = lib().curl_easy_getinfo(curl, info, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLcode curl_easy_perform(CURL* curl) { return lib().curl_easy_perform(curl); }

void curl_easy_reset(CURL* curl) { lib().curl_easy_reset(curl); }

void curl_easy_cleanup(CURL* curl) {
    if (curl) lib().curl_easy_cleanup(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    return lib().ready ? lib().curl_easy_strerror(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return lib().ready ? lib().curl_slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (list) lib().curl_slist_free_all(list);
}

CURLM* curl_multi_init() { return lib().ready ? lib().curl_multi_init() : nullptr; }

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) { return lib().curl_multi_add_handle(multi, curl); }

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    return lib().curl_multi_remove_handle(multi, curl);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) { return lib().curl_multi_perform(multi, running); }

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int ms, int* ready) {
    return lib().curl_multi_poll(multi, extra, count, ms, ready);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) { return lib().curl_multi_info_read(multi, queued); }

CURLMcode curl_multi_cleanup(CURLM* multi) {
    return multi ? lib().curl_multi_cleanup(multi) : CURLM_OK;
}

}  // extern "C"
