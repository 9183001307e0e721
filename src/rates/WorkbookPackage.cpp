/*
 * Reads the parts of a workbook's zip archive within the bounds of WorkbookLimit. Archive opens
 * the file's bytes with QuaZip and refuses archives with too many entries. XmlPart selects one
 * entry and feeds it through a PartStream to a QXmlStreamReader, checking each token for nesting
 * depth, namespaces in scope and document types. PartStream counts the bytes unpacked for the
 * current token, for its part and, through the shared Budget, for the whole reading, and runs
 * every block through TagScanner before the reader sees it. At the first bound passed the stream
 * records why and reports end of data, so the reader fails and next() rethrows the recorded cause.
 */
#include "rates/WorkbookPackage.h"

#include <QLocale>
#include <optional>
#include <quazip/quazipfile.h>

namespace tavolin::package {

namespace Limit = WorkbookLimit;

Damaged tooLarge(const QString& detail) { return Damaged{detail, true}; }

Damaged damagedPart(const QString& name) {
    return Damaged{QStringLiteral("its part \"%1\" is damaged").arg(name)};
}

// A fixed English (United States) locale, so the separator is a comma whatever the user's locale:
// 262144 becomes "262,144".
QString count(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// Integer division rounds down: 33554432 bytes gives "32 MB".
QString megabytes(qint64 bytes) { return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024)); }

void Budget::keep(qsizetype characters) {
    // kept adds up every part read with the same Budget, so the bound holds for their sum; the
    // call that passes it throws with its characters already counted.
    kept += characters;
    if (kept > Limit::KeptCharacters)
        throw tooLarge(
            QStringLiteral("its texts add up to more than %1 characters").arg(count(Limit::KeptCharacters)));
}

// The members are declared in this order, so data_ exists before buffer_ points at it and buffer_
// before zip_ reads from it.
Archive::Archive(const QByteArray& bytes) : data_(bytes), buffer_(&data_), zip_(&buffer_) {
    if (!zip_.open(QuaZip::mdUnzip)) throw Damaged{QStringLiteral("it is not a workbook file")};
    // QuaZip keeps a map of the entries it has passed while looking for a part.
    if (zip_.getEntriesCount() > Limit::Parts)
        throw tooLarge(QStringLiteral("it has more than %1 parts").arg(count(Limit::Parts)));
}

namespace {

// Follows the markup of a part as it is unpacked, to count the attributes of each tag before the XML
// reader gets it: the reader compares every attribute of a tag with every other one, so a tag of a
// few hundred kilobytes takes it half a minute. Parts in UTF-16 (or UTF-32) are followed by their
// ASCII characters.
class TagScanner {
public:
    // False as soon as a tag has more than Limit::TagAttributes attributes.
    bool scan(const char* data, qint64 size) {
        const auto* bytes = reinterpret_cast<const uchar*>(data);
        // The width is decided once, from the part's first bytes. A byte-order mark or "<"
        // followed by a zero byte means little-endian 16-bit units; a reversed mark or a zero
        // followed by "<" or another zero means big-endian. A UTF-32 part is read as 16-bit units
        // whose every other unit is zero, which the states pass over like any other character.
        if (width_ == 0 && size > 0) {
            width_ = 1;
            if (size >= 2) {
                const uchar a = bytes[0];
                const uchar b = bytes[1];
                if ((a == 0xFF && b == 0xFE) || (a == '<' && b == 0)) {
                    width_ = 2;
                } else if ((a == 0xFE && b == 0xFF) || (a == 0 && (b == '<' || b == 0))) {
                    width_ = 2;
                    bigEndian_ = true;
                }
            }
        }
        for (qint64 i = 0; i < size; ++i) {
            char16_t c = bytes[i];
            if (width_ == 2) {
                // A unit split between two blocks waits here, so the next call joins it to its
                // second byte.
                if (pending_ < 0) {
                    pending_ = bytes[i];
                    continue;
                }
                // Little-endian: the second byte is the high one, so bytes 3C 00 give 0x003C, "<".
                c = bigEndian_ ? char16_t(pending_ << 8 | bytes[i]) : char16_t(bytes[i] << 8 | pending_);
                pending_ = -1;
            }
            if (!step(c)) return false;
        }
        return true;
    }

private:
    enum class State {
        Text,
        Open,
        Tag,
        Quoted,
        EndTag,
        Bang,
        BangDash,
        Comment,
        Cdata,
        Instruction,
        Declaration
    };

    // Clears the two remembered characters, so characters read before the construct opened cannot
    // complete its terminator.
    void enter(State state) {
        state_ = state;
        last_[0] = last_[1] = 0;
    }

    bool step(char16_t c) {
        switch (state_) {
            case State::Text:
                if (c == u'<') state_ = State::Open;
                break;
            case State::Open:
                if (c == u'!') {
                    state_ = State::Bang;
                } else if (c == u'?') {
                    enter(State::Instruction);
                } else if (c == u'/') {
                    state_ = State::EndTag;
                } else {
                    // The character after "<" is the element name's first one, so the count of
                    // attributes starts again for each tag.
                    state_ = State::Tag;
                    attributes_ = 0;
                }
                break;
            case State::Tag:
                if (c == u'"' || c == u'\'') {
                    quote_ = c;
                    state_ = State::Quoted;
                } else if (c == u'=') {
                    // Attributes are counted by their "=" outside quotes: <c r="A1" s="3"> counts
                    // 2.
                    if (++attributes_ > Limit::TagAttributes) return false;
                } else if (c == u'>') {
                    state_ = State::Text;
                }
                break;
            case State::Quoted:
                if (c == quote_) state_ = State::Tag;
                break;
            case State::EndTag:
                if (c == u'>') state_ = State::Text;
                break;
            case State::Bang:
                if (c == u'-') {
                    state_ = State::BangDash;
                } else if (c == u'[') {
                    enter(State::Cdata);
                } else {
                    state_ = State::Declaration;
                    quote_ = 0;
                    brackets_ = 0;
                    // The character is handled again in the Declaration state, so a quote or
                    // bracket right after "<!" is already counted.
                    return step(c);
                }
                break;
            case State::BangDash:
                // "<!-" followed by anything but a second "-" is followed as a declaration.
                enter(c == u'-' ? State::Comment : State::Declaration);
                quote_ = 0;
                brackets_ = 0;
                break;
            case State::Comment:
                if (c == u'>' && last_[0] == u'-' && last_[1] == u'-') state_ = State::Text;
                break;
            case State::Cdata:
                if (c == u'>' && last_[0] == u']' && last_[1] == u']') state_ = State::Text;
                break;
            case State::Instruction:
                if (c == u'>' && last_[1] == u'?') state_ = State::Text;
                break;
            case State::Declaration:
                // A document type, with its internal subset in brackets (refused once it has been read).
                if (quote_ != 0) {
                    if (c == quote_) quote_ = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote_ = c;
                } else if (c == u'[') {
                    ++brackets_;
                } else if (c == u']') {
                    --brackets_;
                } else if (c == u'>' && brackets_ <= 0) {
                    state_ = State::Text;
                }
                break;
        }
        last_[0] = last_[1];
        last_[1] = c;
        return true;
    }

    int width_ = 0;  // 0 until the first bytes tell: 1 for bytes, 2 for 16-bit units
    bool bigEndian_ = false;
    int pending_ = -1;  // the first byte of a unit split between two blocks
    State state_ = State::Text;
    char16_t quote_ = 0;
    char16_t last_[2] = {0, 0};  // the two characters before, to find "-->", "]]>" and "?>"
    int attributes_ = 0;
    int brackets_ = 0;
};

}  // namespace

// A part as it is unpacked, handed to the XML reader a block at a time. At a bound it ends the part
// early, so the reader stops on a premature end, and keeps which bound it was.
class PartStream : public QIODevice {
public:
    PartStream(QuaZip& zip, const QString& name, Budget& budget)
        : file_(&zip), name_(name), budget_(budget) {}

    bool openPart() {
        // Both the zip entry and this device are opened; without buffering, each read of the XML
        // reader reaches readData and is counted when it happens.
        return file_.open(QIODevice::ReadOnly) && open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Sequential: the reader neither seeks nor asks for a size, and takes the part only as it is
    // unpacked.
    bool isSequential() const override { return true; }
    // The reader starts on its next piece (a tag, a text, a run of blanks) here.
    void startPiece() { pieceStart_ = unpacked_; }
    const std::optional<Damaged>& stopped() const { return stop_; }

    // After the reader's end of the document: reads what it left (nothing but what a bound stopped)
    // and checks the part's checksum.
    void finish() {
        // The rest of the entry is drained so its checksum can be checked when it closes; a bound
        // passed while draining is thrown before that.
        char chunk[8192];
        while (read(chunk, sizeof chunk) > 0) {
        }
        if (stop_) throw *stop_;
        file_.close();
        // QuaZip reports a checksum mismatch, or any other failure of the entry, when it is
        // closed.
        if (file_.getZipError() != UNZ_OK) throw damagedPart(name_);
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        // Once stopped, every further read ends the data again.
        if (stop_) return -1;
        // Checked before reading, so a single piece can run past the bound by up to one block
        // before the next call halts it.
        if (unpacked_ - pieceStart_ > Limit::PieceBytes)
            return halt(tooLarge(
                QStringLiteral("its part \"%1\" holds a single text, tag or run of blanks larger than %2 KB")
                    .arg(name_, QString::number(Limit::PieceBytes / 1024))));
        const qint64 n = file_.read(data, max);
        if (n < 0) return halt(damagedPart(name_));
        unpacked_ += n;
        budget_.unpacked += n;
        if (unpacked_ > Limit::PartBytes)
            return halt(tooLarge(QStringLiteral("its part \"%1\" unpacks to more than %2")
                                     .arg(name_, megabytes(Limit::PartBytes))));
        if (budget_.unpacked > budget_.unpackLimit)
            return halt(tooLarge(QStringLiteral("its parts unpack to more than %1 together")
                                     .arg(megabytes(budget_.unpackLimit))));
        // The scanner sees exactly the n bytes just unpacked, before the reader gets them.
        if (!scanner_.scan(data, n))
            return halt(tooLarge(QStringLiteral("its part \"%1\" has a tag with more than %2 attributes")
                                     .arg(name_, count(Limit::TagAttributes))));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // The reason is kept and -1 returned, so the reader stops on a premature end and next() throws
    // the reason instead of the XML error.
    qint64 halt(Damaged why) {
        stop_ = std::move(why);
        return -1;
    }

    QuaZipFile file_;
    QString name_;
    Budget& budget_;
    TagScanner scanner_;
    qint64 unpacked_ = 0;
    qint64 pieceStart_ = 0;
    std::optional<Damaged> stop_;
};

XmlPart::XmlPart(Archive& archive, const QString& name, Budget& budget)
    : name_(name), budget_(budget), stream_(std::make_unique<PartStream>(archive.zip(), name, budget)) {
    // The lookup ignores case and moves the archive's current entry, which is why only one part is
    // read at a time; a part that is absent leaves found_ false and no device set.
    if (name.isEmpty() || !archive.zip().setCurrentFile(name, QuaZip::csInsensitive)) return;
    if (!stream_->openPart()) throw damagedPart(name);
    found_ = true;
    xml_.setDevice(stream_.get());
}

XmlPart::~XmlPart() = default;

QXmlStreamReader::TokenType XmlPart::next() {
    // The piece counter starts afresh for each token, so PieceBytes bounds what one token may pull
    // in.
    stream_->startPiece();
    const auto token = xml_.readNext();
    switch (token) {
        case QXmlStreamReader::Invalid:
            // A bound that stopped the stream takes precedence over the XML error it caused.
            if (stream_->stopped()) throw *stream_->stopped();
            throw Damaged{QStringLiteral("its part \"%1\" is not valid XML (line %2: %3)")
                              .arg(name_, QString::number(xml_.lineNumber()), xml_.errorString())};
        case QXmlStreamReader::StartElement:
            // declared_ holds one entry per open element, so its size is the depth: at a depth of
            // 32 the next start element throws.
            if (declared_.size() >= Limit::Depth)
                throw tooLarge(QStringLiteral("its part \"%1\" nests elements more than %2 deep")
                                   .arg(name_, count(Limit::Depth)));
            // namespaces_ is the sum of the declarations of the open elements: a parent declaring
            // 3 and a child declaring 2 make 5, back to 3 at the child's end.
            declared_.append(int(xml_.namespaceDeclarations().size()));
            namespaces_ += declared_.last();
            if (namespaces_ > Limit::Namespaces)
                throw tooLarge(QStringLiteral("its part \"%1\" declares more than %2 namespaces at once")
                                   .arg(name_, count(Limit::Namespaces)));
            break;
        case QXmlStreamReader::EndElement:
            if (!declared_.isEmpty()) {
                namespaces_ -= declared_.back();
                declared_.removeLast();
            }
            break;
        case QXmlStreamReader::DTD:
            // Package parts never declare one; its entities could make a text of any size.
            throw Damaged{QStringLiteral("its part \"%1\" declares a document type").arg(name_)};
        default:
            break;
    }
    return token;
}

// Called on a start element: depth counts from 1, so the loop ends at its matching end element,
// and nested texts are joined in document order.
QString XmlPart::elementText(qsizetype maxLength) {
    QString text;
    for (int depth = 1; depth > 0 && !atEnd();) {
        switch (next()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                // Checked before appending, so the result never passes maxLength.
                if (text.size() + xml_.text().size() > maxLength) throw textTooLong();
                text += xml_.text();
                break;
            default:
                break;
        }
    }
    return text;
}

void XmlPart::skipElement() {
    // The same walk as elementText, without keeping anything.
    for (int depth = 1; depth > 0 && !atEnd();) {
        const auto token = next();
        if (token == QXmlStreamReader::StartElement) ++depth;
        if (token == QXmlStreamReader::EndElement) --depth;
    }
}

QString XmlPart::keepText(const QString& text) {
    // The length is checked first, so a text refused for its length is never counted as kept.
    if (text.size() > Limit::TextLength) throw textTooLong();
    budget_.keep(text.size());
    return text;
}

QString XmlPart::keepName(QStringView name, const char* what) {
    if (name.size() > Limit::NameLength)
        throw tooLarge(QStringLiteral("its part \"%1\" holds %2 longer than %3 characters")
                           .arg(name_, QLatin1String(what), count(Limit::NameLength)));
    // Names count against the same Budget as cell texts.
    budget_.keep(name.size());
    return name.toString();
}

void XmlPart::finish() { stream_->finish(); }

Damaged XmlPart::textTooLong() const {
    // Shared by elementText and keepText, so both report an over-long text the same way.
    return tooLarge(QStringLiteral("its part \"%1\" holds a text longer than a cell can hold (%2 characters)")
                        .arg(name_, count(Limit::TextLength)));
}

}  // namespace tavolin::package
