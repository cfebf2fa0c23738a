#pragma once

#include "album_pages.h"
#include "album_selection.h"
#include "browse_effects.h"
#include "cover_loader.h"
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
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QScrollBar;
class QTouchEvent;

namespace platterix {

class ClickableLabel;
class FrontKeeper;
class CoverElement;
class DisplayCovers;
class FrameElement;
class HatchPanel;
class LineElement;
class MediaPlayer;
class PageScrollBar;
class PhoneInvite;
class ScreenSearch;
class SongListView;
class VenueScreen;
struct JukeboxContext;

// The jukebox screen (`Ocho600g`): a borderless window over the whole display, out of the
// task bar (the task-bar proxy stands in for it). It keeps its place in twips; a place far to
// the right parks it out of sight. The rules of pages, selection, queue and timers are plain
// code over its `ScreenState`; this class owns the elements and carries out their effects.
// Its elements and timers are children named as the rules name them ("Label1", "Timer1",
// "Label2(3)" for an array's element), which is how tests find them.
class JukeboxWindow : public QWidget, public BrowseEffects {
    Q_OBJECT
public:
    explicit JukeboxWindow(JukeboxContext& context, QWidget* parent = nullptr);
    ~JukeboxWindow() override;

    const ScreenState& screenState() const { return state_; }
    // The splash has handed over: from now on the screen is laid out on the display.
    void releaseScreen();

    void stopTimers();

    // Place and size in twips, as the rules read and write them. Move runs the layout pass
    // when the size changes, before it returns.
    const TwipsRect& twipsRect() const { return rect_; }
    void Move(double left, double top, double width, double height);
    void Form_Resize();

    // Values the last layout pass recorded.
    struct SavedLayout {
        double SavedScreenWidth = 0;
        double SavedScreenHeight = 0;
        float SavedMediaLeft = 0;
        float SavedMediaWidth = 0;
    };
    const SavedLayout& savedLayout() const { return saved_; }
    const DisplayBand* band() const { return band_; }

    // Brings the screen back from wherever it was: topmost, laid out at the top-left corner.
    void comeForward();
    // The screen's timers start their counts again after a return through the task-bar
    // window (the frame's blink only while a song plays).
    void resumeTimers();

    // A reload's first steps: the player stopped and empty, then the start state put back.
    void stopPlayer();
    void resetForReload();
    void setPageRange(int pageCount);

    // A reload fills the pages again.
    AlbumPages& pages() { return pages_; }
    // Covers found and decoded off the screen's thread, kept for instant page turns; emptied
    // by a reload.
    const CoverLoader& coverLoader() const { return covers_; }
    // Forgets every cover decoded or looked up: pictures may have changed on disk.
    void forgetCovers();
    // The size covers are decoded at: a cell's, in device pixels.
    QSize coverBox() const;

    // The play queue and what the player's events said of its head.
    const PlayQueue& playQueue() const { return queue_; }
    const PlayerWatch& playerWatch() const { return watch_; }
    // The screen's player, which the Sound menu and the sound notices follow.
    MediaPlayer& mediaPlayer() { return *MediaPlayer1; }
    // The songs that played lately, which random play keeps away from.
    SongMemory& songMemory() { return memory_; }
    // The desktop's "next": the song playing ends and the next one plays.
    void skipSong();
    // A guest's phone asks for song `song` of Album `album`: queued as a tick would.
    RequestOutcome requestSong(int album, int song);
    // The requests' QR code and words in a corner of the screen; a null image hides them.
    void showPhoneInvite(const QImage& qr, const QString& words);

    // The media player element back at the left edge the last layout gave it (the operator's
    // playlist list taking the focus does this).
    void restoreMediaLeft();

    // BrowseEffects
    void restartTimer(ScreenTimer timer) override;
    void stopTimer(ScreenTimer timer) override;
    void ShowQueueView() override;
    void refreshQueueView() override;
    void setQueueLabel(int index, const QString& caption) override;
    void openInPlayer(const QString& path) override;
    void restoreMediaWidth() override;
    void resumePlayer() override;
    void prepareNextInPlayer(const QString& path) override;
    void songStarted(const QString& path, const QString& title, int album, bool chosen) override;
    void songEnded() override;
    void setNowPlayingCaption(const QString& caption) override;
    void setNowPlayingVisible(bool visible) override;
    void setTaskbarCaption(const QString& caption) override;
    void setSegmentVisible(int segment, bool visible) override;
    void placePlayingFrame(int slot) override;
    int pageScrollValue() const override;
    void setPageScrollValue(int page) override;
    void focusSink() override;
    bool simulatorMode() const override;
    void newCoverPage() override;
    bool showCoverPicture(int slot, int album, const AlbumArt& art) override;
    void sayInsertCoin(int price, bool wholeAlbum) override;
    void showDefaultCover(int slot) override;
    void clearCover(int slot) override;
    bool coverHasPicture(int slot) const override;
    void prepareCoversAhead(const QList<std::pair<int, AlbumArt>>& covers) override;
    void setTitle(int slot, const QString& caption) override;
    void setTitleVisible(int slot, bool visible) override;
    void showAlbumView(int slot) override;
    void setSongList(const QStringList& titles) override;
    bool isOnScreen() const override { return rect_.left < 10; }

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
    // Credits, coin keys, attract mode and the volume limit on this screen.
    VenueScreen& venue() { return *venue_; }

signals:
    // A layout pass chose the collection-manager window's font sizes.
    void managerFontsChanged(const ManagerFontSizes& sizes);
    // The task-bar window's caption changed (the marquee mirrors the now-playing text there).
    void taskbarCaptionChanged(const QString& caption);
    // The screen was put away: the collection-manager window may take the focus.
    void playerFocusWanted();
    // A song at the head began to sound (chosen by a visitor, or random); the one that
    // sounded last ended.
    void songPlayStarted(const QString& path, const QString& title, int album, bool chosen);
    void songPlayEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildElements();
    static void restart(QTimer& timer);
    Playback playback();
    // Hides the titles, frames, segments, song list and queue labels, clears the now-playing
    // caption and leaves only the marquee timer running, started afresh.
    void clearScreen();
    void Form_Load();
    void applyPlace();
    void applyLayout(const JukeboxLayout& layout, const QScreen* display, QSize inner);
    void fitLogo(const JukeboxLayout& layout);
    // The phone invitation at the queue panel's foot, above the small player; the queue's
    // lines that would run under it are left out.
    void placeInvite();
    void fitQueueToInvite();
    // The selection frame of slot s, and the playing frame when it is the playing slot's,
    // follow the cover as drawn.
    void fitFramesToCover(int slot);
    // Title s in the band's font size, or smaller where it would not fit its box.
    void fitTitle(int slot);
    // What the cover loader needs to find an Album's cover: its songs too, when the picture
    // is to be looked for in them and has not been yet.
    CoverLoader::Request coverRequest(int album, const AlbumArt& art) const;
    // A cover made ready off the screen's thread: into the slot that waits for it, if any.
    void coverDone(int album, const QImage& picture);
    QTimer& timer(ScreenTimer which);
    void NoteUserActivity();
    void apply(TaskSwitching switching);
    // Locks when the screen is active and on-screen in the simulator mode, whichever way it
    // got there.
    void lockIfActive();
    void showLockTrouble(bool holds, GrabResult why);
    void showMinimizeLook(bool pressed);
    // While the lock is engaged and the screen shows, covers over every part of the display
    // the screen leaves bare (the other monitors); none otherwise.
    void updateDisplayCovers();
    // Monitors that come, go or change their size make the screen fit its monitor again.
    void watchDisplays();
    void fitToDisplay();

    // Touch on the album wall: a tap clicks an Album, a long press right-clicks it, a sideways
    // swipe turns the page. Touches elsewhere reach the elements as mouse presses.
    bool handleTouch(QTouchEvent* event);
    void actOnTouch(TouchGesture gesture);
    void clickAlbum(int slot, Qt::MouseButton button);
    int slotAt(QPoint at) const;
    QRect albumWall() const;
    // The page a visitor's search or letter jump asked for (the scroll guard never eats it).
    void turnToPage(int page);

    // Declared first: the pages and the selection are built over the state and the queue.
    ScreenState state_;
    PlayQueue queue_;
    PlayerWatch watch_;
    SongMemory memory_;
    SavedLayout saved_;

    // The screen's four timers: marquee, album-view timeout, idle timeout, frame blink.
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer4;
    QTimer Timer5;

    // The elements, named as the rules name them. Arrays count from 0, as the rules do.
    std::array<CoverElement*, kSlotCount> Image1{};
    std::array<ClickableLabel*, kSlotCount> Label6{};
    std::array<FrameElement*, kSlotCount> Shape1{};
    int playingFrameSlot_ = -1;  // the slot whose cover the playing frame was last put around
    std::array<QRect, kSlotCount> titleBoxes_{};  // the titles' boxes as the layout places them
    float titlePoints_ = 12;  // the titles' font size as the band gives it (the design's until one does)
    int bandLineWidth_ = 6;  // the playing frame's pen as the band gives it (the design's until one does)
    std::array<LineElement*, kGridSegmentCount> Line5{};
    SongListView* List1 = nullptr;  // the rules' `List1(0)`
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
    // Line1..Line4, Line6(0)..Line9, Line12..Line15, in the order of `FixedLine`.
    std::array<LineElement*, kFixedLineCount> fixedLines{};
    QPushButton* Command1 = nullptr;
    MediaPlayer* MediaPlayer1 = nullptr;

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
    CoverLoader covers_;
    // The Album whose picture each slot waits for (0: none); cleared when the slot is given
    // another cover first.
    std::array<int, kSlotCount> coverAwaited_{};
    AlbumPages pages_;
    AlbumSelection selection_;

    std::unique_ptr<DisplayCovers> displayCovers_;
    QTimer displayChange_;

    TouchTracker touch_;
    int touchSlot_ = -1;
    QElapsedTimer touchClock_;
    QTimer longPress_;

    std::unique_ptr<VenueScreen> venue_;
    std::unique_ptr<ScreenSearch> search_;  // the search button, panel and letter jump
    PhoneInvite* invite_ = nullptr;         // the phones' QR code, made when first shown
    int queueLinesShown_ = 32;              // `Label2(1..n)` drawn, clear of the invitation
};

}  // namespace platterix
