#pragma once

#include "password/guess_delay.h"
#include "platform/screen_metrics.h"
#include "player_layout.h"
#include "playlist_browser.h"
#include "settings/settings_file.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platterix {

class CheckListView;
class DriveListView;
class FolderListView;
class MediaPlayer;
class SoundMenu;
class PlaybackMenu;
struct JukeboxContext;

// The collection-manager window (`Player`): the operator's browser, the jukebox list, RELOAD,
// and the program's only menu bar. Closing it ends the program.
//
// The window knows nothing of the other windows: what the operator asks for that reaches
// them (RELOAD, a mode switch, closing) goes out as a signal, and the program's owner of
// those flows calls the named operations below back.
class PlayerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlayerWindow(JukeboxContext& context);
    ~PlayerWindow() override;

    // Font sizes (points) that the jukebox screen's layout gives this window's controls.
    void applyManagerFonts(float listsAndButtons, float labels);

    // Shows the window: runs its layout pass, which places it (or keeps it parked).
    void showWindow() { Form_Resize(); }

    // Place and size in twips. Move runs the layout pass when the size changes.
    const TwipsRect& twipsRect() const { return rect_; }
    void Move(double left, double top, double width, double height);
    void Form_Resize();

    // Button handlers (also what the buttons' clicks run).
    void Command2_Click();
    void Command6_Click();
    void Command3_Click();
    void Command4_Click();
    void Command8_Click();
    void Command7_Click();
    void Command5_Click();  // RELOAD: emits reloadRequested and returns when it is done

    // RELOAD's steps in this window: the button off and the drives taken anew, the progress
    // (repainted now and then), then the jukebox buttons and RELOAD itself on again.
    void beginReload();
    void showReloadProgress(int album);
    void endReload();
    // Takes the keyboard focus away from every control (to a button out of sight).
    void focusSink();

    // The player that the Sound Output and Even Loudness items act on (none until the
    // jukebox screen exists).
    void setScreenPlayer(std::function<MediaPlayer*()> player) { screenPlayer_ = std::move(player); }
    // Whether a close request from outside is refused right now (a locked jukebox screen).
    void setCloseGuard(std::function<bool()> refuse) { closeGuard_ = std::move(refuse); }

    // Menu handlers.
    void abrir_Click();
    void guarda_Click();
    void sal_Click();
    void makePlaylists_Click();  // Make Playlists...
    void juk_Click();
    void pl_Click();
    void pa_Click();
    void venue_Click();  // credits, volume and attract mode, behind the lock password
    void phoneRequests_Click();  // requests from phones, behind the lock password
    // The lock password asked for before an operator's dialog, when one is set.
    bool operatorAllowed();
    void contenido_Click();
    void acerca_Click();

    // The Mode menu's playback items (no repeat in random play, Most Played).
    PlaybackMenu& playbackMenu() const { return *playbackMenu_; }

signals:
    void reloadRequested();
    // The mode was switched and written: the jukebox screen lays itself out again.
    void modeSwitched();
    // The playlist list got the focus: the mini player goes back to its place.
    void playlistListFocused();
    // The window closed: the program ends.
    void closed();
    // The operator may now change the requests from phones (Mode > Phone Requests...).
    void phoneRequestsWanted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QPushButton* addButton(const char* name, const QString& caption, const QString& tip,
                           void (PlayerWindow::*click)());
    QWidget* control(PlayerControl which) const;
    void runCommand(void (PlaylistBrowser::*command)());
    // Shows the browser's state: lists, folder, drive and the buttons' enabled state.
    void showBrowser();
    void showModeMarks();
    void showNotices();
    void switchMode(JukeboxMode mode);
    void Form_Activate();

    JukeboxContext& context_;
    PlaylistBrowser browser_;
    TwipsRect rect_;
    bool laying_ = false;
    QElapsedTimer sinceProgressRepaint_;
    std::function<MediaPlayer*()> screenPlayer_;
    std::function<bool()> closeGuard_;

    // The widgets, named as the rules name them; each carries its name as its object name
    // (the menu items too), which is how tests find them.
    DriveListView* Drive1 = nullptr;
    FolderListView* Dir1 = nullptr;
    QLabel* Label2 = nullptr;
    CheckListView* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command7 = nullptr;
    CheckListView* List2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* FocusSink = nullptr;
    // The operator's notices (lock, sound, password, drives, writes), below the controls;
    // hidden while there are none.
    QLabel* NoticeLine = nullptr;
    QAction* abrir = nullptr;
    QAction* guarda = nullptr;
    QAction* sal = nullptr;
    QAction* makePlaylists = nullptr;
    QAction* juk = nullptr;
    QAction* pa = nullptr;
    QAction* venue = nullptr;
    GuessDelay venueGuesses_;  // wrong passwords in a row at the venue dialog's prompt
    QAction* phoneRequests = nullptr;
    QAction* pl = nullptr;
    QAction* contenido = nullptr;
    QAction* acerca = nullptr;
    // The Mode menu's "Sound Output" submenu and "Even Loudness" item.
    SoundMenu* soundMenu = nullptr;
    PlaybackMenu* playbackMenu_ = nullptr;
};

}  // namespace platterix
