/*
 * Builds and runs the collection-manager window: it creates the controls and menus, reads the
 * settings, loads the playlist browser and ties each widget signal to a `PlaylistBrowser` call
 * followed by a full redraw through `showBrowser`. `Form_Resize` is the layout pass. It picks a
 * size class from the work-area width, sets the window's twips rectangle `rect_` through
 * `PlacePlayerWindow`, then sets each control's pixel rectangle from `LayOutPlayerControls` in the
 * room left below the menu bar and above the notice bar. `laying_` keeps the pass from running
 * inside itself and keeps `moveEvent` from storing moves the pass made. The start-up markers are
 * shared with the rest of the program: the constructor sets placement pending, the first
 * deactivation clears it and every paint sets proxy readiness. Requests that reach other windows
 * leave as signals, and the operator's settings dialogs pass through `operatorAllowed` first.
 */
#include "player_window.h"

#include "catalogue/collection_file.h"
#include "check_list_view.h"
#include "collection_dialogs.h"
#include "drive_list_view.h"
#include "folder_list_view.h"
#include "make_playlists_dialog.h"
#include "help/about_box.h"
#include "help/help_viewer.h"
#include "password/password_notice.h"
#include "password/password_setup_dialog.h"
#include "platform/pixel_rounding.h"
#include "platform/plain_text.h"
#include "platterix_version.h"
#include "settings/drive_letter_memory.h"
#include "settings/settings_file.h"
#include "sound_menu.h"
#include "venue_dialog.h"
#include "password/password_prompt.h"
#include "playback_menu.h"
#include "context/jukebox_context.h"
#include "write_report.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

namespace platterix {

namespace {

// Where the focus sink sits: beyond the window's right edge, never seen.
constexpr double kFocusSinkLeft = 196596;  // twips

// The starting font of the headings, lists and buttons; `applyManagerFonts` later copies each
// control's font and changes only its point size, so the family set here stays.
QFont designFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.8);
    return font;
}

// Gives an object the name the window's rules call it by (what tests find it with).
template <class T>
T* named(T* object, const char* name) {
    // Returns the same pointer with its own type, so a widget can be created, named and stored in
    // one expression.
    object->setObjectName(QLatin1String(name));
    return object;
}

}  // namespace

// `browser_` is built from `context_`, which works because `context_` is declared before
// `browser_` and members are initialised in declaration order. The flags give no maximise button.
PlayerWindow::PlayerWindow(JukeboxContext& context)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      context_(context),
      browser_(context_.fs, context_.settings.jukeboxList) {
    setObjectName(QStringLiteral("Player"));
    setWindowTitle(QStringLiteral("Platterix " PLATTERIX_VERSION));
    // Widgets and actions must exist before the load steps below, because `showBrowser`,
    // `showModeMarks` and `showNotices` dereference them.
    buildControls();
    buildMenus();

    // The load step, in its order.
    context_.markers.PlayerPlacementPending = StartupMarkers::kPlacementPending;
    // Settings are read before the browser loads and before the mode marks and notices are shown
    // from them.
    ReadSettings(context_.fs, context_.settings);
    ShowStoredPasswordNotice(context_.settings, context_.notices);
    browser_.load();
    showBrowser();
    showModeMarks();
    showNotices();
    // The first `showNotices` runs while the window is still hidden, so it skips the layout pass;
    // later changes arrive through this connection.
    connect(&context_.notices, &OperatorNotices::changed, this, &PlayerWindow::showNotices);
}

PlayerWindow::~PlayerWindow() = default;

QPushButton* PlayerWindow::addButton(const char* name, const QString& caption, const QString& tip,
                                     void (PlayerWindow::*click)()) {
    // The parent is `centralWidget()`, so this must only run after `buildControls` has set the
    // central widget.
    auto* button = named(new QPushButton(caption, centralWidget()), name);
    button->setToolTip(tip);
    button->setFont(designFont());
    connect(button, &QPushButton::clicked, this, click);
    return button;
}

void PlayerWindow::buildControls() {
    auto* area = new QWidget(this);
    setCentralWidget(area);

    Drive1 = named(new DriveListView(area), "Drive1");
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Dir1 = named(new FolderListView(area), "Dir1");
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    Label2 = named(MakePlainLabel(QStringLiteral(". p l s   . m 3 u"), area), "Label2");
    List1 = named(new CheckListView(area), "List1");
    List1->setAccessibleName(QStringLiteral("Playlists in the folder"));
    Label1 = named(MakePlainLabel(QStringLiteral("J u k e b o x"), area), "Label1");
    List2 = named(new CheckListView(area), "List2");
    List2->setAccessibleName(QStringLiteral("Jukebox list"));
    for (QLabel* heading : {Label2, Label1}) {
        heading->setFrameStyle(QFrame::Box | QFrame::Plain);
        heading->setAlignment(Qt::AlignCenter);
        heading->setFont(designFont());
    }
    for (QWidget* list : std::initializer_list<QWidget*>{List1, List2}) list->setFont(designFont());

    Command2 = addButton("Command2", QStringLiteral("Select All"), QString(),
                         &PlayerWindow::Command2_Click);
    Command6 = addButton("Command6", QStringLiteral("Deselect All"), QString(),
                         &PlayerWindow::Command6_Click);
    Command5 = addButton("Command5", QStringLiteral("RELOAD"), QStringLiteral("Start Jukebox"),
                         &PlayerWindow::Command5_Click);
    Command4 = addButton("Command4", QStringLiteral("REMOVE"),
                         QStringLiteral("Remove Selected List(s) From Platterix"),
                         &PlayerWindow::Command4_Click);
    Command3 = addButton("Command3", QStringLiteral("ADD"),
                         QStringLiteral("Add Selected List(s) To Platterix"),
                         &PlayerWindow::Command3_Click);
    Command8 = addButton("Command8", QStringLiteral("Select All"), QString(),
                         &PlayerWindow::Command8_Click);
    Command7 = addButton("Command7", QStringLiteral("Deselect All"), QString(),
                         &PlayerWindow::Command7_Click);

    // The bar starts at the low end of its range, so it shows empty until progress is reported.
    ProgressBar1 = named(new QProgressBar(area), "ProgressBar1");
    ProgressBar1->setAccessibleName(QStringLiteral("Loading progress"));
    ProgressBar1->setRange(1, 2005);
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setOrientation(Qt::Vertical);

    // Parented to the window and then handed to the status bar; stretch 1 gives it the bar's whole
    // width so wrapped notices use the full line.
    NoticeLine = named(MakePlainLabel(this), "NoticeLine");
    NoticeLine->setAccessibleName(QStringLiteral("Notices"));
    NoticeLine->setWordWrap(true);
    NoticeLine->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; font-weight: bold; }"));
    statusBar()->addWidget(NoticeLine, 1);
    statusBar()->setSizeGripEnabled(false);

    // The sink has no `PlayerControl` entry, so the layout pass never moves it. It stays in the
    // central widget, out of sight at `kFocusSinkLeft`, yet can still take the focus.
    FocusSink = named(new QPushButton(QStringLiteral("Command1"), area), "FocusSink");
    FocusSink->setAccessibleName(QStringLiteral("No action"));
    FocusSink->move(twips::ToPixels(kFocusSinkLeft, twips::PerPixel()), 0);

    // The folder view gets the new drive's folder path before `showBrowser` redraws everything
    // from the browser's state.
    connect(Drive1, &DriveListView::drivePicked, this, [this](QChar drive) {
        browser_.setDrive(drive);
        Dir1->display(browser_.folderPath(), context_.fs, true);
        showBrowser();
    });
    connect(Dir1, &FolderListView::folderOpened, this, [this](const QString& folder) {
        browser_.setFolderPath(folder);
        showBrowser();
    });
    connect(List1, &CheckListView::tickChanged, this, [this](int index, bool ticked) {
        browser_.setPlaylistTicked(index, ticked);
        showBrowser();
    });
    connect(List2, &CheckListView::tickChanged, this, [this](int index, bool ticked) {
        browser_.setJukeboxTicked(index, ticked);
        showBrowser();
    });
    // The browser's focus rule runs and is drawn before `playlistListFocused` goes out, so
    // listeners see the updated lists.
    connect(List1, &CheckListView::gotFocus, this, [this] {
        browser_.List1_GotFocus();
        showBrowser();
        emit playlistListFocused();
    });
    connect(List2, &CheckListView::gotFocus, this, [this] {
        browser_.List2_GotFocus();
        showBrowser();
    });
}

void PlayerWindow::buildMenus() {
    // Names each action after its field, gives it the shortcut and connects it to its handler; an
    // empty `QKeySequence` leaves the item without a shortcut.
    auto action = [this](QMenu* menu, const char* name, const QString& caption,
                         const QKeySequence& keys, void (PlayerWindow::*handler)()) {
        QAction* item = named(menu->addAction(caption), name);
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    QMenu* col = menuBar()->addMenu(QStringLiteral("&Collection"));
    abrir = action(col, "abrir", QStringLiteral("&Open..."), QKeySequence(QStringLiteral("Ctrl+O")),
                   &PlayerWindow::abrir_Click);
    guarda = action(col, "guarda", QStringLiteral("Save &As..."),
                    QKeySequence(QStringLiteral("Ctrl+A")), &PlayerWindow::guarda_Click);
    makePlaylists = action(col, "makePlaylists", QStringLiteral("Make &Playlists..."),
                           QKeySequence(), &PlayerWindow::makePlaylists_Click);
    col->addSeparator();
    sal = action(col, "sal", QStringLiteral("E&xit"), QKeySequence(), &PlayerWindow::sal_Click);

    QMenu* mod = menuBar()->addMenu(QStringLiteral("&Mode"));
    juk = action(mod, "juk", QStringLiteral("JukeBox &Simulator"),
                 QKeySequence(QStringLiteral("Ctrl+S")), &PlayerWindow::juk_Click);
    pa = action(mod, "pa", QStringLiteral("Pass&word..."), QKeySequence(), &PlayerWindow::pa_Click);
    venue = action(mod, "venue", QStringLiteral("&Credits, Volume and Attract Mode..."), QKeySequence(),
                   &PlayerWindow::venue_Click);
    phoneRequests = action(mod, "phoneRequests", QStringLiteral("P&hone Requests..."), QKeySequence(),
                           &PlayerWindow::phoneRequests_Click);
    mod->addSeparator();
    pl = action(mod, "pl", QStringLiteral("JukeBox + &MiniPlayer"),
                QKeySequence(QStringLiteral("Ctrl+M")), &PlayerWindow::pl_Click);
    // A click toggles these marks by itself, but the handlers then reset them from the settings
    // through `showModeMarks`, so a mark always follows the stored state.
    for (QAction* marked : {juk, pa, pl}) marked->setCheckable(true);
    // The getter runs at each use, so the menu finds the player set later by `setScreenPlayer`;
    // until then it gets null.
    soundMenu = named(new SoundMenu(*mod, context_.config, [this]() -> MediaPlayer* {
        return screenPlayer_ ? screenPlayer_() : nullptr;
    }, this), "soundMenu");
    // The sound items ask for the lock password through the same prompt and guess counter as the
    // other operator dialogs.
    soundMenu->setOperatorCheck([this] { return operatorAllowed(); });
    soundMenu->setNotices(&context_.notices);
    playbackMenu_ = named(new PlaybackMenu(*mod, context_.config, this), "playbackMenu");

    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("&Help"));
    contenido = action(ayuda, "contenido", QStringLiteral("&Contents..."), QKeySequence(Qt::Key_F1),
                       &PlayerWindow::contenido_Click);
    ayuda->addSeparator();
    acerca = action(ayuda, "acerca", QStringLiteral("&About Platterix..."), QKeySequence(),
                    &PlayerWindow::acerca_Click);
}

// Maps each `PlayerControl` to its widget, so `Form_Resize` can walk the layout's array by index.
QWidget* PlayerWindow::control(PlayerControl which) const {
    switch (which) {
        case PlayerControl::Drive1:
            return Drive1;
        case PlayerControl::Dir1:
            return Dir1;
        case PlayerControl::Label2:
            return Label2;
        case PlayerControl::List1:
            return List1;
        case PlayerControl::Command2:
            return Command2;
        case PlayerControl::Command6:
            return Command6;
        case PlayerControl::Command5:
            return Command5;
        case PlayerControl::ProgressBar1:
            return ProgressBar1;
        case PlayerControl::Command4:
            return Command4;
        case PlayerControl::Command3:
            return Command3;
        case PlayerControl::Command8:
            return Command8;
        case PlayerControl::Command7:
            return Command7;
        case PlayerControl::List2:
            return List2;
        case PlayerControl::Label1:
            return Label1;
    }
    return nullptr;
}

// Only a change of size runs the full pass, and that pass replaces width and height with the size
// class's values. Left and top are replaced too while placement is pending. If the pass is skipped
// (already laying out, or minimised), `rect_` keeps the new values without applying them.
void PlayerWindow::Move(double left, double top, double width, double height) {
    const bool resized = width != rect_.width || height != rect_.height;
    rect_ = {left, top, width, height};
    if (resized) {
        Form_Resize();
    } else {
        // A pure move applies `rect_` directly; the controls keep their rectangles because the
        // inner size is unchanged.
        ApplyTwipsGeometry(*this, rect_, true);
    }
}

void PlayerWindow::Form_Resize() {
    // A minimised window can be neither moved nor sized: the pass on restoring lays it out.
    if (laying_ || isMinimized()) return;
    // `ApplyTwipsGeometry` and `setGeometry` raise move and resize events; the flag stops them
    // from re-entering the pass or being stored as user moves.
    laying_ = true;
    const QSizeF workArea = twips::WorkArea();
    const PlayerWindowClass& windowClass = PlayerWindowClassFor(workArea.width());
    const PlayerWindowPlacement placement = PlacePlayerWindow(
        windowClass, workArea,
        {context_.markers.placementPending(), context_.markers.SplashClosed == kSplashHandingOver});
    // A position comes back only while placement is pending; otherwise the left and top already in
    // `rect_` (perhaps set by the user) stay.
    if (placement.position) {
        rect_.left = placement.position->x();
        rect_.top = placement.position->y();
    }
    rect_.width = placement.size.width();
    rect_.height = placement.size.height();
    ApplyTwipsGeometry(*this, rect_, true);

    // Controls are placed in the area below the menu bar.
    const double perPixel = twips::PerPixel(screen());
    // For example, a 6000-twip height at 15 twips per pixel with a 20-pixel menu bar and no
    // notices gives 6000 / 15 − 20 = 380 pixels of inner height.
    const float innerWidth = static_cast<float>(rect_.width / perPixel);
    // The status bar is hidden whenever there are no notices, so its height is subtracted only
    // while it shows.
    const int noticeHeight = !statusBar()->isHidden() ? statusBar()->sizeHint().height() : 0;
    const float innerHeight = static_cast<float>(rect_.height / perPixel -
                                                 menuBar()->sizeHint().height() - noticeHeight);
    const PlayerControlLayout layout = LayOutPlayerControls(windowClass, innerWidth, innerHeight);
    for (int i = 0; i < kPlayerControlCount; ++i) {
        const auto which = static_cast<PlayerControl>(i);
        const PlayerControlRect& r = layout[which];
        QWidget* widget = control(which);
        // A rectangle without a height keeps the widget's own preferred height.
        const int height = r.height ? rounded(*r.height) : widget->sizeHint().height();
        widget->setGeometry(rounded(r.left), rounded(r.top), rounded(r.width), height);
    }
    laying_ = false;
}

// Redraws all four views from the browser and enables each button by the browser's rule for it;
// the progress bar and focus sink are left alone.
void PlayerWindow::showBrowser() {
    Drive1->display(context_.fs.driveMap(), browser_.drive());
    Dir1->display(browser_.folderPath(), context_.fs);
    List1->display(browser_.playlists());
    List2->display(browser_.jukeboxList());
    const std::pair<QPushButton*, BrowserButton> buttons[] = {
        {Command2, BrowserButton::Command2}, {Command6, BrowserButton::Command6},
        {Command3, BrowserButton::Command3}, {Command4, BrowserButton::Command4},
        {Command8, BrowserButton::Command8}, {Command7, BrowserButton::Command7},
        {Command5, BrowserButton::Command5},
    };
    for (const auto& [button, rule] : buttons) button->setEnabled(browser_.isEnabled(rule));
}

// Labels take their own size; the progress bar keeps its font.
void PlayerWindow::applyManagerFonts(float listsAndButtons, float labels) {
    const auto resize = [](QWidget* control, float points) {
        QFont font = control->font();
        font.setPointSizeF(points);
        control->setFont(font);
    };
    for (QWidget* control :
         std::initializer_list<QWidget*>{Drive1, Dir1, List1, List2, Command2, Command6, Command5,
                                         Command4, Command3, Command8, Command7}) {
        resize(control, listsAndButtons);
    }
    resize(Label1, labels);
    resize(Label2, labels);
}

// Marks come from the settings, never from the click, so a failed or refused change shows the
// stored state.
void PlayerWindow::showModeMarks() {
    juk->setChecked(context_.settings.mode == JukeboxMode::Simulator);
    pl->setChecked(context_.settings.mode == JukeboxMode::MiniPlayer);
    pa->setChecked(context_.settings.passwordEnabled);
}

void PlayerWindow::showNotices() {
    const QStringList lines = context_.notices.lines();
    // One notice per line; the label wraps longer lines.
    NoticeLine->setText(lines.join(u'\n'));
    statusBar()->setVisible(!lines.isEmpty());
    // While hidden (as during construction) no pass runs; `showWindow` does the first one.
    if (isVisible()) Form_Resize();  // the controls make room for the notices, or take it back
}

void PlayerWindow::focusSink() {
    FocusSink->setFocus(Qt::OtherFocusReason);
}

// Every button moves the focus away from both lists first, so that the next click into a
// list raises its focus event again.
void PlayerWindow::runCommand(void (PlaylistBrowser::*command)()) {
    // The focus leaves both lists before the command runs, so neither list still holds it
    // afterwards.
    focusSink();
    (browser_.*command)();
    showBrowser();
}

void PlayerWindow::Command2_Click() {
    runCommand(&PlaylistBrowser::Command2_Click);
}

void PlayerWindow::Command6_Click() {
    runCommand(&PlaylistBrowser::Command6_Click);
}

void PlayerWindow::Command3_Click() {
    runCommand(&PlaylistBrowser::Command3_Click);
}

void PlayerWindow::Command4_Click() {
    runCommand(&PlaylistBrowser::Command4_Click);
}

void PlayerWindow::Command8_Click() {
    runCommand(&PlaylistBrowser::Command8_Click);
}

void PlayerWindow::Command7_Click() {
    runCommand(&PlaylistBrowser::Command7_Click);
}

void PlayerWindow::abrir_Click() {
    const QString path = AskOpenCollection(this, context_.fs, context_.config);
    // A non-collection file is reported and still finishes the open, the same as a good file; only
    // an unreadable one skips `finishCollectionOpen`.
    const CollectionOpen opened = browser_.loadCollection(path);
    if (opened == CollectionOpen::NotACollection) ShowNotACollection(this, path);
    // A file that cannot be read ends the command: the list and the buttons stay as they were.
    if (opened != CollectionOpen::Unreadable) browser_.finishCollectionOpen();
    showBrowser();
}

void PlayerWindow::guarda_Click() {
    const QString path = AskSaveCollection(this, context_.fs, context_.config);
    // The snapshot is taken before the path is checked, so `savedList` is updated even when the
    // path is empty and nothing is written.
    SnapshotJukeboxList(context_.settings.jukeboxList, context_.settings.savedList);
    if (path.isEmpty()) return;
    const bool written = WriteCollection(path, context_.settings.savedList, context_.fs);
    // The write's success or failure reaches the operator as a notice, not as a dialog.
    ReportCollectionWrite(context_.notices, context_.fs, path, written);
}

void PlayerWindow::makePlaylists_Click() {
    const MakePlaylistsOutcome outcome = RunMakePlaylistsCommand(this, context_.fs);
    // With nothing made, the folder and lists are not refreshed.
    if (outcome.made.isEmpty()) return;
    // The browser rereads the folder before any made playlists are added to the jukebox list.
    browser_.Dir1_Change();  // the browsed folder may hold new playlists
    if (outcome.addToJukebox) browser_.addPlaylists(outcome.made);
    showBrowser();
}

void PlayerWindow::sal_Click() {
    close();
}

void PlayerWindow::juk_Click() {
    switchMode(JukeboxMode::Simulator);
}

void PlayerWindow::pl_Click() {
    switchMode(JukeboxMode::MiniPlayer);
}

// The mode and its marks change first, then the settings block is rebuilt and written. The signal
// goes out after the write whether it succeeded or not; the result is only reported as a notice.
void PlayerWindow::switchMode(JukeboxMode mode) {
    SettingsState& settings = context_.settings;
    settings.mode = mode;
    showModeMarks();
    settings.ModeBlock = MakeModeBlock(ModeValue(mode));
    ReportSettingsWrite(context_.notices, context_.fs, WriteSettings(context_.fs, settings));
    emit modeSwitched();
}

void PlayerWindow::pa_Click() {
    PasswordSetupDialog dialog(context_.settings, context_.fs, context_.windowManager, this);
    // A write is reported only when the dialog is accepted; the marks and the password notice are
    // refreshed either way.
    if (dialog.exec() == QDialog::Accepted) {
        ReportSettingsWrite(context_.notices, context_.fs, dialog.settingsWritten());
    }
    showModeMarks();  // the check mark of `pa` follows the lock switch
    ShowStoredPasswordNotice(context_.settings, context_.notices);
}

// With no password enabled the operator passes without a prompt. Every prompt shares
// `venueGuesses_`, so wrong guesses count across the venue, phone-request and sound items.
bool PlayerWindow::operatorAllowed() {
    const SettingsState& settings = context_.settings;
    if (!settings.passwordEnabled) return true;
    PasswordPrompt pedida(settings.storedPassword, context_.windowManager, this, &venueGuesses_);
    return pedida.exec() == QDialog::Accepted;
}

void PlayerWindow::venue_Click() {
    if (!operatorAllowed()) return;
    VenueDialog dialog(context_.venue, this);
    dialog.exec();
}

void PlayerWindow::phoneRequests_Click() {
    if (!operatorAllowed()) return;
    emit phoneRequestsWanted();
}

void PlayerWindow::contenido_Click() {
    ShowHelpContents(HelpFilePath());
}

void PlayerWindow::acerca_Click() {
    AboutBox about(this);
    about.exec();
}

// Runs on each activation; the browser takes the remembered drive map before the views are redrawn
// from it.
void PlayerWindow::Form_Activate() {
    browser_.refreshDrives(RememberedDriveMap(context_.config));
    // Folders made or removed elsewhere show when the operator comes back to the window.
    Dir1->display(browser_.folderPath(), context_.fs, true);
    showBrowser();
    // Clears the focus from the lists, so the next click into one raises its focus event again.
    focusSink();
}

bool PlayerWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
            Form_Activate();
            break;
        case QEvent::WindowDeactivate:
            // After the window first loses activation, later layout passes only size it and leave
            // its place to the user.
            context_.markers.PlayerPlacementPending = StartupMarkers::kPlacementDone;
            break;
        default:
            break;
    }
    return QMainWindow::event(event);
}

void PlayerWindow::paintEvent(QPaintEvent* event) {
    // Set on every paint, before the base class paints.
    context_.markers.ProxyReadiness = StartupMarkers::kProxyReady;
    QMainWindow::paintEvent(event);
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // A place the user drags the window to is the window's place from now on.
    if (!laying_ && isVisible() && !rect_.isParked()) {
        const double perPixel = twips::PerPixel(screen());
        rect_.left = twips::FromPixels(x(), perPixel);
        rect_.top = twips::FromPixels(y(), perPixel);
    }
}

void PlayerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A pass skipped while the window was minimised runs here, once the state change shows it is
    // no longer minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // Behind a locked jukebox screen, a close request from outside (the window manager,
    // another program) must not end the jukebox under the visitors' hands.
    if (event->spontaneous() && closeGuard_ && closeGuard_()) {
        event->ignore();
        return;
    }
    event->accept();  // otherwise the close is never refused
    // Sent only after the close is accepted, never for a refused one.
    emit closed();
}

}  // namespace platterix
