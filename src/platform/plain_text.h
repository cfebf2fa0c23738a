#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace platterix {

// Text from outside the program (song and Album titles, file and folder names, paths, list
// entries) is shown as it is written, never read as markup: Qt takes a text that merely looks
// like HTML as rich text, and rich text loads the pictures it names (<img src="/dev/zero">
// reads without end) and draws whatever the markup says. Every label, tooltip, caption and
// message that can show such text is made here.

// A label that shows its text literally. `Label` is QLabel or a class derived from it whose
// constructor takes the parent alone.
template <class Label = QLabel>
Label* MakePlainLabel(QWidget* parent) {
    auto* label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label with a fixed text of the program's own, shown literally as well.
QLabel* MakePlainLabel(const QString& text, QWidget* parent);

// The tooltip form of a text: tooltips have no text format of their own, so a text that Qt
// would take for markup is escaped into a rich-text paragraph that shows exactly the
// original characters; any other text stays as it is.
QString PlainToolTip(const QString& text);
void SetPlainToolTip(QWidget& widget, const QString& text);

// A window caption that shows the text literally: Qt reads "[*]" in a caption as the
// place of the unsaved-changes mark and drops it.
QString PlainWindowTitle(const QString& text);

// A modal message box whose title and text are shown literally; returns when it is closed.
void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text);

}  // namespace platterix
