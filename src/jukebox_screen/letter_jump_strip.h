#pragma once

#include "jukebox_screen/search_layout.h"

#include <QRect>
#include <QWidget>

#include <array>

class QPushButton;

namespace platterix {

// The letter jump: a key for each first letter of the Albums' titles (A to Z, and "#" for
// any other first character), over the bottom of the album wall; a letter without Albums is
// dimmed. The keys are named "LetterKey(A)" .. "LetterKey(Z)", "LetterKey(#)".
class LetterJumpStrip : public QWidget {
    Q_OBJECT
public:
    explicit LetterJumpStrip(QWidget* parent);

    // The keys at these places (the strip's own coordinates).
    void placeKeys(const std::array<QRect, kLetterKeys>& keys, int textPixels);
    // Which letters have an Album (by bucket, as SearchIndex::InitialBucketOf counts them).
    void setAvailable(const std::array<bool, kLetterKeys>& available);

signals:
    void letterPicked(int bucket);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::array<QPushButton*, kLetterKeys> keys_{};
};

}  // namespace platterix
