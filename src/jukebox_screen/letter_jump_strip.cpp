/*
 * Builds one push button per letter bucket; every bucket but the last shows a letter counted from
 * A, and the last shows "#". A click emits letterPicked with that key's bucket. placeKeys later
 * sets each key's geometry and text size, and setAvailable enables or dims keys by bucket.
 */
#include "jukebox_screen/letter_jump_strip.h"

#include "jukebox_screen/search_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace platterix {

LetterJumpStrip::LetterJumpStrip(QWidget* parent) : QWidget(parent) {
    KeepOnScreen(*this);
    setFocusPolicy(Qt::NoFocus);
    for (int bucket = 0; bucket < kLetterKeys; ++bucket) {
        // Bucket 0 gives "A" and bucket 2 gives "C"; only the last bucket gives "#".
        const QString letter = bucket < kLetterKeys - 1 ? QString(QChar(u'A' + bucket)) : QStringLiteral("#");
        auto* key = new QPushButton(letter, this);
        key->setObjectName(QStringLiteral("LetterKey(%1)").arg(letter));
        key->setAccessibleName(QStringLiteral("Albums from %1").arg(letter));
        MakeScreenKey(*key, 12);
        // The bucket is captured by value, so each key emits its own index.
        connect(key, &QPushButton::clicked, this, [this, bucket] { emit letterPicked(bucket); });
        keys_[std::size_t(bucket)] = key;
    }
}

void LetterJumpStrip::placeKeys(const std::array<QRect, kLetterKeys>& keys, int textPixels) {
    // Both arrays have kLetterKeys entries, so keys pair with rectangles index by index.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i]->setGeometry(keys[i]);
        MakeScreenKey(*keys_[i], textPixels);
    }
}

void LetterJumpStrip::setAvailable(const std::array<bool, kLetterKeys>& available) {
    for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i]->setEnabled(available[i]);
}

void LetterJumpStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPanelBack(p, rect());
}

void LetterJumpStrip::mousePressEvent(QMouseEvent* event) {
    event->accept();  // a press between the keys touches no cover under the strip
}

}  // namespace platterix
