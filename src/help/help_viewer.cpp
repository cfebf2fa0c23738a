/*
 * Finds and checks the manual file and shows it in one shared viewer window. ShowHelpContents goes
 * through instance(), which creates the window on first use, to openContents. openContents checks
 * the file with CheckHelpFile and then either loads its contents anchor with a fresh history or
 * shows a page describing the problem; in both cases it brings the window forward. Every clicked
 * link goes to followLink, which stays inside the window for the same file and passes anything
 * else to opener_. helpFile_ is the state shared by the Contents button, followLink and the
 * problem page. Back and Forward follow the browser's history signals, and showProblem disables
 * all three buttons.
 */
#include "help_viewer.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace platterix {

namespace {

// The manual opens at this anchor; a manual without it opens at its top.
constexpr const char kContentsAnchor[] = "contents";

// A manual is a page of text; anything far bigger is not one.
constexpr qint64 kMaxManualBytes = 8 * 1024 * 1024;

// "C:\Prog\Platterix.HLP" becomes that file's URL with the fragment "contents".
QUrl contentsUrl(const QString& helpFile) {
    QUrl url = QUrl::fromLocalFile(helpFile);
    url.setFragment(QLatin1String(kContentsAnchor));
    return url;
}

// Only the head of the file is examined. A NUL byte marks it as binary; otherwise a lowercase
// "<html" or Qt's rich-text guess is enough.
bool looksLikeHtml(const QByteArray& head) {
    if (head.contains('\0')) return false;
    return head.toLower().contains("<html") || Qt::mightBeRichText(QString::fromUtf8(head));
}

// Only the Unreadable case uses `detail`; Readable yields an empty string.
QString problemText(HelpFileProblem problem, const QString& detail) {
    switch (problem) {
        case HelpFileProblem::Missing:
            return QStringLiteral("There is no file at this place.");
        case HelpFileProblem::NotAFile:
            return QStringLiteral("Something of that name is there, but it is not a file.");
        case HelpFileProblem::Unreadable:
            return QStringLiteral("The file is there but cannot be read: %1.").arg(detail);
        case HelpFileProblem::NotAManual:
            return QStringLiteral(
                "The file is there but is not an HTML manual that this "
                "viewer can show.");
        case HelpFileProblem::Readable:
            break;
    }
    return {};
}

QToolButton* makeButton(const QString& text, QStyle::StandardPixmap icon, const QString& name,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(text);
    // The icon comes from the parent's style, so `parent` must not be null.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setObjectName(name);
    return button;
}

}  // namespace

// The opener's result is whether the desktop accepted the URL.
UrlOpener DesktopOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

UrlOpener ManualViewerOpener() {
    return [](const QUrl& url) {
        // Any local file is shown in the viewer whatever its name, and the result is true because
        // the viewer reports a file it cannot show inside its own window.
        if (!url.isLocalFile()) return QDesktopServices::openUrl(url);
        ShowHelpContents(QDir::toNativeSeparators(url.toLocalFile()));
        return true;
    };
}

QString HelpFilePathIn(const QString& folder) {
    // QDir::filePath joins without a doubled separator, so "C:/" gives "C:\Platterix.HLP".
    return QDir::toNativeSeparators(QDir(folder).filePath(QLatin1String(kHelpFileName)));
}

QString HelpFilePathFor(const QString& programFolder) {
    const QString nextToProgram = HelpFilePathIn(programFolder);
    // The fallback path is not checked for existence; CheckHelpFile reports it when it is opened.
    if (QFileInfo::exists(nextToProgram)) return nextToProgram;
    // The build system gives the data folder relative to the program folder of an installation.
    return HelpFilePathIn(QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral(PLATTERIX_INSTALLED_HELP_DIR))));
}

QString HelpFilePath() {
    return HelpFilePathFor(QCoreApplication::applicationDirPath());
}

// Checks run in order (existence, kind, opening, then size and head), and the first failure is
// returned. `detail` may be null and is filled only when opening fails.
HelpFileProblem CheckHelpFile(const QString& path, QString* detail) {
    const QFileInfo info(path);
    if (!info.exists()) return HelpFileProblem::Missing;
    if (!info.isFile()) return HelpFileProblem::NotAFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (detail) *detail = file.errorString();
        return HelpFileProblem::Unreadable;
    }
    // Files over 8 MiB are rejected before reading; otherwise only the first 4096 bytes are
    // tested.
    if (file.size() > kMaxManualBytes || !looksLikeHtml(file.read(4096))) {
        return HelpFileProblem::NotAManual;
    }
    return HelpFileProblem::Readable;
}

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)), opener_(DesktopOpener()) {
    setWindowTitle(QStringLiteral("Platterix Help"));
    setObjectName(QStringLiteral("helpViewer"));
    // The help never keeps the program running once its own windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    back_ = makeButton(QStringLiteral("Back"), QStyle::SP_ArrowBack, "helpBack", this);
    forward_ = makeButton(QStringLiteral("Forward"), QStyle::SP_ArrowForward, "helpForward", this);
    contents_ =
        makeButton(QStringLiteral("Contents"), QStyle::SP_DirHomeIcon, "helpContents", this);
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    // All three buttons start disabled. Back and Forward are then driven by the browser's history
    // signals, and Contents is enabled only once a manual has loaded.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    contents_->setEnabled(false);

    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Every link comes to followLink, which keeps the manual's own links inside.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(contents_);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    resize(720, 560);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QToolButton::clicked, this,
            [this] { browser_->setSource(contentsUrl(helpFile_), QTextDocument::HtmlResource); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

HelpViewer& HelpViewer::instance() {
    // A QPointer becomes null if the window is deleted, so the next call creates a new one. The
    // window has no parent, so it is deleted when the application is about to quit.
    static QPointer<HelpViewer> viewer;
    if (!viewer) {
        viewer = new HelpViewer;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete viewer.data(); });
    }
    return *viewer;
}

void HelpViewer::openContents(const QString& helpFile) {
    // The path is stored before checking, so the problem page and later links refer to the file
    // that was asked for.
    helpFile_ = helpFile;
    QString detail;
    const HelpFileProblem problem = CheckHelpFile(helpFile, &detail);
    if (problem != HelpFileProblem::Readable) {
        showProblem(problem, detail);
    } else {
        // Clearing first makes the browser read the file again even when it shows it already.
        browser_->clear();
        browser_->setSource(contentsUrl(helpFile), QTextDocument::HtmlResource);
        // A new opening starts a new history: the contents page is its first entry.
        browser_->clearHistory();
        showingManual_ = true;
        contents_->setEnabled(true);
        // The title comes from the loaded document's title, with the generic title as a fallback.
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Platterix Help") : title);
    }
    // Runs on both branches, so a problem page is brought forward too.
    bringForward();
}

void HelpViewer::followLink(const QUrl& link) {
    // Resolving against the current page makes relative links and bare "#anchor" links work.
    // Comparing QFileInfo values treats different spellings of the same file as inside the manual.
    const QUrl target = browser_->source().resolved(link);
    const bool insideManual =
        target.isLocalFile() && QFileInfo(target.toLocalFile()) == QFileInfo(helpFile_);
    if (insideManual) {
        browser_->setSource(target, QTextDocument::HtmlResource);
    } else if (opener_) {
        opener_(target);
    }
}

void HelpViewer::showProblem(HelpFileProblem problem, const QString& detail) {
    showingManual_ = false;
    // The history is cleared and all buttons are disabled, so nothing can lead back to a page of
    // an earlier manual. The path and the reason are HTML-escaped before they go into the page.
    browser_->clearHistory();
    browser_->setHtml(
        QStringLiteral("<h2>The help file could not be opened</h2>"
                       "<p>Platterix looked for its operator's manual here:</p>"
                       "<p><b>%1</b></p>"
                       "<p>%2</p>"
                       "<p>The manual is the file %3 at that place. Put it back there (or "
                       "reinstall Platterix), then choose Help, Contents again.</p>")
            .arg(QDir::toNativeSeparators(helpFile_).toHtmlEscaped(),
                 problemText(problem, detail).toHtmlEscaped(), QLatin1String(kHelpFileName)));
    back_->setEnabled(false);
    forward_->setEnabled(false);
    contents_->setEnabled(false);
    setWindowTitle(QStringLiteral("Platterix Help"));
}

void HelpViewer::bringForward() {
    // Opened from a modal dialog (the About box), the viewer takes input above it until it is
    // closed; opened from the menu it is an ordinary window beside the others.
    QWidget* modal = QApplication::activeModalWidget();
    // Becomes application-modal only when some other modal widget is active.
    const Qt::WindowModality wanted =
        modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        hide();  // modality changes only while hidden
        setWindowModality(wanted);
    }
    // show() alone does not restore a minimized window, so showNormal is used for that case.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void ShowHelpContents(const QString& helpFile) {
    // Every call reuses the single instance and re-checks the file.
    HelpViewer::instance().openContents(helpFile);
}

}  // namespace platterix
