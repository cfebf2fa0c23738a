#include "jukebox_window.h"

#include "catalogue/album_art.h"
#include "cover_frames.h"
#include "cover_picture.h"
#include "display_covers.h"
#include "phone_invite.h"
#include "elements.h"
#include "password/password_prompt.h"
#include "platform/artwork.h"
#include "platform/colour_value.h"
#include "platform/mini_player_layout.h"
#include "platform/front_keeper.h"
#include "platform/mpv_media_player.h"
#include "platform/physical_size.h"
#include "platform/pixel_rounding.h"
#include "platform/plain_text.h"
#include "screen_fitting.h"
#include "screen_timers.h"
#include "screen_search.h"
#include "settings/sound_config.h"
#include "song_list_view.h"
#include "venue_screen.h"
#include "context/jukebox_context.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <cmath>

namespace platterix {

namespace {

// Colours of the design, as &H00BBGGRR& values.
constexpr std::uint32_t kFrameGreen = 0x005AFA4E;    // selection frames
constexpr std::uint32_t kGridYellow = 0x0000FFFF;    // now-playing frame segments
constexpr std::uint32_t kSongListBack = 0x000A0F1D;  // song list
constexpr std::uint32_t kSongListText = 0x000000FF;
constexpr std::uint32_t kNowPlaying = 0x0000FF00;    // heading text
constexpr std::uint32_t kPanelBack = 0x00003301;     // heading panel, hatch backs
constexpr std::uint32_t kHeadingHatch = 0x00024009;  // heading panel's hatch, frame text
constexpr std::uint32_t kQueueHatch = 0x00004000;    // queue panel's hatch
constexpr std::uint32_t kHighlight = 0x80000014;  // system 3-D highlight
constexpr std::uint32_t kShadow = 0x80000010;     // system button shadow
constexpr int kDesignLineWidth = 6;
// Our own: the screen's background and the logo's letters.
const QColor kScreenBack(8, 8, 14);
const QColor kLogoYellow(255, 214, 90);

const QString kLogo = QStringLiteral("P    l    a    t    t    e    r    i    x");

// The fixed lines' own names, in the order of `FixedLine`.
constexpr std::array<const char*, kFixedLineCount> kFixedLineNames = {
    "Line1", "Line2", "Line3",  "Line4",  "Line7",  "Line6(0)",
    "Line9", "Line8", "Line12", "Line13", "Line14", "Line15"};

// Names a control array's elements by their index, counted from 0: "Label2(0)".."Label2(33)".
template <class Element, std::size_t N>
void NameArray(const std::array<Element*, N>& elements, const char* name) {
    for (std::size_t i = 0; i < N; ++i) {
        elements[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    }
}

QRect toRect(const LayoutRect& r) {
    return QRect(rounded(r.left), rounded(r.top), rounded(r.width), rounded(r.height));
}

QLineF toLine(const LayoutLine& l) {
    return QLineF(l.x1, l.y1, l.x2, l.y2);
}

QFont arial(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"));
    // Letters Arial (Liberation Sans) lacks, such as Japanese titles, come from Noto CJK.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setBackColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setFontSize(QWidget* widget, std::optional<float> points) {
    if (!points) return;
    QFont font = widget->font();
    font.setPointSizeF(*points);
    widget->setFont(font);
}

}  // namespace

JukeboxWindow::JukeboxWindow(JukeboxContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      context_(context),
      catalogue_(context.catalogue),
      pages_(state_, context.catalogue, context.fs, *this),
      selection_(
          state_, context.catalogue, *this, [this] { NoteUserActivity(); },
          [this](const QList<ChosenSong>& songs) {
              Playback now = playback();
              EnqueueWholeAlbum(now, songs);
          }) {
    setWindowTitle(QStringLiteral("800x600"));
    setBackColour(this, kScreenBack);
    setCursor(QCursor(QPixmap::fromImage(artwork::JukeboxCursor()), 4, 2));
    Timer1.setInterval(300);
    Timer2.setInterval(30000);
    Timer4.setInterval(45000);
    Timer5.setInterval(500);
    // Children by their names, so that tests find them through the window.
    for (auto [timer, name] : {std::pair{&Timer1, "Timer1"}, std::pair{&Timer2, "Timer2"},
                               std::pair{&Timer4, "Timer4"}, std::pair{&Timer5, "Timer5"}}) {
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
    }
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(state_, queue_, *this); });
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(state_, *this); });
    connect(&Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(state_, *this); });
    connect(&Timer4, &QTimer::timeout, this, [this] {
        if (!state_.UserActive) search_->userWentIdle();  // the wall as it was for the next visitor
    });
    connect(&Timer5, &QTimer::timeout, this, [this] { Timer5_Timer(state_, queue_, *this); });
    buildElements();
    connect(&covers_, &CoverLoader::coverDone, this, &JukeboxWindow::coverDone);
    setAttribute(Qt::WA_AcceptTouchEvents);
    touchClock_.start();
    longPress_.setSingleShot(true);
    longPress_.setTimerType(Qt::PreciseTimer);  // a coarse timer may come a little early
    longPress_.setInterval(int(TouchThresholds().longPressMs));
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Still held in place: the right click happens while the finger is down.
        if (touch_.takeLongPress(touchClock_.elapsed())) {
            clickAlbum(touchSlot_, Qt::RightButton);
        } else if (const qint64 wait = touch_.untilLongPress(touchClock_.elapsed());
                   touch_.isDown() && wait > 0) {
            longPress_.start(int(wait));  // early after all
        }
    });
    keeper_ = std::make_unique<FrontKeeper>(*this, context.windowManager);
    keeper_->onGrabChanged = [this](bool holds, GrabResult why) { showLockTrouble(holds, why); };
    displayCovers_ = std::make_unique<DisplayCovers>(*this, kScreenBack, kLogoYellow);
    watchDisplays();
    Form_Load();
    venue_ = std::make_unique<VenueScreen>(
        *this, context.venue, context.catalogue, context.fs, *MediaPlayer1,
        VenueScreen::Screen{[this] { return playback(); },
                            [this] { return isVisible() && isOnScreen(); },
                            [this] { return albumWall(); }});
}

JukeboxWindow::~JukeboxWindow() = default;

Playback JukeboxWindow::playback() {
    return {state_, queue_, watch_, catalogue_, *this, random_, &memory_, &context_.venue.credits};
}

void JukeboxWindow::buildElements() {
    const QPalette system = palette();
    const QColor highlight = ColourFromValue(kHighlight, system);
    const QColor shadow = ColourFromValue(kShadow, system);

    // The logo strip at the top.
    Image2 = MakePlainLabel(this);
    Image2->setAccessibleName(QStringLiteral("Platterix"));  // the logo strip
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap::fromImage(artwork::LogoStrip(QSize(380, 12))));
    for (int i : {1, 0}) {
        Label17[i] = MakePlainLabel(kLogo, this);
        Label17[i]->setFont(arial(14, true));
        Label17[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setTextColour(Label17[1], shadow);
    setTextColour(Label17[0], kLogoYellow);

    // The album grid.
    for (int s = 0; s < kSlotCount; ++s) {
        Image1[s] = new CoverElement(this);
        connect(Image1[s], &CoverElement::pressed, this,
                [this, s](Qt::MouseButton b) { selection_.PickWholeAlbum(s, b); });
        connect(Image1[s], &CoverElement::clicked, this, [this, s] { selection_.OpenAlbum(s); });
        connect(Image1[s], &CoverElement::pictureRectChanged, this, [this, s] { fitFramesToCover(s); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        Label6[s] = MakePlainLabel<ClickableLabel>(this);
        Label6[s]->setAlignment(Qt::AlignCenter);
        Label6[s]->setWordWrap(true);
        Label6[s]->setFont(arial(12, true, true));
        setTextColour(Label6[s], Qt::white);
        connect(Label6[s], &ClickableLabel::pressed, this,
                [this, s](Qt::MouseButton b) { selection_.PickWholeAlbum(s, b); });
        connect(Label6[s], &ClickableLabel::clicked, this, [this, s] { selection_.OpenAlbum(s); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        Shape1[s] = new FrameElement(ColourFromValue(kFrameGreen), kDesignLineWidth, this);
    }
    for (int i = 0; i < kGridSegmentCount; ++i) {
        Line5[i] = new LineElement(ColourFromValue(kGridYellow), kDesignLineWidth, this);
    }

    // The right-hand panel: heading, queue and song list.
    Label5 = MakePlainLabel(this);
    Label5->setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackColour(Label5, ColourFromValue(kPanelBack));
    Shape2[1] = new HatchPanel(ColourFromValue(kPanelBack), ColourFromValue(kHeadingHatch), this);
    Label1 = MakePlainLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arial(13.8));
    setTextColour(Label1, ColourFromValue(kNowPlaying));

    Label3 = MakePlainLabel(this);
    Label3->setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackColour(Label3, Qt::black);
    setTextColour(Label3, ColourFromValue(kHeadingHatch));
    Shape2[0] = new HatchPanel(ColourFromValue(kPanelBack), ColourFromValue(kQueueHatch), this);
    for (int i = 0; i < 34; ++i) {
        Label2[i] = MakePlainLabel(this);
        Label2[i]->setFont(arial(7.8));
        Label2[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColour(Label2[i], QColor(0, 255, 0));
    }
    // The playing song's label and the spare one past the last are never on the screen.
    Label2[0]->move(-10000, -10000);
    Label2[33]->move(-10000, -10000);
    List1 = new SongListView(this);
    List1->setAccessibleName(QStringLiteral("Songs of the album"));
    QFont songs = arial(7.8);
    songs.setUnderline(true);
    List1->setFont(songs);
    setBackColour(List1, ColourFromValue(kSongListBack));
    setTextColour(List1, ColourFromValue(kSongListText));
    List1->fitTickBoxesToText();
    List1->setCursor(cursor());
    connect(List1, &SongListView::ticked, this, [this](int row) {
        Playback now = playback();
        List1_ItemCheck(now, row, List1->item(row)->text());
    });

    // Page bar, Back button, minimise box and the window's edges.
    HScroll1 = new PageScrollBar(this);
    HScroll1->setAccessibleName(QStringLiteral("Album pages"));
    HScroll1->setRange(0, 0);  // until the first reload no value addresses an Album
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setTracking(false);  // a page turns when the thumb is let go
    HScroll1->setFocusPolicy(Qt::ClickFocus);
    HScroll1->installEventFilter(this);
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { pages_.HScroll1_Change(value); });

    Command2 = new QPushButton(QStringLiteral("Back"), this);
    Command2->setToolTip(QStringLiteral("Back"));
    // In the colours of the page bar beside it rather than a grey desktop button.
    Command2->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1b0d18; color: #ffd65a; border: 1px solid #5a2a48;"
        " border-radius: 3px; padding: 0 6px; font-weight: bold; }"
        "QPushButton:pressed { background: #5a2a48; }"));
    Command2->setFocusPolicy(Qt::NoFocus);
    connect(Command2, &QPushButton::released, this, [this] { pages_.Command2_MouseUp(); });
    connect(Command2, &QPushButton::clicked, this, [this] { pages_.Command2_Click(); });

    Label4 = MakePlainLabel<ClickableLabel>(this);
    Label4->setText(QStringLiteral("_"));
    Label4->setToolTip(QStringLiteral("Minimize"));
    Label4->setAccessibleName(QStringLiteral("Minimize"));
    setTextColour(Label4, highlight);
    connect(Label4, &ClickableLabel::pressed, this,
            [this](Qt::MouseButton) { Label4_MouseDown(); });
    connect(Label4, &ClickableLabel::released, this, [this] { Label4_MouseUp(); });
    connect(Label4, &ClickableLabel::clicked, this, [this] { Label4_Click(); });

    const std::array<bool, kFixedLineCount> highlighted = {
        true, false, false, true,    // Line1 top, Line2 bottom, Line3 right, Line4 left
        true, false, true,  false,   // Line7 top, Line6(0) bottom, Line9 left, Line8 right
        true, false, true,  false};  // Line12 left, Line13 right, Line14 top, Line15 bottom
    for (int i = 0; i < kFixedLineCount; ++i) {
        fixedLines[i] = new LineElement(highlighted[i] ? highlight : shadow, 1, this);
    }

    MediaPlayer1 = new MpvMediaPlayer(context_.fs, ReadSoundChoices(context_.config), this);
    connect(MediaPlayer1, &MediaPlayer::newStream, this, [this] {
        Playback now = playback();
        MediaPlayer1_NewStream(now);
    });
    connect(MediaPlayer1, &MediaPlayer::endOfStream, this, [this](bool failed) {
        Playback now = playback();
        MediaPlayer1_EndOfStream(now, failed);
    });
    connect(MediaPlayer1, &MediaPlayer::gotFocus, this, [this] { MediaPlayer1_GotFocus(*this); });

    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setAccessibleName(QStringLiteral("No action"));
    Command1->move(-1000, -1000);  // off the window: it only takes the focus

    // Every element by its own name, so that tests find them through the window.
    NameArray(Image1, "Image1");
    NameArray(Label6, "Label6");
    NameArray(Shape1, "Shape1");
    NameArray(Line5, "Line5");
    NameArray(Label2, "Label2");
    NameArray(Shape2, "Shape2");
    NameArray(Label17, "Label17");
    for (int i = 0; i < kFixedLineCount; ++i) {
        fixedLines[i]->setObjectName(QLatin1String(kFixedLineNames[i]));
    }
    const std::pair<QObject*, const char*> single[] = {
        {List1, "List1(0)"},    {Label1, "Label1"},
        {Label5, "Label5"},     {Label3, "Label3"},
        {HScroll1, "HScroll1"}, {Command2, "Command2"},
        {Label4, "Label4"},     {Image2, "Image2"},
        {Command1, "Command1"}, {MediaPlayer1, "MediaPlayer1"}};
    for (const auto& [element, name] : single) element->setObjectName(QLatin1String(name));

    search_ = std::make_unique<ScreenSearch>(
        *this, *HScroll1, context_.search, catalogue_, context_.fs,
        SearchHooks{
            [this](int album, int song) {
                Playback now = playback();
                TickFoundSong(now, album, song);
            },
            [this](int album) {
                turnToPage(PageOfAlbum(album));
                selection_.OpenFoundAlbum(album);
            },
            [this](int album) { selection_.QueueFoundAlbum(album); },
            [this](int page) { turnToPage(page); },
            [this] { NoteUserActivity(); },
            [this] { return simulatorMode(); },
        });
}

void JukeboxWindow::Form_Load() {
    state_ = ScreenState();
    clearScreen();
    pages_.FillAlbumPage(1);
}

void JukeboxWindow::clearScreen() {
    for (QLabel* title : Label6) title->hide();
    for (QLabel* label : Label2) {
        setTextColour(label, QColor(0, 255, 0));
        label->clear();
        label->hide();
    }
    for (LineElement* segment : Line5) segment->hide();
    for (FrameElement* frame : Shape1) frame->hide();
    Command2->hide();
    List1->hide();
    Label1->clear();
    stopTimers();
    Timer1.start();
}

void JukeboxWindow::restart(QTimer& timer) {
    timer.stop();
    timer.start();
}

void JukeboxWindow::stopTimers() {
    Timer1.stop();
    Timer2.stop();
    Timer4.stop();
    Timer5.stop();
}

QTimer& JukeboxWindow::timer(ScreenTimer which) {
    switch (which) {
        case ScreenTimer::Timer1:
            return Timer1;
        case ScreenTimer::Timer2:
            return Timer2;
        case ScreenTimer::Timer4:
            return Timer4;
        case ScreenTimer::Timer5:
            break;
    }
    return Timer5;
}

void JukeboxWindow::restartTimer(ScreenTimer which) {
    restart(timer(which));
}

void JukeboxWindow::stopTimer(ScreenTimer which) {
    timer(which).stop();
}

void JukeboxWindow::NoteUserActivity() {
    platterix::NoteUserActivity(state_, *this);
}

void JukeboxWindow::Move(double left, double top, double width, double height) {
    const bool resized = width != rect_.width || height != rect_.height;
    rect_ = {left, top, width, height};
    if (resized) {
        Form_Resize();
    } else {
        applyPlace();
    }
    // A mode switch lays the screen out again: an active screen locks (or lets go) at once.
    lockIfActive();
    updateDisplayCovers();
}

void JukeboxWindow::Form_Resize() {
    if (laying_) return;
    laying_ = true;
    // The screen covers the whole display it is on; the band (fonts, widths, the mini
    // player's place) follows the desktop's work area.
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = display ? display->geometry() : QRect(0, 0, 800, 600);
    const double perPixel = twips::PerPixel(display);
    const JukeboxLayout layout = LayOutJukeboxScreen(
        {static_cast<float>(area.width()), static_cast<float>(area.height()), twips::WorkArea(),
         context_.settings.mode == JukeboxMode::MiniPlayer, state_.ScreenReady != kScreenHeld});
    band_ = layout.band;
    emit managerFontsChanged(layout.band->managerFonts);
    rect_ = {layout.window.left + twips::FromPixels(area.x(), perPixel),
             twips::FromPixels(area.y(), perPixel), twips::FromPixels(area.width(), perPixel),
             twips::FromPixels(area.height(), perPixel)};
    applyLayout(layout, display, area.size());
    if (venue_) venue_->layOut(layout);
    applyPlace();
    // The small player may have grown to stay usable: what it was given is what comes back.
    const bool playerShown = layout.MediaPlayer1.top.has_value();
    saved_.SavedMediaWidth =
        playerShown ? float(MediaPlayer1->width()) : layout.recorded.SavedMediaWidth;
    saved_.SavedMediaLeft = playerShown ? float(MediaPlayer1->x()) : layout.recorded.SavedMediaLeft;
    saved_.SavedScreenWidth = rect_.width;
    saved_.SavedScreenHeight = rect_.height;
    laying_ = false;
}

void JukeboxWindow::applyLayout(const JukeboxLayout& layout, const QScreen* display,
                                QSize inner) {
    const BandStyle& style = layout.band->style;
    const MediaPlayerRect& media = layout.MediaPlayer1;
    const QRect current = MediaPlayer1->geometry();
    const double dpi = display ? display->physicalDotsPerInch() : 0;
    const double ratio = display ? display->devicePixelRatio() : 1;
    const QRect designed(rounded(media.left), media.top ? rounded(*media.top) : current.y(),
                         rounded(media.width),
                         media.height ? rounded(*media.height) : current.height());
    // On the screen the small player is never smaller than its buttons and text need; it
    // grows towards the screen's middle, keeping its corner.
    MediaPlayer1->setGeometry(
        media.top ? GrowInPlace(designed, miniPlayerMinimumSize(TouchMinimums(dpi, ratio)),
                                QRect(QPoint(0, 0), inner))
                  : designed);

    for (int s = 0; s < kSlotCount; ++s) {
        Image1[s]->setGeometry(toRect(layout.Image1[s]));
        Shape1[s]->setGeometry(toRect(layout.Shape1[s]));
        titleBoxes_[s] = toRect(layout.Label6[s]);
        Label6[s]->setGeometry(titleBoxes_[s]);
        if (style.shape1Width) Shape1[s]->setBorderWidth(*style.shape1Width);
        if (style.label6FontSize) titlePoints_ = *style.label6FontSize;
    }
    for (int i = 0; i < kGridSegmentCount; ++i) {
        if (style.line5Width) bandLineWidth_ = *style.line5Width;
        Line5[i]->setLineWidth(bandLineWidth_);
        Line5[i]->setLine(toLine(layout.Line5[i]));
    }
    for (int i = 0; i < kFixedLineCount; ++i) fixedLines[i]->setLine(toLine(layout.lines[i]));

    // The song list ends above the Back button instead of running under it.
    List1->setGeometry(toRect(SongListClearOf(layout.List1, layout[FixedBox::Command2], 2)));
    setFontSize(List1, style.list1FontSize);
    List1->fitTickBoxesToText();
    setFontSize(Label1, style.label1FontSize);
    for (int j = SongLinePositions::kFirst; j <= SongLinePositions::kLast; ++j) {
        setFontSize(Label2[j], style.label2FontSize);
        Label2[j]->adjustSize();
        Label2[j]->move(rounded(layout.Label2[j].left), rounded(layout.Label2[j].top));
    }
    fitLogo(layout);
    const std::pair<QWidget*, FixedBox> boxes[] = {
        {Label4, FixedBox::Label4}, {Image2, FixedBox::Image2},     {Shape2[1], FixedBox::Shape2_1},
        {Label5, FixedBox::Label5}, {Label1, FixedBox::Label1},     {Shape2[0], FixedBox::Shape2_0},
        {Label3, FixedBox::Label3}, {HScroll1, FixedBox::HScroll1}, {Command2, FixedBox::Command2},
    };
    for (const auto& [widget, box] : boxes) widget->setGeometry(toRect(layout[box]));
    // The heading's letters, accents and descenders included, fit its height.
    Label1->setFont(ShrunkToFit(Label1->font(), [this](const QFontMetrics& m) {
        return LineFitsHeight(m, Label1->contentsRect().height());
    }));
    for (int s = 0; s < kSlotCount; ++s) fitTitle(s);
    HScroll1->setButtonWidth(
        PixelsForMillimetres(kTouchTargetMillimetres, dpi, ratio));
    QFont back = Command2->font();
    back.setPixelSize(std::max(kMinimumTextPixels, Command2->height() * 3 / 5));
    Command2->setFont(back);
    search_->layOut(layout, PixelsForMillimetres(kTouchTargetMillimetres, dpi, ratio));
    for (int s = 0; s < kSlotCount; ++s) fitFramesToCover(s);
    placeInvite();
}

void JukeboxWindow::placeInvite() {
    if (!invite_) return;
    invite_->place(PanelAbove(Label3->geometry(), MediaPlayer1->geometry()));
    invite_->setPanelVisible(!Label3->isHidden());
    fitQueueToInvite();
}

void JukeboxWindow::fitQueueToInvite() {
    QList<QRect> lines;
    for (int j = SongLinePositions::kFirst; j <= SongLinePositions::kLast; ++j) {
        lines.append(Label2[j]->geometry());
    }
    const bool invited = invite_ && invite_->hasCode();
    queueLinesShown_ = QueueLinesClearOf(lines, invited ? std::optional(invite_->y()) : std::nullopt);
    const bool queueView = !Label3->isHidden();  // the queue panel is up, not a song list
    for (int j = SongLinePositions::kFirst; j <= SongLinePositions::kLast; ++j) {
        Label2[j]->setVisible(queueView && j <= std::min(queueLinesShown_, queue_.QueueLast()));
    }
}

void JukeboxWindow::fitLogo(const JukeboxLayout& layout) {
    // The band's size, made smaller where the letters and their shadow would run past the end
    // of the strip behind them or be higher than it; then centred on the strip's height, the
    // shadow keeping its offset.
    // The letters run along the picture strip `Image2` and may be as high as the title strip
    // between its top and bottom rules (the band's font sizes are meant for that height).
    const LayoutRect& pictureStrip = layout[FixedBox::Image2];
    const float ruleTop = layout[FixedLine::Line7].y1 + 1;
    const float ruleBottom = layout[FixedLine::Line6_0].y1 - 1;
    const LayoutRect strip{pictureStrip.left, ruleTop, pictureStrip.width, std::max(1.0f, ruleBottom - ruleTop)};
    QFont font = Label17[0]->font();
    if (layout.band->style.label17FontSize) font.setPointSizeF(*layout.band->style.label17FontSize);
    const float left = std::max(layout.Label17[0].left, layout.Label17[1].left);
    const float shadowRise = layout.Label17[0].top - layout.Label17[1].top;
    font = ShrunkToFit(font, [&](const QFontMetrics& m) {
        const QRect ink = m.tightBoundingRect(kLogo);
        return left + m.horizontalAdvance(kLogo) <= strip.left + strip.width &&
               ink.height() + shadowRise <= strip.height;
    });
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(kLogo);
    // The top of the shadow's letters, then each label's own top (its letters start at the
    // font's ascent plus the ink's offset from the baseline).
    const float inkTop = strip.top + (strip.height - (ink.height() + shadowRise)) / 2;
    const float shadowTop = inkTop - (metrics.ascent() + ink.top());
    const std::array<float, 2> tops = {shadowTop + shadowRise, shadowTop};
    for (int i = 0; i < 2; ++i) {
        Label17[i]->setFont(font);
        Label17[i]->adjustSize();
        Label17[i]->move(rounded(layout.Label17[i].left), rounded(tops[i]));
    }
}

void JukeboxWindow::applyPlace() {
    ApplyTwipsGeometry(*this, rect_);
}

void JukeboxWindow::resumeTimers() {
    restart(Timer1);
    restart(Timer2);
    restart(Timer4);
    if (state_.StreamStarted == kStreamStarted) restart(Timer5);
}

void JukeboxWindow::comeForward() {
    Form_Resize();
    context_.windowManager.makeTopmost(*this);
    activateWindow();
    // Back on-screen and active: locked at once, not only at some later activation.
    apply(lock_.onActivation(simulatorMode(), isOnScreen()));
    context_.windowManager.keepDisplayAwake(true);  // a public screen never blanks
    venue_->cameForward();
}

void JukeboxWindow::stopPlayer() {
    MediaPlayer1->stop();
    MediaPlayer1->open(QString());
}

void JukeboxWindow::restoreMediaLeft() {
    MediaPlayer1->move(rounded(saved_.SavedMediaLeft), MediaPlayer1->y());
}

void JukeboxWindow::releaseScreen() {
    state_.ScreenReady = kScreenReleased;
}

void JukeboxWindow::forgetCovers() {
    covers_.clear();
    pages_.forgetArt();
    coverAwaited_.fill(0);
}

void JukeboxWindow::resetForReload() {
    search_->reset();
    forgetCovers();  // pictures may have changed on disk with the playlists
    state_.resetForReload();
    Playback now = playback();
    ResetPlaybackForReload(now);
    Label3->show();
    Shape2[0]->show();
    clearScreen();
}

void JukeboxWindow::setPageRange(int pageCount) {
    // Each setting raises the page change it causes, as a user's move would.
    HScroll1->setMinimum(1);
    HScroll1->setMaximum(std::max(1, pageCount));
    HScroll1->setValue(1);
}

void JukeboxWindow::ShowQueueView() {
    List1->hide();
    Command2->hide();
    for (int i = 0; i <= std::min(queue_.QueueLast(), queueLinesShown_); ++i) Label2[i]->show();
    Label3->show();
    Shape2[0]->show();
    MediaPlayer1->show();
    if (invite_) invite_->setPanelVisible(true);
    for (FrameElement* frame : Shape1) frame->hide();
}

void JukeboxWindow::refreshQueueView() {
    if (!List1->isHidden()) return;  // the lines come with the queue view when the list closes
    ShowQueueView();
}

void JukeboxWindow::setQueueLabel(int index, const QString& caption) {
    // A long title is cut at the screen's edge instead of running off it.
    // Titles keep the blanks they were queued with; the column starts at their first letter.
    QLabel* label = Label2[index];
    qsizetype first = 0;
    while (first < caption.size() && caption[first].isSpace()) ++first;
    const QString shown = caption.mid(first);
    const int room = std::max(0, width() - label->x() - 4);
    label->setText(label->fontMetrics().elidedText(shown, Qt::ElideRight, room));
    SetPlainToolTip(*label, shown);
    label->setAccessibleName(shown);  // the whole title, not the cut one
    label->adjustSize();
}

void JukeboxWindow::openInPlayer(const QString& path) {
    MediaPlayer1->open(path);
}

void JukeboxWindow::prepareNextInPlayer(const QString& path) {
    MediaPlayer1->prepareNext(path);
}

void JukeboxWindow::songStarted(const QString& path, const QString& title, int album,
                                bool chosen) {
    emit songPlayStarted(path, title, album, chosen);
}

void JukeboxWindow::songEnded() {
    emit songPlayEnded();
}

void JukeboxWindow::skipSong() {
    Playback now = playback();
    SkipHeadSong(now);
}

void JukeboxWindow::showPhoneInvite(const QImage& qr, const QString& words) {
    if (!invite_) invite_ = new PhoneInvite(this);
    invite_->show(qr, words);
    placeInvite();
}

RequestOutcome JukeboxWindow::requestSong(int album, int song) {
    Playback now = playback();
    return RequestSong(now, album, song);
}

void JukeboxWindow::resumePlayer() {
    MediaPlayer1->resume();
}

void JukeboxWindow::restoreMediaWidth() {
    MediaPlayer1->resize(rounded(saved_.SavedMediaWidth), MediaPlayer1->height());
}

void JukeboxWindow::setNowPlayingCaption(const QString& caption) {
    Label1->setText(caption);
}

void JukeboxWindow::setNowPlayingVisible(bool visible) {
    Label1->setVisible(visible);
}

void JukeboxWindow::setTaskbarCaption(const QString& caption) {
    emit taskbarCaptionChanged(TaskbarTitle(caption));
}

void JukeboxWindow::setSegmentVisible(int segment, bool visible) {
    Line5[segment]->setVisible(visible);
}

void JukeboxWindow::placePlayingFrame(int slot) {
    playingFrameSlot_ = slot;
    fitFramesToCover(slot);
}

void JukeboxWindow::fitFramesToCover(int slot) {
    if (!Image1[slot] || !Shape1[slot] || !HScroll1) return;  // still being built
    const CoverElement* cover = Image1[slot];
    const QRect drawn = cover->hasPicture() ? cover->pictureRect().translated(cover->pos()) : cover->geometry();
    const CoverFrames frames =
        FramesAroundCover(drawn, float(width()), float(height()), bandLineWidth_, HScroll1->y());
    Shape1[slot]->setGeometry(frames.selection);
    const QRect title = TitleInsideFrame(titleBoxes_[slot], frames.selection, Shape1[slot]->borderWidth());
    if (title != Label6[slot]->geometry()) {
        Label6[slot]->setGeometry(title);
        fitTitle(slot);
    }
    if (slot != playingFrameSlot_) return;
    const SlotFrame& segments = SlotFrames()[static_cast<std::size_t>(slot)];
    const std::pair<int, QLineF> placed[] = {{segments.top, frames.top},
                                             {segments.bottom, frames.bottom},
                                             {segments.left, frames.left},
                                             {segments.right, frames.right}};
    for (const auto& [segment, line] : placed) {
        Line5[segment]->setLineWidth(frames.lineWidth);
        Line5[segment]->setLine(line);
    }
}

int JukeboxWindow::pageScrollValue() const {
    return HScroll1->value();
}

void JukeboxWindow::setPageScrollValue(int page) {
    HScroll1->setValue(page);
}

void JukeboxWindow::focusSink() {
    if (search_ && search_->takeFocus()) return;  // typing goes on into the open search
    Command1->setFocus(Qt::OtherFocusReason);
}

bool JukeboxWindow::simulatorMode() const {
    return context_.settings.mode == JukeboxMode::Simulator;
}

void JukeboxWindow::sayInsertCoin(int price, bool wholeAlbum) {
    List1->untickAll();  // nothing was queued: the song can be ticked again
    venue_->sayInsertCoin(price, wholeAlbum);
}

QSize JukeboxWindow::coverBox() const {
    return Image1[0]->size() * devicePixelRatio();
}

CoverLoader::Request JukeboxWindow::coverRequest(int album, const AlbumArt& art) const {
    CoverLoader::Request request{album, art, {}, {}};
    if (art.picture || !art.songsNext || covers_.songsKnown(album)) return request;
    // Which of the songs exist is looked up by the worker, with a file system of its own:
    // a turn holds the screen's thread for no song's sake.
    QStringList paths;
    for (int k = 1; k <= catalogue_.songCount(album); ++k) paths.append(catalogue_.songPath(album, k));
    request.findSongs = [paths, drives = context_.fs.driveMap()] {
        const FileSystem fs(drives);
        return SongsOfPaths(paths, fs);
    };
    return request;
}

void JukeboxWindow::newCoverPage() {
    coverAwaited_.fill(0);
    covers_.newPage();
}

bool JukeboxWindow::showCoverPicture(int slot, int album, const AlbumArt& art) {
    coverAwaited_[slot] = 0;
    const CoverLoader::Cover cover = covers_.cover(album, art, coverBox());
    if (cover.state == CoverLoader::Cover::State::Ready) {
        Image1[slot]->setPicture(cover.picture);
        Image1[slot]->show();
        return true;
    }
    if (cover.state == CoverLoader::Cover::State::Pending) {
        coverAwaited_[slot] = album;
        covers_.showNow({coverRequest(album, art)}, coverBox());
    }
    return false;
}

void JukeboxWindow::prepareCoversAhead(const QList<std::pair<int, AlbumArt>>& covers) {
    QList<CoverLoader::Request> requests;
    for (const auto& [album, art] : covers) requests.append(coverRequest(album, art));
    covers_.ahead(requests, coverBox());
}

void JukeboxWindow::coverDone(int album, const QImage& picture) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (coverAwaited_[slot] != album) continue;
        coverAwaited_[slot] = 0;
        if (picture.isNull()) continue;  // none after all: the default cover stays, titled
        Image1[slot]->setPicture(picture);
        Label6[slot]->hide();
    }
}

void JukeboxWindow::showDefaultCover(int slot) {
    static const QImage cover = artwork::DefaultCover();
    Image1[slot]->setPicture(cover);
    Image1[slot]->show();
}

void JukeboxWindow::clearCover(int slot) {
    coverAwaited_[slot] = 0;
    Image1[slot]->clearPicture();
}

bool JukeboxWindow::coverHasPicture(int slot) const {
    return Image1[slot]->hasPicture();
}

void JukeboxWindow::setTitle(int slot, const QString& caption) {
    Label6[slot]->setText(caption);
    Image1[slot]->setAccessibleName(caption);  // the cover is named by its Album's title
    fitTitle(slot);
}

void JukeboxWindow::fitTitle(int slot) {
    // The band's size, or smaller where the wrapped title would run past its box.
    QLabel* title = Label6[slot];
    QFont font = title->font();
    font.setPointSizeF(titlePoints_);
    title->setFont(font);
    while (font.pointSizeF() > 4 && title->heightForWidth(title->width()) > title->height()) {
        font.setPointSizeF(std::max(4.0, font.pointSizeF() - 0.5));
        title->setFont(font);
    }
}

void JukeboxWindow::setTitleVisible(int slot, bool visible) {
    Label6[slot]->setVisible(visible);
}

void JukeboxWindow::showAlbumView(int slot) {
    for (FrameElement* frame : Shape1) frame->hide();
    Shape1[slot]->show();
    for (QLabel* label : Label2) label->hide();
    Label3->hide();
    if (invite_) invite_->setPanelVisible(false);  // it would cover the list's foot and Back
    Shape2[0]->hide();
    MediaPlayer1->hide();
    List1->show();
    Command2->show();
}

void JukeboxWindow::setSongList(const QStringList& titles) {
    List1->setTitles(titles);
}

bool JukeboxWindow::eventFilter(QObject* watched, QEvent* event) {
    // Pressing the page scroll bar gives it the focus; every other action takes the focus
    // back to Command1, so each new press counts as the user's activity again.
    if (watched == HScroll1 && event->type() == QEvent::FocusIn) NoteUserActivity();
    return QWidget::eventFilter(watched, event);
}

void JukeboxWindow::apply(TaskSwitching switching) {
    switch (switching) {
        case TaskSwitching::Suppress:
            keeper_->hold();
            break;
        case TaskSwitching::Allow:
            keeper_->release();
            break;
        case TaskSwitching::Unchanged:
            break;
    }
    updateDisplayCovers();
}

void JukeboxWindow::updateDisplayCovers() {
    const QScreen* display = screen();
    if (!lock_.LockEngaged() || !isVisible() || !isOnScreen() || !display) {
        displayCovers_->uncover();
        return;
    }
    QList<QRect> monitors;
    for (const QScreen* each : QGuiApplication::screens()) monitors.append(each->geometry());
    displayCovers_->cover(UncoveredParts(monitors, display->geometry()));
}

void JukeboxWindow::watchDisplays() {
    // Several changes come at once (a monitor's arrival moves the primary screen and the
    // window): they are taken in one go, as soon as they are all in.
    displayChange_.setSingleShot(true);
    displayChange_.setInterval(0);
    connect(&displayChange_, &QTimer::timeout, this, &JukeboxWindow::fitToDisplay);
    const auto watch = [this](QScreen* display) {
        connect(display, &QScreen::geometryChanged, &displayChange_, qOverload<>(&QTimer::start));
        connect(display, &QScreen::availableGeometryChanged, &displayChange_,
                qOverload<>(&QTimer::start));
    };
    for (QScreen* display : QGuiApplication::screens()) watch(display);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* display) {
        watch(display);
        displayChange_.start();
    });
    connect(qApp, &QGuiApplication::screenRemoved, &displayChange_, qOverload<>(&QTimer::start));
    connect(qApp, &QGuiApplication::primaryScreenChanged, &displayChange_,
            qOverload<>(&QTimer::start));
}

void JukeboxWindow::fitToDisplay() {
    // A monitor came or went, or one changed its size: the screen covers its monitor again,
    // its Minimize label on it, and covers go over whatever else there is.
    if (isVisible() && isOnScreen()) Form_Resize();
    updateDisplayCovers();
}

bool JukeboxWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (handleTouch(static_cast<QTouchEvent*>(event))) return true;
            break;
        case QEvent::WindowActivate:
            // A hidden or closed screen is never locked, nor one being put away (the prompt
            // closing gives the focus back to it just before it goes).
            if (isVisible() && !puttingAway_) {
                apply(lock_.onActivation(simulatorMode(), isOnScreen()));
            }
            break;
        case QEvent::WindowDeactivate:
            apply(lock_.onDeactivation());
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void JukeboxWindow::lockIfActive() {
    if (isVisible() && isActiveWindow() && !puttingAway_) {
        apply(lock_.onActivation(simulatorMode(), isOnScreen()));
    }
}

void JukeboxWindow::showLockTrouble(bool holds, GrabResult why) {
    if (holds) {
        context_.notices.clear(NoticeTopic::KioskLock,
                               QStringLiteral("Kiosk lock: the jukebox screen holds again."));
        return;
    }
    context_.notices.raise(
        NoticeTopic::KioskLock,
        why == GrabResult::Unsupported
            ? QStringLiteral("Kiosk lock not held: this desktop is not an X11 session, so "
                             "visitors can leave the jukebox screen. Log in to an X11 session "
                             "such as \"Platterix Kiosk\".")
            : QStringLiteral("Kiosk lock not held: another program holds the keyboard or the "
                             "pointer, so visitors can leave the jukebox screen. Retrying."));
}

void JukeboxWindow::closeEvent(QCloseEvent* event) {
    // A close request from outside (the window manager, another program) does not take a
    // locked screen away: only the Minimize label does.
    if (event->spontaneous() && locked()) {
        event->ignore();
        keeper_->check();
        return;
    }
    apply(lock_.onCloseRequest());  // a closed screen never leaves the machine locked
    displayCovers_->uncover();
    context_.windowManager.keepDisplayAwake(false);
    QWidget::closeEvent(event);
}

// The Minimize box looks raised at rest and pressed while the button is down.
void JukeboxWindow::showMinimizeLook(bool pressed) {
    const QPalette system = QApplication::palette();
    const QColor light = ColourFromValue(kHighlight, system);
    const QColor dark = ColourFromValue(kShadow, system);
    const auto index = [](FixedLine line) { return static_cast<int>(line); };
    for (FixedLine edge : {FixedLine::Line12, FixedLine::Line14}) {
        fixedLines[index(edge)]->setColour(pressed ? dark : light);
    }
    for (FixedLine edge : {FixedLine::Line13, FixedLine::Line15}) {
        fixedLines[index(edge)]->setColour(pressed ? light : dark);
    }
}

void JukeboxWindow::Label4_MouseDown() {
    showMinimizeLook(true);
}

void JukeboxWindow::Label4_MouseUp() {
    showMinimizeLook(false);
}

void JukeboxWindow::Label4_Click() {
    const QScopedValueRollback<bool> away(puttingAway_, true);
    apply(lock_.onMinimizeClick());
    state_.ScrollGuardArmed = false;
    const SettingsState& settings = context_.settings;
    const MinimizeOutcome outcome =
        DecideMinimize(settings.passwordEnabled, simulatorMode(), [this, &settings] {
            PasswordPrompt pedida(settings.storedPassword, context_.windowManager, this,
                                  &guessDelay_);
            pedida.exec();
            return pedida.PromptResult();
        });
    if (outcome == MinimizeOutcome::Stay) {
        // Locked again at once, without waiting for the window system's activation.
        activateWindow();
        apply(lock_.onActivation(simulatorMode(), isOnScreen()));
        return;
    }
    // Away, but not stopped: the music plays on and the timers keep running.
    Move(1000000, rect_.top, rect_.width, rect_.height);
    context_.windowManager.keepDisplayAwake(false);
    emit playerFocusWanted();
}

QRect JukeboxWindow::albumWall() const {
    QRect wall;
    for (const CoverElement* cover : Image1) wall |= cover->geometry();
    return wall;
}

int JukeboxWindow::slotAt(QPoint at) const {
    for (int s = 0; s < kSlotCount; ++s) {
        if (Image1[s]->geometry().contains(at)) return s;
        if (Label6[s]->isVisible() && Label6[s]->geometry().contains(at)) return s;
    }
    return -1;
}

bool JukeboxWindow::handleTouch(QTouchEvent* event) {
    if (event->points().isEmpty()) return false;
    const QPointF at = event->points().constFirst().position();
    const qint64 now = touchClock_.elapsed();
    switch (event->type()) {
        case QEvent::TouchBegin:
            // Only the wall's touches are the screen's own; the song list, the page bar and
            // the buttons get theirs as mouse presses.
            if (!albumWall().contains(at.toPoint()) || search_->covers(at.toPoint())) return false;
            touch_.begin(at, now);
            touchSlot_ = slotAt(at.toPoint());
            longPress_.start(int(TouchThresholds().longPressMs));
            event->accept();
            return true;
        case QEvent::TouchUpdate:
            touch_.move(at);
            return true;
        case QEvent::TouchEnd:
            longPress_.stop();
            actOnTouch(touch_.end(at, now));
            return true;
        default:  // cancelled: the touch did nothing
            longPress_.stop();
            touch_ = TouchTracker();
            return true;
    }
}

void JukeboxWindow::actOnTouch(TouchGesture gesture) {
    switch (gesture) {
        case TouchGesture::Tap:
            clickAlbum(touchSlot_, Qt::LeftButton);
            break;
        case TouchGesture::LongPress:
            clickAlbum(touchSlot_, Qt::RightButton);
            break;
        case TouchGesture::SwipeForward:
        case TouchGesture::SwipeBackward:
            // Like a press on the page bar's buttons: the user's doing, then the page change.
            NoteUserActivity();
            HScroll1->setValue(HScroll1->value() +
                               (gesture == TouchGesture::SwipeForward ? 1 : -1));
            break;
        case TouchGesture::None:
            break;
    }
}

void JukeboxWindow::turnToPage(int page) {
    NoteUserActivity();
    state_.ScrollGuardPending = false;
    if (HScroll1->value() != page) HScroll1->setValue(page);
    if (state_.CurrentPage != page) pages_.HScroll1_Change(page);  // the bar was there already
}

void JukeboxWindow::clickAlbum(int slot, Qt::MouseButton button) {
    if (slot < 0) {
        focusSink();  // the wall between the covers, as a click there
        return;
    }
    // A click on a cover: its press, then the click itself.
    selection_.PickWholeAlbum(slot, button);
    selection_.OpenAlbum(slot);
}

void JukeboxWindow::mousePressEvent(QMouseEvent* event) {
    // A click on the screen's background only moves the focus away.
    focusSink();
    QWidget::mousePressEvent(event);
}

}  // namespace platterix
