/*
 * googletest PrintTo overloads for QString and QVariant, put in Qt's namespace so lookup finds
 * them; values print quoted.
 */
#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* os) {
    *os << '"' << value.toString().toStdString() << '"';
}
QT_END_NAMESPACE
