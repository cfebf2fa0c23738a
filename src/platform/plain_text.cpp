#include "plain_text.h"

#include <QTextDocument>
#include <QWidget>

namespace platterix {

QLabel* MakePlainLabel(const QString& text, QWidget* parent) {
    QLabel* label = MakePlainLabel(parent);
    label->setText(text);
    return label;
}

QString PlainToolTip(const QString& text) {
    // Qt shows a text that does not look like markup as it is.
    if (!Qt::mightBeRichText(text)) return text;
    // pre-wrap keeps runs of blanks and line ends as they are and still wraps a long text.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget& widget, const QString& text) {
    widget.setToolTip(PlainToolTip(text));
}

QString PlainWindowTitle(const QString& text) {
    // A doubled placeholder stands for one literal "[*]".
    QString title = text;
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text) {
    QMessageBox box(icon, PlainWindowTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platterix
