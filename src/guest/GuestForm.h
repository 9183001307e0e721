#pragma once

#include <QString>
#include <QToolButton>

#include "forms/FormText.h"

namespace tavolin::guestform {

// The small habits of building a guest-log form: texts from UTF-8, controls named as the windows name
// them, and the flat tool buttons (`SB...`) that take no focus, so a click runs no edit's leave rule.
using tavolin::forms::s;
using tavolin::forms::named;

inline QToolButton* flat(const char* name, const char* text) {
    auto* b = named(new QToolButton, name);
    b->setText(QString::fromUtf8(text));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace tavolin::guestform
