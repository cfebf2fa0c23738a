#pragma once

#include "jukebox_screen/layout.h"
#include "jukebox_screen/playback.h"
#include "venue/attract_mode.h"
#include "venue/coin_keys.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;

namespace platterix {

class AttractView;
class Catalogue;
class FileSystem;
class MediaPlayer;
class VenueContext;

// The venue's features on the jukebox screen: the guests' credits in the title strip (and
// "INSERT COIN" when a choice is refused), the coin keys, attract mode, and the volume limit
// of the hour on the screen's player. The rules are plain code (venue/); this class carries
// them out on the screen, once a second on the venue's clock and at every guest's touch.
//
// A coin key counts wherever the screen (or its password prompt) has the keyboard, locked or
// not, and does nothing else: nobody else sees its presses, repeats or releases. Any touch,
// key or coin on the screen ends attract mode at once, and that touch does nothing else.
class VenueScreen : public QObject {
    Q_OBJECT
public:
    // What the screen lends: its queue and player as the rules see them, whether it is on the
    // display now, and where its album wall is.
    struct Screen {
        std::function<Playback()> playback;
        std::function<bool()> shown;
        std::function<QRect()> wall;
    };

    VenueScreen(QWidget& screen, VenueContext& venue, const Catalogue& catalogue,
                const FileSystem& fs, MediaPlayer& player, Screen lent);
    ~VenueScreen() override;

    // A layout pass placed the screen's elements: the credits go into their box.
    void layOut(const JukeboxLayout& layout);
    // The screen came forward: a guest may be about to touch it.
    void cameForward();
    // A choice the guest's credits do not pay for.
    void sayInsertCoin(int price, bool wholeAlbum);
    // Once a second on the venue's clock: attract mode, the volume limit, the screen's words.
    void look();

    bool attractShowing() const;
    // The guests' credits as the screen shows them (empty in free play).
    QString creditsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onScreen(const QObject* object) const;
    // Coin keys are the coin board's alone; any other key is a guest's touch.
    bool keyEvent(QKeyEvent* event);
    // A guest's touch, key or coin. True when it ended attract mode (the touch then does
    // nothing else).
    bool touched();
    void coin(int input);
    void beginAttract(std::int64_t nowMs);
    void endAttract();
    QRect attractArea() const;
    void limitVolume(bool attractSong);
    void showCredits();
    QImage coverOf(int album, QSize box) const;

    QWidget& screen_;
    VenueContext& venue_;
    const Catalogue& catalogue_;
    const FileSystem& fs_;
    MediaPlayer& player_;
    Screen lent_;

    QLabel* Credits = nullptr;  // our own element, in the title strip
    AttractView* attract_ = nullptr;
    CoinPresses presses_;
    AttractMode mode_;
    ClockSeededRandom random_;
    QTimer look_;
    QRect creditBox_;
    std::optional<std::int64_t> insertCoinUntil_;
    QString insertCoinText_;
    std::optional<int> limit_;  // the volume limit given to the player
};

}  // namespace platterix
