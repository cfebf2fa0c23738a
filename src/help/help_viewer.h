#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <utility>

class QTextBrowser;
class QToolButton;

namespace platterix {

// Opens a URL outside the program (the desktop's document opener by default); tests put
// a recorder in its place.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener DesktopOpener();
// Opens a manual file in the program's own viewer (at its contents page); any other URL goes to
// the desktop's opener.
UrlOpener ManualViewerOpener();

inline constexpr const char kHelpFileName[] = "Platterix.HLP";

// The help file in `folder`, in native form, with no doubled separator when the folder is
// a root.
QString HelpFilePathIn(const QString& folder);
// Where the program finds its manual, given the program's folder: the file next to the program
// when there is one (a build tree), otherwise the one an installation puts in its data folder
// beside the program's (../share/platterix for a program in bin/). Cleaned, in native form.
QString HelpFilePathFor(const QString& programFolder);
// The help file of this program: HelpFilePathFor() of its folder.
QString HelpFilePath();

// Why a help file cannot be shown, or Readable. Checked afresh on every opening.
enum class HelpFileProblem { Readable, Missing, NotAFile, Unreadable, NotAManual };
HelpFileProblem CheckHelpFile(const QString& path, QString* detail = nullptr);

// A small window that shows the operator's manual: its pages, back and forward through the
// pages visited, and a way home to the contents. A help file that cannot be shown is
// reported inside the window, with the path that was looked for.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // The program's one viewer, made on first use and kept until the program quits.
    static HelpViewer& instance();

    // Loads `helpFile` afresh, shows its contents page and brings the window forward.
    void openContents(const QString& helpFile);

    QString helpFile() const { return helpFile_; }
    // False while the window reports a help file it could not show.
    bool isShowingManual() const { return showingManual_; }

    // Where links that leave the manual go.
    void setExternalOpener(UrlOpener opener) { opener_ = std::move(opener); }

private:
    void followLink(const QUrl& link);
    void showProblem(HelpFileProblem problem, const QString& detail);
    void bringForward();

    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* contents_;
    QString helpFile_;
    bool showingManual_ = false;
    UrlOpener opener_;
};

// Help > Contents: the program's viewer on the given help file (the one next to the
// program unless told otherwise), at its contents page.
void ShowHelpContents(const QString& helpFile = HelpFilePath());

}  // namespace platterix
