#pragma once

#include <QDate>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "mail/PeerTrust.h"
#include "net/HotelReply.h"

namespace tavolin {

// The hotel-availability service answers HTTPS GET requests whose "xml" query parameter carries a
// URL-encoded XML request. The address prefixes (everything up to and including the encoded opening
// tag of the request element) come from the first TExpedia row: RoomAvailabilityPath and
// HotelInformationPath.

struct AvailabilityRequest {
    QString hotelId;  // the hotel's id at the service (ExpediaID, ExpediaHotelID or a typed id)
    QDate arrival;
    QDate departure;
    QString adults = QStringLiteral("1");
    std::optional<QString> rooms;  // sent only when given (the rate shop sends it)
    // The rate shop writes the departure day with two digits; everyone else writes days without a
    // leading zero.
    bool departureDayTwoDigits = false;
};

// A date as the requests carry it: "mm", "%2F", the day ("d", or "dd" when asked), "%2F", "yyyy".
QString serviceDate(const QDate& date, bool twoDigitDay = false);

// The full address of an availability request. Ids and counts are percent-encoded, which leaves
// digits as they are and keeps a typed id from breaking the request.
QString availabilityRequest(const QString& prefix, const AvailabilityRequest& request);

// The full address of a hotel-information request.
QString informationRequest(const QString& prefix, const QString& hotelId);

// The web client windows ask for the service's replies; tests script one.
class HotelService {
public:
    virtual ~HotelService() = default;

    // The body of the reply to a GET of the address. Throws HotelServiceError when the service
    // cannot be reached, does not answer in time or answers with an HTTP error status.
    virtual QString GetURLAsString(const QString& address) = 0;

    // Whether calls may run on worker threads, several together. A client that may not (a test's
    // scripted one, which may look at windows) is called on the interface thread.
    virtual bool callableFromAnyThread() const { return false; }
    // How many calls a download for every property makes together (the deployment's
    // [Services] HotelServiceConnections).
    int connections = 8;

    // Fetches the address and reads the reply (readHotelReply).
    HotelReply fetch(const QString& address) { return readHotelReply(GetURLAsString(address)); }
};

// The service over libcurl: a plain GET without extra headers or retries. Redirects are not followed.
// The connection is kept open between calls (a download asks the service thousands of times), so only
// the first call to a host pays for the TCP and TLS set-up; one the server has closed is opened again.
// Calls may run on several threads together, each over a connection of its own; a call on a thread
// whose outside call is given up (CallCancel) ends at once with an error.
class CurlHotelService final : public HotelService {
public:
    explicit CurlHotelService(PeerTrust trust = {});
    ~CurlHotelService() override;
    CurlHotelService(const CurlHotelService&) = delete;
    CurlHotelService& operator=(const CurlHotelService&) = delete;

    QString GetURLAsString(const QString& address) override;
    bool callableFromAnyThread() const override { return true; }

    // A service that does not answer in time ends the call with an error instead of freezing the
    // program for good.
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};

private:
    struct Client;
    class Lent;
    PeerTrust trust_;
    // The clients not in a call now, with their open connections; made as calls need them.
    std::mutex clientsLock_;
    std::vector<std::unique_ptr<Client>> idle_;
};

}  // namespace tavolin
