/*
 * Builds the fixed-size About dialog: a large product name, the version, a wrapped description, a
 * link to the operator's manual and an OK button. The label does not open the link itself.
 * Activating it hands helpUrl(), worked out afresh from HelpFilePath() on each call, to the opener
 * given at construction, then returns focus to OK. Each label gets an object name so it can be
 * found by name.
 */
#include "about_box.h"

#include "platterix_version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platterix {

namespace {

constexpr const char kProductName[] = "Platterix";
constexpr const char kDescription[] =
    "A jukebox simulator. Platterix turns this computer into a public jukebox: visitors "
    "pick albums from a full-screen wall of covers and queue their songs with the mouse, "
    "while the operator chooses the playlists and can lock the screen with a password.";

// Parents the label to `parent`, which then owns and deletes it.
QLabel* makeLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent, UrlOpener opener)
    : QDialog(parent), opener_(std::move(opener)) {
    setWindowTitle(QStringLiteral("About %1").arg(QLatin1String(kProductName)));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    QLabel* name = makeLabel(QLatin1String(kProductName), QStringLiteral("aboutName"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    // Scales the default size by 1.6, so a 9-point font becomes 14.4 points.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    name->setFont(nameFont);

    QLabel* version = makeLabel(QStringLiteral("Version %1").arg(QLatin1String(PLATTERIX_VERSION)),
                                QStringLiteral("aboutVersion"), this);

    QLabel* description =
        makeLabel(QLatin1String(kDescription), QStringLiteral("aboutDescription"), this);
    description->setWordWrap(true);
    // A fixed width of 52 average characters makes the text wrap into a column. With the
    // fixed-size layout below, this width also sets the dialog's width.
    description->setFixedWidth(description->fontMetrics().averageCharWidth() * 52);

    // The tooltip shows the plain native path. The href is the fully encoded URL, HTML-escaped so
    // that characters such as a quote or "&" cannot break the anchor markup.
    const QString helpPath = QDir::toNativeSeparators(helpUrl().toLocalFile());
    QLabel* link = makeLabel(QStringLiteral("<a href=\"%1\">Open the operator's manual</a>")
                                 .arg(helpUrl().toString(QUrl::FullyEncoded).toHtmlEscaped()),
                             QStringLiteral("aboutHelpLink"), this);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, so the injected opener decides
    // what happens.
    link->setOpenExternalLinks(false);
    link->setToolTip(helpPath);
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    connect(link, &QLabel::linkActivated, this, [this, ok] {
        // The link keeps no focus, so Return presses OK rather than following it again.
        ok->setFocus(Qt::OtherFocusReason);
        // An empty opener makes the link only move focus.
        if (opener_) opener_(helpUrl());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(description);
    text->addSpacing(8);
    text->addWidget(link, 0, Qt::AlignLeft);

    auto* top = new QHBoxLayout;
    const QIcon icon = QApplication::windowIcon();
    // The picture column is added only when the application has an icon, so without one the text
    // starts at the left edge.
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(48, 48));
        top->addWidget(picture, 0, Qt::AlignTop);
        top->addSpacing(12);
    }
    top->addLayout(text);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize gives the dialog exactly its layout's size hint and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // As the default button, OK answers Return, which closes the box.
    ok->setDefault(true);
}

QUrl AboutBox::helpUrl() const {
    return QUrl::fromLocalFile(HelpFilePath());
}

}  // namespace platterix
