/*
 * Builds the hotel service's request addresses and fetches an address over HTTP or HTTPS with
 * libcurl, returning the body decoded to text. Each request appends percent-encoded XML elements,
 * one per line, to a prefix the caller supplies. CurlHotelService keeps a pool of idle clients (a
 * multi and an easy handle) under clientsLock_; Lent takes one for a single call and puts it back
 * when it goes out of scope, so an open connection serves later calls. GetURLAsString resets the
 * handle, sets every option anew, runs the transfer and then checks for cancellation, timeout, an
 * oversized reply, other transport faults and the HTTP status, in that order.
 */
#include "net/HotelService.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>
#include <memory>
#include <mutex>

#include "mail/CurlTransfer.h"
#include "mail/TransportErrors.h"

namespace tavolin {

namespace {

// Every character outside the unreserved set is percent-encoded, so a '<' or '&' in a value cannot
// end or open an element of the request.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Replies larger than this are no reply of the service.
constexpr qsizetype MaxReply = 64 * 1024 * 1024;

// The target of the write callback; tooLarge records that the transfer was stopped for size, which
// the curl code alone does not tell.
struct Body {
    QByteArray bytes;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    const size_t n = size * count;
    // Checked before appending, so the kept bytes never exceed MaxReply.
    if (body->bytes.size() + qsizetype(n) > MaxReply) {
        body->tooLarge = true;
        // Returning fewer bytes than were offered makes libcurl end the transfer with a write
        // error.
        return 0;  // ends the transfer
    }
    body->bytes.append(data, qsizetype(n));
    return n;
}

// The service's host as the user may see it (the address itself carries the service's key).
QString hostOf(const QString& address) {
    const QUrl url(address);
    // A text with no host part is shown quoted and cut to its first 60 characters.
    if (url.host().isEmpty()) return QStringLiteral("\"%1\"").arg(address.left(60));
    // QUrl reports -1 when the address names no port, and then only the host is shown.
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

// 30000 ms gives "30", 1500 ms gives "1.5".
QString seconds(std::chrono::milliseconds t) { return QString::number(double(t.count()) / 1000.0); }

// The body decoded by the charset the reply names; UTF-8 when it names none (or one unknown here).
QString decode(const QByteArray& bytes, const char* contentType) {
    std::optional<QStringConverter::Encoding> encoding;
    if (contentType) {
        const QByteArray type(contentType);
        // The search ignores case; 8 is the length of "charset=". For "text/xml;
        // charset=\"ISO-8859-1\"; x" the name becomes ISO-8859-1, its quotes removed.
        const qsizetype at = type.toLower().indexOf("charset=");
        if (at >= 0) {
            QByteArray name = type.mid(at + 8);
            name = name.left(name.indexOf(';')).trimmed();
            if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
            encoding = QStringConverter::encodingForName(name.constData());
        }
    }
    // A charset that is absent or that encodingForName does not know leaves encoding empty, so the
    // bytes themselves are looked at; UTF-8 is used when that finds nothing either.
    if (!encoding) encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

}  // namespace

// Month as two digits, year as four, day as one or two digits as asked; the slashes are already
// encoded as %2F because the text goes straight into the address. Day 3 gives "3", or "03" with
// twoDigitDay.
QString serviceDate(const QDate& date, bool twoDigitDay) {
    const QString slash = QStringLiteral("%2F");
    const QString day = QString::number(date.day());
    return QString::number(date.month()).rightJustified(2, u'0') + slash +
           (twoDigitDay ? day.rightJustified(2, u'0') : day) + slash +
           QString::number(date.year()).rightJustified(4, u'0');
}

// Only the hotel id and the counts pass through encoded(); the dates come encoded from serviceDate
// and the tags are written encoded. numberOfRooms is left out when rooms holds no value.
QString availabilityRequest(const QString& prefix, const AvailabilityRequest& r) {
    QString s = prefix;
    s += QStringLiteral("%3ChotelId%3E") + encoded(r.hotelId) + QStringLiteral("%3C%2FhotelId%3E%0A");
    s += QStringLiteral("%3CarrivalDate%3E") + serviceDate(r.arrival) + QStringLiteral("%3C%2FarrivalDate%3E%0A");
    s += QStringLiteral("%3CdepartureDate%3E") + serviceDate(r.departure, r.departureDayTwoDigits) +
         QStringLiteral("%3C%2FdepartureDate%3E%0A");
    s += QStringLiteral("%3CincludeDetails%3Etrue%3C%2FincludeDetails%3E%0A");
    s += QStringLiteral("%3CRoomGroup%3E%0A");
    s += QStringLiteral("%3CRoom%3E%0A");
    s += QStringLiteral("%3CnumberOfAdults%3E") + encoded(r.adults) + QStringLiteral("%3C%2FnumberOfAdults%3E%0A");
    if (r.rooms) {
        s += QStringLiteral("%3CnumberOfRooms%3E") + encoded(*r.rooms) + QStringLiteral("%3C%2FnumberOfRooms%3E%0A");
    }
    s += QStringLiteral("%3C%2FRoom%3E%0A");
    s += QStringLiteral("%3C%2FRoomGroup%3E%0A");
    s += QStringLiteral("%3C%2FHotelRoomAvailabilityRequest%3E");
    return s;
}

QString informationRequest(const QString& prefix, const QString& hotelId) {
    return prefix + QStringLiteral("%3ChotelId%3E") + encoded(hotelId) + QStringLiteral("%3C%2FhotelId%3E%0A") +
           QStringLiteral("%3Coptions%3E0%3C%2Foptions%3E%0A") + QStringLiteral("%3C%2FHotelInformationRequest%3E");
}

// One connection to the service: the multi handle keeps it open between the calls made through it.
struct CurlHotelService::Client {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    ~Client() {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

// A client is lent to one call at a time; calls on several threads together each get their own.
class CurlHotelService::Lent {
public:
    // The lock is held only while taking a client from the pool; new handles are made outside it.
    // The client returned last is lent first.
    explicit Lent(CurlHotelService& service) : service_(service) {
        {
            const std::lock_guard<std::mutex> lock(service_.clientsLock_);
            if (!service_.idle_.empty()) {
                client_ = std::move(service_.idle_.back());
                service_.idle_.pop_back();
            }
        }
        if (!client_) {
            client_ = std::make_unique<Client>();
            client_->multi = curl_multi_init();
            client_->easy = curl_easy_init();
            // A throw here leaves the half-made client with client_ alone; the destructor does not
            // run, so it never joins the pool.
            if (!client_->multi || !client_->easy)
                throw HotelServiceError(QStringLiteral("The hotel service could not be called: out of memory."));
        }
    }
    // Runs on a normal return and on a throw alike, so every client lent is put back for reuse.
    ~Lent() {
        const std::lock_guard<std::mutex> lock(service_.clientsLock_);
        service_.idle_.push_back(std::move(client_));
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    Client& operator*() { return *client_; }

private:
    CurlHotelService& service_;
    std::unique_ptr<Client> client_;
};

CurlHotelService::CurlHotelService(PeerTrust trust) : trust_(std::move(trust)) {}

CurlHotelService::~CurlHotelService() = default;

QString CurlHotelService::GetURLAsString(const QString& address) {
    Lent client(*this);
    CURL* h = (*client).easy;
    // Every option of the last call is forgotten; its open connection is kept for this one.
    curl_easy_reset(h);

    const QByteArray url = address.toUtf8();
    // The same limit holds for connecting and for the whole transfer.
    const long ms = long(timeout.count());
    Body body;
    // Zeroed so that detail[0] shows later whether libcurl wrote a message into it.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters since calls may run on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    applyPeerTrust(h, trust_);

    const CURLcode rc = CURLcode(performTransfer((*client).multi, h));
    // The client outlives this call: it keeps no pointer to its locals.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    const QString host = hostOf(address);
    // An abort counts as a cancellation only when CallCancel::requested() says so; otherwise it is
    // handled below like any other transport fault.
    if (rc == CURLE_ABORTED_BY_CALLBACK && CallCancel::requested())
        throw HotelServiceError(QStringLiteral("The request to the hotel service at %1 was cancelled.").arg(host));
    // Checked before the general fault so that the message can name the number of seconds waited.
    if (rc == CURLE_OPERATION_TIMEDOUT) {
        throw HotelServiceError(
            QStringLiteral("The hotel service at %1 did not answer within %2 seconds.").arg(host, seconds(timeout)));
    }
    // Checked before rc != CURLE_OK, because the stop made by appendBody also ends in a curl
    // error.
    if (body.tooLarge) {
        throw HotelServiceError(QStringLiteral("The hotel service at %1 sent a reply larger than %2 MB.")
                                    .arg(host)
                                    .arg(MaxReply / (1024 * 1024)));
    }
    if (rc != CURLE_OK) {
        const QString service = QStringLiteral("the hotel service");
        // The error buffer holds libcurl's specific words; when it stayed empty, the code's
        // general description is logged instead.
        logTransportFailure(service, host,
                            detail[0] ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(rc)));
        throw HotelServiceError(transportMessage(transportFault(rc), service, host));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Only 2xx is accepted; the reset leaves redirects unfollowed, so a 3xx answer ends here too.
    if (status < 200 || status > 299) {
        throw HotelServiceError(
            QStringLiteral("The hotel service at %1 answered with HTTP status %2.").arg(host).arg(status));
    }
    const char* contentType = nullptr;
    // The pointer belongs to the handle and may be null when the reply sent no Content-Type;
    // decode copies what it needs before the handle's next use.
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    return decode(body.bytes, contentType);
}

}  // namespace tavolin
