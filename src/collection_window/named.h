#pragma once

#include <QString>

namespace platterix {

// Gives a widget its object name (tests and style sheets find it by it) and returns it.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace platterix
