#pragma once

#include <QString>
#include <QToolButton>

namespace tavolin::guestform {

// The small habits of building a guest-log form: texts from UTF-8, controls named as the windows name
// them, and the flat tool buttons (`SB...`) that take no focus, so a click runs no edit's leave rule.
inline QString s(const char* text) {
    return QString::fromUtf8(text);
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

inline QToolButton* flat(const char* name, const char* text) {
    auto* b = named(new QToolButton, name);
    b->setText(QString::fromUtf8(text));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace tavolin::guestform
