/*
 * Carries out the venue rules on the jukebox screen: a label that shows the credits or an
 * insert-coin refusal, coin keys caught by an application-wide event filter, attract mode driven
 * by AttractMode, and the player's volume limit. A one-second timer calls look(), which asks
 * AttractMode for the next step, reapplies the volume limit and lets an expired refusal go. Key
 * and pointer events on the screen or its child windows pass through eventFilter. Coin keys are
 * consumed and counted, and any other input goes to touched(), which swallows that input only when
 * it ended attract mode.
 */
#include "venue_screen.h"

#include "attract_view.h"
#include "catalogue/album_art.h"
#include "cover_picture.h"
#include "credit_box.h"
#include "elements.h"
#include "platform/artwork.h"
#include "platform/media_player.h"
#include "platform/pixel_rounding.h"
#include "platform/plain_text.h"
#include "platform/volume_ceiling.h"
#include "venue/venue_context.h"
#include "venue/volume_limits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>

namespace platterix {

namespace {

// When attract mode begins and ends, off unless asked for
// (QT_LOGGING_RULES="platterix.attract.debug=true"): the tests of the locked screen wait for it.
Q_LOGGING_CATEGORY(lcAttract, "platterix.attract", QtInfoMsg)

constexpr int kLookMs = 1000;
constexpr int kInsertCoinMs = 5000;  // how long a refused choice is told
const QColor kCreditsYellow(255, 214, 90);
const QColor kInsertCoinBack(150, 0, 0);

// With a back colour the label fills its own background; without one, auto-fill is off and the
// label is drawn over whatever lies beneath it.
void Paint(QLabel& label, const QColor& text, std::optional<QColor> back) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, text);
    if (back) palette.setColor(QPalette::Window, *back);
    label.setPalette(palette);
    label.setAutoFillBackground(back.has_value());
}

}  // namespace

VenueScreen::VenueScreen(QWidget& screen, VenueContext& venue, const Catalogue& catalogue,
                         const FileSystem& fs, MediaPlayer& player, Screen lent)
    : QObject(&screen),
      screen_(screen),
      venue_(venue),
      catalogue_(catalogue),
      fs_(fs),
      player_(player),
      lent_(std::move(lent)) {
    Credits = MakePlainLabel(&screen);
    Credits->setObjectName(QStringLiteral("Credits"));
    Credits->setAlignment(Qt::AlignCenter);
    // Clicks and touches pass through the label to the screen beneath it.
    Credits->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    Credits->setFont(font);
    // Kept hidden until showCredits decides whether credits or a refusal should show.
    Credits->hide();

    // AttractView gets the venue clock and the cover source as callbacks, not the objects
    // themselves.
    attract_ = new AttractView(
        screen, [this] { return venue_.clock.ms(); },
        [this](int album, QSize box) { return coverOf(album, box); });

    presses_.setKeys(venue_.settings().coinKeys);
    // A settings change rereads the coin keys and reruns showCredits and look, so new prices or
    // attract settings apply without waiting for the timer.
    connect(&venue_, &VenueContext::settingsChanged, this, [this] {
        presses_.setKeys(venue_.settings().coinKeys);
        showCredits();
        look();
    });
    connect(&venue_.credits, &CreditLedger::changed, this, &VenueScreen::showCredits);
    // A chosen song replacing attract mode's song plays as loud as it may at once.
    connect(&player_, &MediaPlayer::newStream, this,
            [this] { limitVolume(lent_.playback().watch.attractSong); });
    // The filter sees events for every object in the application, so the destructor must remove
    // it; onScreen narrows it to this screen.
    qApp->installEventFilter(this);
    look_.setInterval(kLookMs);
    connect(&look_, &QTimer::timeout, this, &VenueScreen::look);
    look_.start();
    // limit_ starts empty, so this first call always gives the player a limit, with no fade.
    limitVolume(false);
    showCredits();
}

VenueScreen::~VenueScreen() {
    qApp->removeEventFilter(this);
}

void VenueScreen::layOut(const JukeboxLayout& layout) {
    const LayoutRect box = CreditBox(layout);
    creditBox_ = QRect(rounded(box.left), rounded(box.top), rounded(box.width), rounded(box.height));
    Credits->setGeometry(creditBox_);
    showCredits();
    // The attract view is resized only while it shows; beginAttract places it afresh each time.
    if (attract_->showing()) attract_->setGeometry(attractArea());
}

void VenueScreen::cameForward() {
    touched();
}

void VenueScreen::sayInsertCoin(int price, bool wholeAlbum) {
    insertCoinText_ = InsertCoinText(price, wholeAlbum);
    // The deadline is checked in look(), so a refusal stays up between 5 and about 6 seconds.
    insertCoinUntil_ = venue_.clock.ms() + kInsertCoinMs;
    showCredits();
}

bool VenueScreen::attractShowing() const {
    return attract_->showing();
}

QString VenueScreen::creditsShown() const {
    return Credits->isVisible() ? Credits->text() : QString();
}

void VenueScreen::showCredits() {
    // A refusal takes the label over and shows it even in free play, where the credits are
    // otherwise hidden.
    const bool refused = insertCoinUntil_.has_value();
    Credits->setVisible(venue_.credits.enabled() || refused);
    const QString text = refused ? insertCoinText_ : CreditsText(venue_.credits.balance());
    Paint(*Credits, refused ? Qt::white : kCreditsYellow,
          refused ? std::optional(kInsertCoinBack) : std::nullopt);
    QFont font = Credits->font();
    // Example: a box 30 px high starts the font at 24 px, and ShrunkToFit is given the test that
    // the text fits within the box width less 4 px.
    font.setPixelSize(std::max(6, creditBox_.height() * 4 / 5));
    Credits->setFont(ShrunkToFit(font, [&](const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(text) <= creditBox_.width() - 4;
    }));
    Credits->setText(text);
}

bool VenueScreen::onScreen(const QObject* object) const {
    // The screen's elements, and the windows it owns (its password prompt, its covers).
    for (const QWidget* widget = qobject_cast<const QWidget*>(object); widget;
         widget = widget->parentWidget()) {
        // Walks up the parent chain, so the prompt and cover windows parented to the screen count
        // as on it.
        if (widget == &screen_) return true;
    }
    return false;
}

bool VenueScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Key events are swallowed only when keyEvent reports them as handled.
            return onScreen(watched) && keyEvent(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::Wheel:
        case QEvent::TabletPress:
            // True only when the touch ended attract mode, which keeps that touch from reaching
            // the widget.
            return onScreen(watched) && touched();
        case QEvent::WindowDeactivate:
            // Releases may not reach a window without the keyboard: no key counts as held.
            if (watched == &screen_) presses_.forgetHeld();
            return false;
        default:
            return false;
    }
}

bool VenueScreen::keyEvent(QKeyEvent* event) {
    const int key = event->keyCombination().toCombined();
    // In free play no key is a coin key, so every key is treated as a guest's touch.
    const bool coinKey = venue_.credits.enabled() && presses_.isCoinKey(key);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepting the override makes the key arrive as a KeyPress instead of firing a
            // shortcut.
            if (coinKey) event->accept();  // never a shortcut
            return coinKey;
        case QEvent::KeyPress:
            if (!coinKey) return touched();
            if (const std::optional<int> input =
                    presses_.press(key, event->isAutoRepeat(), event->timestamp())) {
                coin(*input);
            }
            return true;
        default:
            // Releases of coin keys are consumed as well and go to presses_, so their held state
            // stays right.
            if (coinKey) presses_.release(key, event->isAutoRepeat(), event->timestamp());
            return coinKey;
    }
}

bool VenueScreen::touched() {
    // Records the touch time with mode_, and learns whether attract mode was ended by it.
    const bool ended = mode_.touch(venue_.clock.ms());
    if (ended) endAttract();
    return ended;
}

void VenueScreen::coin(int input) {
    venue_.credits.insertCoin(input);
    // A coin counts as a touch too, so it ends attract mode.
    touched();
    // Credits in hand: a refusal told a moment ago is old news.
    if (insertCoinUntil_) {
        insertCoinUntil_.reset();
        showCredits();
    }
}

QRect VenueScreen::attractArea() const {
    // The full-screen style covers the whole screen; any other style covers only the album wall.
    return venue_.settings().attract.style == AttractStyle::FullScreen ? screen_.rect()
                                                                      : lent_.wall();
}

void VenueScreen::beginAttract(std::int64_t nowMs) {
    // Clamped to at least 1 even with no albums. Example: with 50 albums and a draw of 0.5, the
    // first album shown is 26.
    const int count = std::clamp<int>(catalogue_.AlbumCount, 1, kAlbumSlots - 1);
    const int first = std::clamp(int(random_.draw() * count) + 1, 1, count);
    attract_->begin(attractArea(), first, count, nowMs);
    qCDebug(lcAttract) << "Attract mode begins";
}

void VenueScreen::endAttract() {
    // The guard keeps end() and the log line from repeating when attract mode is not showing.
    if (!attract_->showing()) return;
    attract_->end();
    qCDebug(lcAttract) << "Attract mode ends";
}

void VenueScreen::look() {
    const std::int64_t now = venue_.clock.ms();
    Playback playback = lent_.playback();
    // anyAlbum needs a first album with a path, not just a count of at least one.
    const AttractSituation situation{
        .nowMs = now,
        .screenShown = lent_.shown(),
        .anyAlbum = catalogue_.AlbumCount >= 1 && !catalogue_.AlbumPaths[1].isEmpty(),
        .anythingChosen = ChoicesPending(playback),
        .silent = JukeboxSilent(playback),
    };
    switch (mode_.look(venue_.settings().attract, situation)) {
        case AttractStep::Begin:
            beginAttract(now);
            break;
        case AttractStep::End:
            endAttract();
            break;
        case AttractStep::PlaySong:
            // The limit is set before the song starts, so its first sound is already at the
            // attract volume.
            limitVolume(true);  // quiet from its first sound
            PlayAttractSong(playback);
            break;
        case AttractStep::Nothing:
            break;
    }
    // Runs on every tick, so a change into quiet hours or the end of an attract song reaches the
    // player within a second.
    limitVolume(playback.watch.attractSong);
    // An expired refusal gives the label back to the credits.
    if (insertCoinUntil_ && now >= *insertCoinUntil_) {
        insertCoinUntil_.reset();
        showCredits();
    }
}

void VenueScreen::limitVolume(bool attractSong) {
    const VenueSettings& settings = venue_.settings();
    const int limit =
        VolumeLimitAt(settings.volume, venue_.clock.timeOfDay(),
                      attractSong ? std::optional(settings.attract.volume) : std::nullopt);
    // An unchanged limit makes no call to the player.
    if (limit_ == limit) return;
    // Lowered while a song sounds (quiet hours beginning): a short fade, not a jump.
    const bool sounding = lent_.playback().watch.sounding;
    // Only lowering an existing limit while a song sounds fades. Example: 80 to 50 while playing
    // fades over kFadeMs, while 50 to 80, or the very first limit, applies at once.
    player_.setVolumeLimit(limit, limit_ && limit < *limit_ && sounding ? VolumeCeiling::kFadeMs : 0);
    limit_ = limit;
}

QImage VenueScreen::coverOf(int album, QSize box) const {
    // Album numbers outside 1 to kAlbumSlots - 1 yield a null image.
    if (album < 1 || album >= kAlbumSlots) return {};
    const AlbumArt art = FindAlbumArt(catalogue_.AlbumPaths[std::size_t(album)], fs_);
    if (art.picture) {
        const QImage picture = DecodePicture(*art.picture, box);
        // A picture that does not decode falls through to the default cover.
        if (!picture.isNull()) return picture;
    }
    // The default cover with the Album's title over it, as the wall shows it.
    QImage cover = artwork::DefaultCover().scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&cover);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setItalic(true);
    // The title font is a twelfth of the cover height, and never under 8 px.
    font.setPixelSize(std::max(8, cover.height() / 12));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The title is inset by a tenth of the cover width on each side, centred and wrapped.
    painter.drawText(cover.rect().adjusted(cover.width() / 10, 0, -cover.width() / 10, 0),
                     Qt::AlignCenter | Qt::TextWordWrap, art.title);
    return cover;
}

}  // namespace platterix
