#include "net/HotelReply.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <cmath>
#include <iterator>
#include <utility>

namespace tavolin {

namespace {

// The service's replies are a few levels deep: a reply nested far deeper is no reply of the service.
constexpr int MaxDepth = 100;

QString notReadable(const QString& why) {
    return QStringLiteral("The hotel service's reply could not be read: %1").arg(why);
}

// The start of a reply, on one line, to show with an error.
QString excerpt(const QString& text) {
    constexpr int Length = 80;
    const QString line = text.simplified();
    return line.size() <= Length ? line : line.left(Length) + QStringLiteral("...");
}

// A reply read in one pass: its elements in document order, each with its children, its attributes
// in the order the reply wrote them, and its text (the text of everything inside it, as one string).
class Elements {
public:
    struct Element {
        QString name;  // without a namespace prefix
        QXmlStreamAttributes attributes;
        QList<int> children;
        qsizetype textFrom = 0;  // its text: text_ from textFrom to textTo
        qsizetype textTo = 0;
    };

    explicit Elements(const QString& text) {
        QXmlStreamReader reader(text);
        reader.setNamespaceProcessing(false);
        QList<int> open;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (open.size() >= MaxDepth) {
                    throw HotelServiceError(notReadable(
                        QStringLiteral("its elements are nested more than %1 levels deep.").arg(MaxDepth)));
                }
                const QStringView qualified = reader.qualifiedName();
                Element e;
                e.name = qualified.mid(qualified.lastIndexOf(u':') + 1).toString();
                e.attributes = reader.attributes();
                e.textFrom = text_.size();
                const int index = int(elements_.size());
                if (!open.isEmpty()) elements_[open.last()].children.append(index);
                elements_.append(std::move(e));
                open.append(index);
            } else if (token == QXmlStreamReader::EndElement) {
                if (!open.isEmpty()) elements_[open.takeLast()].textTo = text_.size();
            } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
                // Text of white space alone between elements is layout, not content.
                text_ += reader.text();
            }
        }
        if (reader.hasError()) {
            throw HotelServiceError(QStringLiteral("The hotel service's reply is not XML: %1 (line %2, column %3). "
                                                   "The reply began: %4")
                                        .arg(reader.errorString())
                                        .arg(reader.lineNumber())
                                        .arg(reader.columnNumber())
                                        .arg(excerpt(text)));
        }
        if (elements_.isEmpty()) {
            throw HotelServiceError(
                QStringLiteral("The hotel service's reply is not XML: no element. The reply began: %1").arg(excerpt(text)));
        }
    }

    int count() const { return int(elements_.size()); }
    const Element& at(int e) const { return elements_[e]; }
    // Child element n (from 0) of an element; -1 when there are fewer, or for element -1.
    int child(int parent, int n) const {
        if (parent < 0) return -1;
        const QList<int>& c = elements_[parent].children;
        return n < c.size() ? c[n] : -1;
    }
    // The element's text, trimmed; empty for element -1.
    QString text(int e) const {
        if (e < 0) return {};
        return QStringView(text_).mid(elements_[e].textFrom, elements_[e].textTo - elements_[e].textFrom).trimmed().toString();
    }
    // Attribute n (from 0) of an element, in the order the reply wrote it; empty when there is none.
    QString attribute(int e, int n) const {
        if (e < 0) return {};
        const QXmlStreamAttributes& a = elements_[e].attributes;
        return n < a.size() ? a[n].value().toString() : QString();
    }

private:
    QList<Element> elements_;
    QString text_;
};

RoomOffer readOffer(const Elements& reply, int offer, int number) {
    const int rateInfo = reply.child(reply.child(offer, 11), 0);
    RoomOffer o;
    o.rateText = reply.attribute(reply.child(rateInfo, 1), 1).trimmed();
    o.roomType = reply.text(reply.child(offer, 2));
    o.inventory = reply.text(reply.child(rateInfo, 6));
    o.ratePolicy = reply.text(reply.child(rateInfo, 2));
    if (o.rateText.isEmpty()) throw HotelServiceError(notReadable(QStringLiteral("offer %1 has no rate.").arg(number)));
    bool ok = false;
    o.rate = QLocale::c().toDouble(o.rateText, &ok);
    if (!ok || !std::isfinite(o.rate)) {
        throw HotelServiceError(
            notReadable(QStringLiteral("the rate \"%1\" of offer %2 is not a number.").arg(o.rateText).arg(number)));
    }
    return o;
}

}  // namespace

HotelReply readHotelReply(const QString& text) {
    if (text.trimmed().isEmpty()) throw HotelServiceError(QStringLiteral("The hotel service sent an empty reply."));
    const Elements elements(text);
    constexpr int Root = 0;

    HotelReply reply;
    for (int c : elements.at(Root).children) reply.children.append(elements.at(c).name);

    const int first = elements.child(Root, 0);
    if (elements.text(elements.child(first, 0)) == QStringLiteral("-1")) {
        reply.isError = true;
        reply.errorCategory = elements.text(elements.child(first, 2));
        reply.errorMessage = elements.text(elements.child(first, 5));
    }

    const std::pair<QString, QString*> named[] = {
        {QStringLiteral("hotelId"), &reply.hotelId},
        {QStringLiteral("name"), &reply.name},
        {QStringLiteral("hotelAddress"), &reply.hotelAddress},
        {QStringLiteral("hotelCity"), &reply.hotelCity},
        {QStringLiteral("hotelStateProvince"), &reply.hotelStateProvince},
        {QStringLiteral("hotelCountry"), &reply.hotelCountry},
        {QStringLiteral("tripAdvisorRating"), &reply.tripAdvisorRating},
        {QStringLiteral("tripAdvisorReviewCount"), &reply.tripAdvisorReviewCount},
        {QStringLiteral("checkInInstructions"), &reply.checkInInstructions},
    };
    bool found[std::size(named)] = {};
    for (int e = 0; e < elements.count(); ++e) {
        const QString& n = elements.at(e).name;
        for (std::size_t i = 0; i < std::size(named); ++i) {
            if (!found[i] && n == named[i].first) {
                found[i] = true;
                *named[i].second = elements.text(e);
            }
        }
    }

    int number = 0;
    for (int c : elements.at(Root).children) {
        if (elements.at(c).name == QStringLiteral("HotelRoomResponse")) reply.offers.append(readOffer(elements, c, ++number));
    }
    return reply;
}

}  // namespace tavolin
