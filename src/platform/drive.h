#pragma once

#include <QChar>
#include <QString>

#include <utility>

namespace platterix {

// A drive of the jukebox's world: a letter and the native folder that is its root.
struct Drive {
    Drive() = default;
    Drive(QChar letter, QString root, QString label = {}, bool offline = false)
        : letter(letter), root(std::move(root)), label(std::move(label)), offline(offline) {}

    QChar letter;  // always lower case, 'a' to 'z'
    QString root;  // native absolute folder, cleaned, without a trailing '/' (except "/")
    QString label;  // what the drive list shows in brackets; empty: the root folder's name
    // A remembered volume that is not mounted: the letter stays taken and the drive is not
    // ready; nothing is looked up under `root` (where it was mounted last).
    bool offline = false;
};

}  // namespace platterix
