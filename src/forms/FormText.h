#pragma once

#include <QString>

namespace tavolin::forms {

// The two habits of building a form in code: texts written in the source as UTF-8, and controls named
// as the windows name them (tests and the focus rules find them by these names).
inline QString s(const char* text) {
    return QString::fromUtf8(text);
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

}  // namespace tavolin::forms
