#pragma once

#include "help/help_viewer.h"

#include <QDialog>
#include <QUrl>

class QLabel;

namespace platterix {

// Help > About Platterix: the product's name, version and what it is, with a link that
// opens the operator's manual in the program's own viewer.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    // `opener` receives the manual's URL when the link is followed; the program's manual
    // viewer unless told otherwise. Afterwards the OK button has the focus again.
    explicit AboutBox(QWidget* parent = nullptr, UrlOpener opener = ManualViewerOpener());

    // What the link opens: the help file next to the program.
    QUrl helpUrl() const;

private:
    UrlOpener opener_;
};

}  // namespace platterix
