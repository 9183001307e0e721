/*
 * Runs the Python hotel service script from the source tree as a child process on a local HTTPS
 * port, and builds the request URL prefixes and XML reply bodies the tests use. start launches the
 * script with port 0, waits for its first output line and reads the chosen port from that line.
 * availabilityPrefix and informationPrefix build URLs on that port, so they only mean something
 * after start has succeeded. ScriptedHotelService instead answers from a queue of scripted
 * replies, and availabilityReply, informationReply, errorReply and notFoundReply build the XML
 * those replies carry.
 */
#include "HotelServiceStandIn.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tavolin::test {

namespace {

// The stand-in lives in the source tree's tools folder.
QString scriptPath() {
    return QStringLiteral(TAVOLIN_SOURCE_DIR "/tools/hotel-service/hotel_service.py");
}

// Uses /usr/bin/python3 when it exists; otherwise python3 is left to the PATH lookup.
QString python() {
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(system) ? system : QStringLiteral("python3");
}

// Each setup failure throws, so a constructor that cannot start the process never returns an
// object.
[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Builds the URL up to and including the opening tag of the XML request; %3C, %3E and %0A are the
// URL-encoded <, > and a newline.
QString prefix(int port, const QString& request, const QString& element) {
    return QStringLiteral("https://127.0.0.1:") + QString::number(port) + QStringLiteral("/ean-services/rs/hotel/v3/") +
           request +
           QStringLiteral("?cid=55505&minorRev=28&apiKey=kq7mzt2wpa9vhx3nd5rbeu8c&locale=en_US&currencyCode=USD"
                          "&xml=%3C") +
           element + QStringLiteral("%3E%0A");
}

// The text is HTML-escaped so values holding < or & stay well-formed XML; the name is inserted as
// given.
QString element(const QString& name, const QString& text) {
    return QStringLiteral("<%1>%2</%1>").arg(name, text.toHtmlEscaped());
}

const QString Namespace = QStringLiteral("xmlns:ns2=\"http://v3.hotel.wsapi.ean.com/\"");

}  // namespace

// Runs without a hotels file; the folder is left empty.
HotelServiceStandIn::HotelServiceStandIn() : folder_(), process_(std::make_unique<QProcess>()) { start({}); }

// Writes the JSON into a fresh temporary folder that lives as long as this object, then starts the
// script on that file with testAuthority's certificate and the delay.
HotelServiceStandIn::HotelServiceStandIn(const QString& hotelsJson, int answerDelayMs)
    : folder_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavolin-hotels-XXXXXX"))),
      process_(std::make_unique<QProcess>()) {
    const QString file = folder_->filePath(QStringLiteral("hotels.json"));
    QFile f(file);
    // A failed open or write throws before any process is started.
    if (!f.open(QIODevice::WriteOnly) || f.write(hotelsJson.toUtf8()) < 0) fail(QStringLiteral("Cannot write ") + file);
    f.close();
    start(file, testAuthority(), answerDelayMs);
}

HotelServiceStandIn::HotelServiceStandIn(const Authority& certificate) : folder_(), process_(std::make_unique<QProcess>()) {
    start({}, certificate);
}

void HotelServiceStandIn::start(const QString& hotelsFile, const Authority& certificate, int answerDelayMs) {
    // Port 0 lets the script choose a free port, which is read back below; --stop-on-eof is what
    // lets stop end it by closing its input.
    QStringList args{scriptPath(),         QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--stop-on-eof"), QStringLiteral("--cert"), certificate.certFile(),
                     QStringLiteral("--key"), certificate.keyFile()};
    // An empty file name and a delay of zero or less leave those options out.
    if (!hotelsFile.isEmpty()) args << QStringLiteral("--hotels") << hotelsFile;
    if (answerDelayMs > 0) args << QStringLiteral("--delay-ms") << QString::number(answerDelayMs);
    process_->start(python(), args);
    if (!process_->waitForStarted(10000))
        fail(QStringLiteral("The hotel-service stand-in did not start: ") + process_->errorString());
    // Reads output until a whole line has arrived, within 15 seconds in all; each wait gets only
    // the time that remains.
    const QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!out.contains('\n')) {
        if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime())))
            fail(QStringLiteral("The hotel-service stand-in did not get ready: ") +
                 QString::fromLocal8Bit(process_->readAllStandardError()));
        out += process_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    const QByteArray ready = "listening on 127.0.0.1:";
    if (!line.startsWith(ready))
        fail(QStringLiteral("Unexpected hotel-service stand-in output: ") + QString::fromLatin1(line));
    port_ = line.mid(ready.size()).toInt();
}

HotelServiceStandIn::~HotelServiceStandIn() { stop(); }

void HotelServiceStandIn::stop() {
    // Does nothing once the process has ended, so the destructor after an explicit stop does no
    // more.
    if (process_->state() == QProcess::NotRunning) return;
    // Closing its input ends the stand-in; a signal and then a kill are the fallbacks.
    process_->closeWriteChannel();
    if (process_->waitForFinished(5000)) return;
    process_->terminate();
    if (process_->waitForFinished(3000)) return;
    process_->kill();
    process_->waitForFinished(3000);
}

QString HotelServiceStandIn::availabilityPrefix() const {
    return prefix(port_, QStringLiteral("avail"), QStringLiteral("HotelRoomAvailabilityRequest"));
}

QString HotelServiceStandIn::informationPrefix() const {
    return prefix(port_, QStringLiteral("info"), QStringLiteral("HotelInformationRequest"));
}

// Records every address, then pops the next scripted reply; an empty queue fails the test and
// throws, and a reply marked as a failure is thrown as a HotelServiceError instead of returned.
QString ScriptedHotelService::GetURLAsString(const QString& address) {
    requested << address;
    if (replies_.empty()) {
        ADD_FAILURE() << "unexpected hotel-service request: " << address.toStdString();
        throw HotelServiceError(QStringLiteral("No reply scripted."));
    }
    const Scripted next = replies_.front();
    replies_.pop_front();
    if (next.failure) throw HotelServiceError(next.text);
    return next.text;
}

// The hotel fields come first, then one HotelRoomResponse per offer, so with no offers the reply
// holds hotel data and no rooms; only room type, rate, policy and inventory vary from offer to
// offer.
QString availabilityReply(const QList<ScriptedOffer>& offers, const ScriptedHotel& hotel) {
    QString body = element(QStringLiteral("hotelId"), hotel.hotelId) +
                   element(QStringLiteral("hotelName"), hotel.name) +
                   element(QStringLiteral("hotelAddress"), hotel.address) +
                   element(QStringLiteral("hotelCity"), hotel.city) +
                   element(QStringLiteral("hotelStateProvince"), hotel.stateProvince) +
                   element(QStringLiteral("hotelCountry"), hotel.country) +
                   element(QStringLiteral("checkInInstructions"), hotel.checkInInstructions) +
                   element(QStringLiteral("tripAdvisorRating"), hotel.tripAdvisorRating) +
                   element(QStringLiteral("tripAdvisorReviewCount"), hotel.tripAdvisorReviewCount);
    for (const ScriptedOffer& o : offers) {
        // Room type: child 2; rate: child 11 / 0 / 1, attribute 1; policy: child 11 / 0 / 2;
        // inventory: child 11 / 0 / 6.
        body += QStringLiteral("<HotelRoomResponse><rateCode>1</rateCode><roomTypeCode>1</roomTypeCode>") +
                element(QStringLiteral("rateDescription"), o.roomType) +
                QStringLiteral("<roomTypeDescription/><supplierType>E</supplierType><propertyId>1</propertyId>"
                               "<BedTypes/><smokingPreferences>NS</smokingPreferences>"
                               "<rateOccupancyPerRoom>2</rateOccupancyPerRoom><quotedOccupancy>2</quotedOccupancy>"
                               "<minGuestAge>0</minGuestAge><RateInfos><RateInfo><RoomGroup/>") +
                QStringLiteral("<ChargeableRateInfo averageBaseRate=\"999.99\" averageRate=\"%1\" currencyCode=\"USD\" "
                               "total=\"999.99\"/>")
                    .arg(o.rate.toHtmlEscaped()) +
                element(QStringLiteral("cancellationPolicy"), o.ratePolicy) +
                QStringLiteral("<CancelPolicyInfoList/><nonRefundable>false</nonRefundable>"
                               "<rateType>MerchantStandard</rateType>") +
                element(QStringLiteral("currentAllotment"), o.inventory) +
                QStringLiteral("</RateInfo></RateInfos></HotelRoomResponse>");
    }
    // Namespace goes on the root element so that the ns2 prefix resolves.
    return QStringLiteral("<ns2:HotelRoomAvailabilityResponse %1>%2</ns2:HotelRoomAvailabilityResponse>")
        .arg(Namespace, body);
}

// Wraps the hotel's ID, name and the two rating fields in a HotelSummary under the same namespace.
QString informationReply(const ScriptedHotel& hotel) {
    return QStringLiteral("<ns2:HotelInformationResponse %1><HotelSummary>%2</HotelSummary>"
                          "</ns2:HotelInformationResponse>")
        .arg(Namespace, element(QStringLiteral("hotelId"), hotel.hotelId) +
                            element(QStringLiteral("name"), hotel.name) +
                            element(QStringLiteral("tripAdvisorRating"), hotel.tripAdvisorRating) +
                            element(QStringLiteral("tripAdvisorReviewCount"), hotel.tripAdvisorReviewCount));
}

QString errorReply(const QString& category, const QString& message) {
    // The error texts are children 2 and 5 of the first child.
    return QStringLiteral("<ns2:HotelRoomAvailabilityResponse %1><EanWsError><itineraryId>-1</itineraryId>"
                          "<handling>RECOVERABLE</handling>%2<exceptionConditionId>-1</exceptionConditionId>"
                          "<presentationMessage/>%3</EanWsError></ns2:HotelRoomAvailabilityResponse>")
        .arg(Namespace, element(QStringLiteral("category"), category),
             element(QStringLiteral("verboseMessage"), message));
}

// An empty availability response, holding neither hotel nor error elements.
QString notFoundReply() { return QStringLiteral("<ns2:HotelRoomAvailabilityResponse %1/>").arg(Namespace); }

}  // namespace tavolin::test
