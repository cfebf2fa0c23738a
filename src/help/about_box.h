#pragma once

#include "help/help_viewer.h"

#include <QDialog>
#include <QUrl>

class QLabel;

namespace platterix {

// Help > About Platterix: the product's name, version and what it is, with a link that
// opens the operator's manual through the desktop's document opener.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    // `opener` receives the manual's URL when the link is followed; the desktop's opener
    // unless told otherwise.
    explicit AboutBox(QWidget* parent = nullptr, UrlOpener opener = DesktopOpener());

    // What the link opens: the help file next to the program.
    QUrl helpUrl() const;

private:
    UrlOpener opener_;
};

}  // namespace platterix
