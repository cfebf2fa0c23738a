/*
 * Puts the search panel together from three children, the query field, the hit list and the
 * on-screen keyboard, and passes on both the on-screen keyboard's signals and a hardware
 * keyboard's keys as the panel's own signals. The panel only reports what was asked; whoever
 * listens changes the session and sends the result back through setQuery and setRows. Every
 * child's geometry comes from LayOutSearchPanel at the panel's current size, and nothing here
 * calls layOut on a resize.
 */
#include "jukebox_screen/search_panel.h"

#include "jukebox_screen/on_screen_keyboard.h"
#include "jukebox_screen/search_hit_list.h"
#include "jukebox_screen/search_layout.h"
#include "jukebox_screen/search_look.h"

#include <QKeyEvent>
#include <QPainter>

namespace platterix {

SearchQueryField::SearchQueryField(QWidget* parent) : QWidget(parent) {
    KeepOnScreen(*this);
    // The field takes no focus, so hardware keys keep going to the panel's keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
}

void SearchQueryField::setQuery(const QString& query) {
    query_ = query;
    update();
}

void SearchQueryField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(search_look::kBorder, 2));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    QFont font = p.font();
    // Text is half the field's height, at least 10 pixels.
    font.setPixelSize(std::max(10, height() / 2));
    p.setFont(font);
    const int pad = std::max(4, height() / 4);
    const QRect text = rect().adjusted(pad, 0, -pad, 0);
    const QFontMetrics metrics(font);
    if (query_.isEmpty()) {
        p.setPen(search_look::kDim);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(QStringLiteral("Type a song, an artist or an album"),
                                      Qt::ElideRight, text.width()));
        return;
    }
    // The end of a long query stays in sight: that is where the typing goes on.
    const QString shown = metrics.elidedText(query_, Qt::ElideLeft, text.width() - pad);
    p.setPen(search_look::kYellow);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The caret is 2 pixels past the end of the shown text, half the field's height tall, and at
    // least 2 pixels wide.
    const int caret = text.left() + metrics.horizontalAdvance(shown) + 2;
    p.fillRect(QRect(caret, height() / 4, std::max(2, height() / 20), height() / 2), search_look::kYellow);
}

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent) {
    KeepOnScreen(*this);
    // A click on the panel's own background gives it the focus, so a hardware keyboard's keys
    // arrive here.
    setFocusPolicy(Qt::ClickFocus);
    field_ = new SearchQueryField(this);
    field_->setObjectName(QStringLiteral("SearchQueryField"));
    field_->setAccessibleName(QStringLiteral("Search"));
    hits_ = new SearchHitList(this);
    hits_->setObjectName(QStringLiteral("SearchHits"));
    hits_->setAccessibleName(QStringLiteral("Found songs and albums"));
    keyboard_ = new OnScreenKeyboard(this);
    keyboard_->setObjectName(QStringLiteral("SearchKeyboard"));
    // On-screen and hardware typing end in the same signals, so listeners cannot tell them apart.
    connect(keyboard_, &OnScreenKeyboard::typed, this, &SearchPanel::typed);
    connect(keyboard_, &OnScreenKeyboard::backspaced, this, &SearchPanel::backspaced);
    connect(keyboard_, &OnScreenKeyboard::cleared, this, &SearchPanel::cleared);
    connect(keyboard_, &OnScreenKeyboard::closed, this, &SearchPanel::closeRequested);
}

void SearchPanel::layOut(int touch) {
    const SearchPanelLayout layout = LayOutSearchPanel(float(width()), float(height()), float(touch));
    field_->setGeometry(PixelRect(layout.field));
    // The eight hit rows become one widget, spanning from the first row to the last.
    const QRect hits = PixelRect(layout.hits.front()).united(PixelRect(layout.hits.back()));
    hits_->setGeometry(hits);
    QRect keys;
    for (const LayoutRect& key : layout.keys) keys |= PixelRect(key);
    keyboard_->setGeometry(keys);
    std::vector<QRect> places;
    // The keyboard widget covers the union of all keys, so each key's place is moved into its
    // coordinates. The font is two fifths of a key's height, at least 10 pixels; a key 58 high
    // gets 23.
    for (const LayoutRect& key : layout.keys) places.push_back(PixelRect(key).translated(-keys.topLeft()));
    keyboard_->placeKeys(places, std::max(10, places.empty() ? 0 : places.front().height() * 2 / 5));
}

void SearchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPanelBack(p, rect());
}

void SearchPanel::keyPressEvent(QKeyEvent* event) {
    event->accept();  // whatever is typed here stays here
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Back:
            emit closeRequested();
            return;
        case Qt::Key_Backspace:
            emit backspaced();
            return;
        case Qt::Key_Up:
            emit highlightMoved(-1);
            return;
        case Qt::Key_Down:
            emit highlightMoved(1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit highlightPicked();
            return;
        default:
            break;
    }
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift does not count as a chord, so capital letters get through. A Ctrl, Alt or Meta
    // combination, or a key with no text, emits nothing.
    if (!(event->modifiers() & chords) && !event->text().isEmpty()) emit typed(event->text());
}

void SearchPanel::mousePressEvent(QMouseEvent* event) {
    // The press is accepted here, so it does not reach the widgets underneath.
    event->accept();  // a press between the parts touches nothing under the panel
}

bool SearchPanel::focusNextPrevChild(bool) {
    return false;  // Tab moves the focus nowhere: it stays with the panel
}

}  // namespace platterix
