#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <memory>
#include <quazip/quazip.h>

#include "rates/Workbook.h"

// The package of a workbook (a zip archive of XML parts) as the spreadsheet reader reads it: each part
// as it is unpacked, within WorkbookLimit (rates/Workbook.h), so that a hostile file is refused before
// it can fill the memory.
namespace tavolin::package {

// Thrown while reading; the reader turns it into the user's text naming the workbook ("could not be
// read: <detail>." or, past a bound, "is too large to read: <detail>.").
struct Damaged {
    QString detail;
    bool tooLarge = false;
};

Damaged tooLarge(const QString& detail);
Damaged damagedPart(const QString& name);
// A count as the texts show it: "262,144".
QString count(qint64 n);
// "32 MB".
QString megabytes(qint64 bytes);

// What one reading (opening a workbook, or reading one of its worksheets) has unpacked and kept.
struct Budget {
    qint64 unpackLimit = WorkbookLimit::OpenBytes;
    qint64 unpacked = 0;
    qint64 kept = 0;

    // Counts characters kept from the parts; throws past WorkbookLimit::KeptCharacters.
    void keep(qsizetype characters);
};

// The zip archive of a workbook file.
class Archive {
public:
    explicit Archive(const QByteArray& bytes);
    QuaZip& zip() { return zip_; }

private:
    QByteArray data_;
    QBuffer buffer_;
    QuaZip zip_;
};

class PartStream;

// One XML part of the package read as it is unpacked, within the bounds: every token is taken through
// next(), which throws what stopped the reading. Only one part of an archive is read at a time.
class XmlPart {
public:
    // found() is false when the package has no such part.
    XmlPart(Archive& archive, const QString& name, Budget& budget);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    bool found() const { return found_; }
    const QString& name() const { return name_; }
    // For the current token's name and attributes; tokens are read with next().
    QXmlStreamReader& xml() { return xml_; }
    bool atEnd() const { return xml_.atEnd(); }

    QXmlStreamReader::TokenType next();
    // The text of the current element and of the elements inside it, up to `maxLength` characters.
    QString elementText(qsizetype maxLength);
    // Reads past the end of the current element.
    void skipElement();
    // A text of a cell, counted as kept; at most WorkbookLimit::TextLength characters.
    QString keepText(const QString& text);
    // A name (`what`: "a name", "a number format"), counted as kept; at most WorkbookLimit::NameLength.
    QString keepName(QStringView name, const char* what);
    // After the end of the document: throws for a bound passed after it, or a damaged part.
    void finish();

private:
    Damaged textTooLong() const;

    QString name_;
    Budget& budget_;
    std::unique_ptr<PartStream> stream_;
    QXmlStreamReader xml_;
    bool found_ = false;
    // The namespaces declared by each element the reader is in.
    QVarLengthArray<int, WorkbookLimit::Depth> declared_;
    int namespaces_ = 0;
};

}  // namespace tavolin::package
