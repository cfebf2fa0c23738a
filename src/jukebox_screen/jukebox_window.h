#pragma once

#include "album_pages.h"
#include "album_selection.h"
#include "browse_effects.h"
#include "cover_cache.h"
#include "song_covers.h"
#include "kiosk_lock.h"
#include "layout.h"
#include "password/guess_delay.h"
#include "platform/screen_metrics.h"
#include "platform/window_manager.h"
#include "play_queue.h"
#include "playback.h"
#include "screen_state.h"
#include "touch_gesture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollBar;
class QTouchEvent;

namespace platterix {

class ClickableLabel;
class FrontKeeper;
class CoverElement;
class FrameElement;
class HatchPanel;
class LineElement;
class MediaPlayer;
class PageScrollBar;
class SongListView;
struct JukeboxContext;

// The jukebox screen (`Ocho600g`): a borderless window over the whole display, out of the
// task bar (the task-bar proxy stands in for it). It keeps its place in twips; a place far to
// the right parks it out of sight. The rules of pages, selection, queue and timers are plain
// code over `state`; this class owns the elements and carries out their effects.
class JukeboxWindow : public QWidget, public BrowseEffects {
    Q_OBJECT
public:
    explicit JukeboxWindow(JukeboxContext& context, QWidget* parent = nullptr);
    ~JukeboxWindow() override;

    ScreenState state;

    // The screen's four timers: marquee, album-view timeout, idle timeout, frame blink.
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer4;
    QTimer Timer5;
    void stopTimers();
    static void restart(QTimer& timer);

    // Place and size in twips, as the rules read and write them. Move runs the layout pass
    // when the size changes, before it returns.
    const TwipsRect& twipsRect() const { return rect_; }
    void Move(double left, double top, double width, double height);
    void Form_Resize();

    // Values the last layout pass recorded.
    double SavedScreenWidth = 0;
    double SavedScreenHeight = 0;
    float SavedMediaLeft = 0;
    float SavedMediaWidth = 0;
    const DisplayBand* band() const { return band_; }

    // Told the collection-manager window's font sizes of each layout pass.
    std::function<void(const ManagerFontSizes&)> managerFonts;

    // Brings the screen back from wherever it was: topmost, laid out at the top-left corner.
    void comeForward();
    // The screen's timers start their counts again after a return through the task-bar
    // window (the frame's blink only while a song plays).
    void resumeTimers();

    // A reload's first steps: the player stopped and empty, then the start state put back.
    void stopPlayer();
    void resetForReload();
    void setPageRange(int pageCount);

    AlbumPages& pages() { return pages_; }
    // Covers decoded at the size shown, for instant page turns; emptied by a reload.
    CoverCache& coverCache() { return covers_; }
    SongCovers& songCovers() { return songCovers_; }
    // The size covers are decoded at: a cell's, in device pixels.
    QSize coverBox() const;
    AlbumSelection& selection() { return selection_; }

    // The play queue and what the player's events said of its head.
    PlayQueue queue;
    PlayerWatch watch;
    Playback playback() { return {state, queue, watch, catalogue_, *this, random_}; }

    // The elements, named as the rules name them.
    std::array<CoverElement*, kSlotCount> Image1{};
    std::array<ClickableLabel*, kSlotCount> Label6{};
    std::array<FrameElement*, kSlotCount> Shape1{};
    std::array<LineElement*, kGridSegmentCount> Line5{};
    SongListView* List1 = nullptr;
    std::array<QLabel*, 34> Label2{};
    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    std::array<HatchPanel*, 2> Shape2{};
    QLabel* Label3 = nullptr;
    PageScrollBar* HScroll1 = nullptr;
    QPushButton* Command2 = nullptr;
    ClickableLabel* Label4 = nullptr;
    std::array<QLabel*, 2> Label17{};
    QLabel* Image2 = nullptr;
    std::array<LineElement*, kFixedLineCount>
        fixedLines{};  // Line1..Line4, Line6..Line9, Line12..Line15
    QPushButton* Command1 = nullptr;
    MediaPlayer* MediaPlayer1 = nullptr;

    // The media player element back at the left edge the last layout gave it (the operator's
    // playlist list taking the focus does this).
    void restoreMediaLeft();

    // BrowseEffects
    void restartTimer(ScreenTimer timer) override;
    void stopTimer(ScreenTimer timer) override;
    void ShowQueueView() override;
    void setQueueLabel(int index, const QString& caption) override;
    void openInPlayer(const QString& path) override;
    void restoreMediaWidth() override;
    void resumePlayer() override;
    void setNowPlayingCaption(const QString& caption) override;
    void setNowPlayingVisible(bool visible) override;
    void setTaskbarCaption(const QString& caption) override;
    void setSegmentVisible(int segment, bool visible) override;
    int pageScrollValue() const override;
    void setPageScrollValue(int page) override;
    void focusSink() override;
    bool simulatorMode() const override;
    bool showCoverPicture(int slot, const PictureSource& source) override;
    void showDefaultCover(int slot) override;
    void clearCover(int slot) override;
    bool coverHasPicture(int slot) const override;
    QList<std::optional<PictureSource>> songPictures(const QList<int>& albums) override;
    void preparePictures(const QList<PictureSource>& pictures) override;
    void decodePicturesAhead(const QList<PictureSource>& pictures,
                             const QList<int>& songAlbums) override;
    void setTitle(int slot, const QString& caption) override;
    void setTitleVisible(int slot, bool visible) override;
    void showAlbumView(int slot) override;
    void setSongList(const QStringList& titles) override;
    bool isOnScreen() const override { return rect_.left < 10; }

    // Told the proxy's new caption (the marquee mirrors the now-playing text there).
    std::function<void(const QString&)> taskbarCaption;
    // Gives the collection-manager window the focus, unless it is minimised.
    std::function<void()> focusPlayer;

    // The Minimize label: pressed and raised looks, and putting the screen away (asking the
    // password first when the lock is enabled in the simulator mode).
    void Label4_MouseDown();
    void Label4_MouseUp();
    void Label4_Click();
    const KioskLock& lock() const { return lock_; }
    // Whether visitors are kept on the screen right now: the lock asked for it.
    bool locked() const { return lock_.SwitchingBlocked(); }
    // Whether the Minimize label is at work (its password prompt may be up).
    bool puttingAway() const { return puttingAway_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildElements();
    // Hides the titles, frames, segments, song list and queue labels, clears the now-playing
    // caption and leaves only the marquee timer running, started afresh.
    void clearScreen();
    void Form_Load();
    void applyPlace();
    void applyLayout(const JukeboxLayout& layout, const QScreen* display, QSize inner);
    void fitLogo(const JukeboxLayout& layout);
    // The songs of those Albums whose song pictures are not known yet.
    QList<SongCovers::Album> songsToLookInto(const QList<int>& albums) const;
    QTimer& timer(ScreenTimer which);
    void NoteUserActivity();
    void apply(TaskSwitching switching);
    // Locks when the screen is active and on-screen in the simulator mode, whichever way it
    // got there.
    void lockIfActive();
    void showLockTrouble(bool holds, GrabResult why);
    void showMinimizeLook(bool pressed);

    // Touch on the album wall: a tap clicks an Album, a long press right-clicks it, a sideways
    // swipe turns the page. Touches elsewhere reach the elements as mouse presses.
    bool handleTouch(QTouchEvent* event);
    void actOnTouch(TouchGesture gesture);
    void clickAlbum(int slot, Qt::MouseButton button);
    int slotAt(QPoint at) const;
    QRect albumWall() const;

    JukeboxContext& context_;
    const Catalogue& catalogue_;
    ClockSeededRandom random_;
    KioskLock lock_;
    std::unique_ptr<FrontKeeper> keeper_;  // holds the lock's grab and the screen in front
    GuessDelay guessDelay_;                // wrong passwords in a row, across prompts
    bool puttingAway_ = false;             // the Minimize label is at work

    TwipsRect rect_;
    const DisplayBand* band_ = nullptr;
    bool laying_ = false;
    CoverCache covers_;
    SongCovers songCovers_{covers_};
    AlbumPages pages_;
    AlbumSelection selection_;

    TouchTracker touch_;
    int touchSlot_ = -1;
    QElapsedTimer touchClock_;
    QTimer longPress_;
};

}  // namespace platterix
