/*
 * Creates one button per SearchKeyboard() entry, in that order, with the label and name that
 * textOf gives. Each click maps the key's kind to one of four signals. Character and Space keys
 * emit typed, while Backspace, Clear and Close emit their own signals. Because keys_ keeps
 * SearchKeyboard()'s order, placeKeys can pair buttons with rectangles by index.
 */
#include "jukebox_screen/on_screen_keyboard.h"

#include "jukebox_screen/search_layout.h"
#include "jukebox_screen/search_look.h"

#include <QPushButton>

namespace platterix {

namespace {

struct KeyText {
    QString label;
    QString name;  // of the key's object and for screen readers
};

// Close breaks out of the switch to the shared return. A value outside the enumerators reaches
// that return too and is labelled "Close".
KeyText textOf(const SearchKeyboardKey& key) {
    switch (key.kind) {
        case SearchKeyKind::Character: {
            const QString letter(QChar(key.character));
            return {letter, letter};
        }
        case SearchKeyKind::Space:
            return {QStringLiteral("Space"), QStringLiteral("Space")};
        case SearchKeyKind::Backspace:
            // Backspace shows a symbol as its label, but its object and accessible name stay
            // "Backspace".
            return {QStringLiteral("\u2190"), QStringLiteral("Backspace")};
        case SearchKeyKind::Clear:
            return {QStringLiteral("Clear"), QStringLiteral("Clear")};
        case SearchKeyKind::Close:
            break;
    }
    return {QStringLiteral("Close"), QStringLiteral("Close")};
}

}  // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget* parent) : QWidget(parent) {
    KeepOnScreen(*this);
    for (const SearchKeyboardKey& key : SearchKeyboard()) {
        const KeyText text = textOf(key);
        auto* button = new QPushButton(text.label, this);
        button->setObjectName(QStringLiteral("SearchKey(%1)").arg(text.name));
        button->setAccessibleName(text.name);
        MakeScreenKey(*button, 12);
        // The key is captured by value. A character key emits its character lowered, so a key "A"
        // types "a".
        connect(button, &QPushButton::clicked, this, [this, key] {
            switch (key.kind) {
                case SearchKeyKind::Character:
                    emit typed(QString(QChar(key.character)).toLower());
                    break;
                case SearchKeyKind::Space:
                    emit typed(QStringLiteral(" "));
                    break;
                case SearchKeyKind::Backspace:
                    emit backspaced();
                    break;
                case SearchKeyKind::Clear:
                    emit cleared();
                    break;
                case SearchKeyKind::Close:
                    emit closed();
                    break;
            }
        });
        keys_.push_back(button);
    }
}

void OnScreenKeyboard::placeKeys(const std::vector<QRect>& keys, int textPixels) {
    // The loop stops at the shorter list. Extra rectangles are ignored, and keys without a
    // rectangle keep their earlier geometry.
    for (std::size_t i = 0; i < keys_.size() && i < keys.size(); ++i) {
        keys_[i]->setGeometry(keys[i]);
        MakeScreenKey(*keys_[i], textPixels);
    }
}

}  // namespace platterix
