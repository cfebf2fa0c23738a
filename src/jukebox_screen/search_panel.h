#pragma once

#include "jukebox_screen/search_session.h"

#include <QWidget>

namespace platterix {

class OnScreenKeyboard;
class SearchHitList;

// The query as typed, with a caret after it; a hint while it is empty. Painted as plain text.
class SearchQueryField : public QWidget {
    Q_OBJECT
public:
    explicit SearchQueryField(QWidget* parent);
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString query_;
};

// The search panel over the album wall: the field, the hits and the on-screen keyboard. It
// takes a hardware keyboard's typing too (letters, digits and the space bar; Backspace,
// Escape or Back to close, the arrows and Return for the hits) and lets no key leave it: a
// shortcut, Tab or anything else typed goes nowhere. No part of it opens a window of its own
// (no menu, no input method, no tool tip), so it adds no way off the locked screen.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent);

    // Places the parts for the panel's size; rows and keys at least `touch` pixels high
    // where they fit.
    void layOut(int touch);

    SearchQueryField& field() { return *field_; }
    SearchHitList& hitList() { return *hits_; }
    OnScreenKeyboard& keyboard() { return *keyboard_; }

signals:
    void typed(const QString& text);
    void backspaced();
    void cleared();
    void closeRequested();
    void highlightMoved(int step);
    void highlightPicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    SearchQueryField* field_;
    SearchHitList* hits_;
    OnScreenKeyboard* keyboard_;
};

}  // namespace platterix
