#pragma once

#include <QRect>
#include <QWidget>

#include <vector>

class QPushButton;

namespace platterix {

// The search's keyboard on the screen (SearchKeyboard(): digits, letters, Backspace, Clear,
// Space, Close): big keys for a finger, usable with a mouse. Each key is named for tests
// "SearchKey(A)", "SearchKey(Space)", "SearchKey(Backspace)", "SearchKey(Clear)",
// "SearchKey(Close)".
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit OnScreenKeyboard(QWidget* parent);

    // The keys at these places (the keyboard's own coordinates, SearchKeyboard()'s order).
    void placeKeys(const std::vector<QRect>& keys, int textPixels);

signals:
    void typed(const QString& text);
    void backspaced();
    void cleared();
    void closed();

private:
    std::vector<QPushButton*> keys_;
};

}  // namespace platterix
