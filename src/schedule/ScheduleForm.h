#pragma once

// Small pieces the schedule's windows build their forms from.

#include <QPushButton>
#include <QSize>
#include <QString>

#include "forms/FormText.h"
#include "platform/Services.h"

namespace tavolin::scheduleform {

using tavolin::forms::s;
using tavolin::forms::named;

// A push button that is never the default, at least `minimum` in size.
inline QPushButton* button(const char* name, const char* caption, QSize minimum) {
    auto* b = named(new QPushButton(s(caption)), name);
    b->setAutoDefault(false);
    b->setMinimumSize(minimum);
    return b;
}

inline void message(const char* text) {
    services().dialogs->message(s(text));
}

}  // namespace tavolin::scheduleform
