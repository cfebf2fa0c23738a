#pragma once

#include "jukebox_screen/layout.h"
#include "jukebox_screen/search_session.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QPushButton;
class QWidget;

namespace platterix {

class Catalogue;
class FileSystem;
class LetterJumpStrip;
class PageScrollBar;
class SearchCovers;
class SearchIndex;
class SearchPanel;

// What the search asks of the jukebox screen.
struct SearchHooks {
    std::function<void(int album, int song)> tickSong;  // as its Album's song list ticks it
    std::function<void(int album)> openAlbum;           // as a click on its cover opens it
    std::function<void(int album)> queueAlbum;          // as a right click on its cover queues it
    std::function<void(int page)> showPage;             // the page turned to, as the visitor asked
    std::function<void()> activity;                     // the visitor is at work
    std::function<bool()> simulatorMode;
};

// The jukebox screen's search: the search button in the title strip, the search panel over
// the album wall and the letter jump of the page bar, in both modes. It owns these parts
// (children of the screen) and the session's state; what a pick does to the screen goes
// through the hooks. The panel closes with its Close key, Escape or Back, a pick of an Album,
// the visitor going idle, and a RELOAD; closing it leaves the wall as it was.
class ScreenSearch : public QObject {
    Q_OBJECT
public:
    ScreenSearch(QWidget& screen, PageScrollBar& pageBar, const SearchIndex& index,
                 const Catalogue& catalogue, const FileSystem& fs, SearchHooks hooks);
    ~ScreenSearch() override;

    // Places the button, the panel and the letter keys for a layout pass; `touch` is the
    // size a finger needs, in pixels.
    void layOut(const JukeboxLayout& layout, int touch);

    void openPanel();
    void closePanel();
    bool panelOpen() const;
    void toggleLetters();
    void closeLetters();

    // While the panel is open it keeps the keyboard's focus (typing goes on into it after a
    // pick): true when it took it.
    bool takeFocus();
    // Whether a touch at this point of the screen is one of the search's own.
    bool covers(QPoint at) const;
    // The visitor went idle, or a RELOAD begins: everything closes (and a RELOAD forgets
    // the covers found).
    void userWentIdle();
    void reset();

private:
    void showHits();
    void pick(int row, HitGesture gesture);

    QWidget& screen_;
    const Catalogue& catalogue_;
    const SearchIndex& index_;
    SearchHooks hooks_;
    SearchSession session_;
    QPushButton* button_;
    SearchPanel* panel_;
    LetterJumpStrip* letters_;
    SearchCovers* covers_;
    int coverSide_ = 32;
};

}  // namespace platterix
