/*
 * Edits a venue's VenueSettings: credits and coin keys, prices, volume with quiet hours, and
 * attract mode. The constructor fills the widgets from venue_.settings(). chosen reads the widgets
 * back into a copy of those settings, so fields the dialog does not show keep their values, and
 * accept passes that copy to venue_.change. The counter buttons act on venue_.credits at once,
 * whether or not OK is pressed later. CoinKeyButton shows one coin input's key and learns a new
 * one: a click starts learning, the next key press that is not a modifier ends it, and an optional
 * refuse callback can reject the key.
 */
#include "venue_dialog.h"

#include "venue/venue_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>

namespace platterix {

namespace {

// The value is set after the range, so a value outside the range is clamped into it.
QSpinBox* Spin(QWidget* parent, int least, int most, int value, const QString& suffix = {}) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(least, most);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

// The noun after a count of credits, as a person writes it: "1 credit", "2 credits".
QString CreditsWord(int credits) {
    return credits == 1 ? QStringLiteral("credit") : QStringLiteral("credits");
}

QSpinBox* CreditSpin(QWidget* parent, int least, int most, int value) {
    QSpinBox* spin = Spin(parent, least, most, value);
    // The suffix follows the value: 1 shows " credit" and 3 shows " credits".
    const auto name = [spin](int credits) { spin->setSuffix(QLatin1Char(' ') + CreditsWord(credits)); };
    name(value);
    // The spin box is also the receiver, so the connection ends when the spin box is destroyed.
    QObject::connect(spin, &QSpinBox::valueChanged, spin, name);
    return spin;
}

// Seconds shown as whole minutes; a value left as it was keeps its seconds.
int Minutes(int seconds) {
    // Rounds up: 90 seconds gives 2 minutes, 60 gives 1, and 0 stays 0, which the spin boxes show
    // as their Off or Never text.
    return (seconds + 59) / 60;
}
int SecondsOf(const QSpinBox& minutes, int before) {
    // For example, 90 seconds shows as 2 minutes; if the box is left at 2 this returns 90, and if
    // it is changed to 3 it returns 180.
    return minutes.value() == Minutes(before) ? before : minutes.value() * 60;
}

QString CountersText(const CreditCounters& counters) {
    QStringList coins;
    // Inputs are numbered from 1 in the text, so the first counter reads "input 1".
    for (std::size_t i = 0; i < counters.coins.size(); ++i) {
        coins << QStringLiteral("input %1: %2").arg(i + 1).arg(counters.coins[i]);
    }
    // The date uses the user's locale in short format, and the coin counts are joined with commas.
    return QStringLiteral("Since %1\nCoins: %2\nSongs paid: %3\nCredits added by hand: %4")
        .arg(QLocale().toString(counters.since, QLocale::ShortFormat), coins.join(QStringLiteral(", ")))
        .arg(counters.songsPaid)
        .arg(counters.creditsByHand);
}

}  // namespace

CoinKeyButton::CoinKeyButton(QWidget* parent) : QPushButton(parent) {
    // A click only starts learning; the next key press decides the key.
    connect(this, &QPushButton::clicked, this, [this] {
        learning_ = true;
        setText(QStringLiteral("Press the coin key..."));
    });
    showKey();
}

void CoinKeyButton::setKey(int key) {
    key_ = key;
    showKey();
}

void CoinKeyButton::showKey() {
    // A key of 0 stands for no key; any other value is shown as a native key sequence, modifiers
    // included.
    setText(key_ == 0 ? QStringLiteral("No key")
                      : QKeySequence(QKeyCombination::fromCombined(key_)).toString(QKeySequence::NativeText));
}

void CoinKeyButton::keyPressEvent(QKeyEvent* event) {
    if (!learning_) {
        // When the button is not learning, keys behave as on any push button.
        QPushButton::keyPressEvent(event);
        return;
    }
    // Auto-repeats of a held key are ignored, so only the first press is learned.
    if (event->isAutoRepeat()) return;
    // The combined value carries the modifiers, so Ctrl+F1 and F1 count as different keys.
    const int key = event->keyCombination().toCombined();
    // A key that only modifies others: wait for the key it modifies.
    switch (event->key()) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return;
        default:
            break;
    }
    // Learning ends on the first key that is not a modifier, whether that key is kept or refused.
    learning_ = false;
    const QString refusal = refuse ? refuse(key) : QString();
    // A refused key leaves the old key in place, and the refusal text still goes out with the
    // press.
    if (refusal.isEmpty()) key_ = key;
    showKey();
    // The press is emitted in either case, so the dialog can show the refusal or a note.
    emit pressed(key, refusal);
}

void CoinKeyButton::focusOutEvent(QFocusEvent* event) {
    // Leaving the button while it is learning cancels learning and shows the old key again.
    if (learning_) {
        learning_ = false;
        showKey();
    }
    QPushButton::focusOutEvent(event);
}

VenueDialog::VenueDialog(VenueContext& venue, QWidget* parent) : QDialog(parent), venue_(venue) {
    setObjectName(QStringLiteral("venueDialog"));
    setWindowTitle(QStringLiteral("Credits, Volume and Attract Mode"));
    const VenueSettings& now = venue_.settings();
    // Two columns, so that the whole dialog (its buttons too) fits a 1024x768 display.
    auto* layout = new QGridLayout(this);

    auto* credits = new QGroupBox(QStringLiteral("Credits and coins"), this);
    auto* creditGrid = new QGridLayout(credits);
    enabled_ = new QCheckBox(QStringLiteral("Songs cost credits (off: free play)"), credits);
    enabled_->setObjectName(QStringLiteral("creditsEnabled"));
    enabled_->setChecked(now.credits.enabled);
    creditGrid->addWidget(enabled_, 0, 0, 1, 3);
    // Each coin input gets one row, holding its label, credits per coin, key button and clear
    // button, in rows 1 to kCoinInputs under the free-play box.
    for (int i = 0; i < kCoinInputs; ++i) {
        const auto at = std::size_t(i);
        creditGrid->addWidget(new QLabel(QStringLiteral("Coin input %1:").arg(i + 1), credits), i + 1, 0);
        perCoin_[at] = CreditSpin(credits, 0, kMaxCreditsPerCoin, now.credits.creditsPerCoin[at]);
        perCoin_[at]->setObjectName(QStringLiteral("creditsPerCoin%1").arg(i + 1));
        creditGrid->addWidget(perCoin_[at], i + 1, 1);
        keys_[at] = new CoinKeyButton(credits);
        keys_[at]->setObjectName(QStringLiteral("coinKey%1").arg(i + 1));
        keys_[at]->setKey(now.coinKeys[at]);
        // The refusal is judged against the other inputs' current keys. This input's own slot is
        // left value-initialised, so its current key is not among those compared.
        keys_[at]->refuse = [this, i](int key) {
            CoinKeyCodes others{};
            for (int j = 0; j < kCoinInputs; ++j) {
                if (j != i) others[std::size_t(j)] = keys_[std::size_t(j)]->key();
            }
            return CoinKeyRefusal(key, others);
        };
        connect(keys_[at], &CoinKeyButton::pressed, this, [this](int key, const QString& refusal) {
            // A refusal is shown first; otherwise a key that types a digit gets a warning, and any
            // other key clears the note.
            keyNote_->setText(!refusal.isEmpty() ? refusal
                              : TypesADigit(key)
                                  ? QStringLiteral("This key also types a digit: the password "
                                                   "prompt takes it as a coin, not a digit.")
                                  : QString());
        });
        creditGrid->addWidget(keys_[at], i + 1, 2);
        auto* clear = new QPushButton(QStringLiteral("No key"), credits);
        clear->setObjectName(QStringLiteral("clearCoinKey%1").arg(i + 1));
        // Clearing sets the key to 0 directly and leaves the note as it is.
        connect(clear, &QPushButton::clicked, keys_[at], [button = keys_[at]] { button->setKey(0); });
        creditGrid->addWidget(clear, i + 1, 3);
    }
    keyNote_ = new QLabel(credits);
    keyNote_->setObjectName(QStringLiteral("coinKeyNote"));
    keyNote_->setWordWrap(true);
    // The note spans all four columns under the coin rows.
    creditGrid->addWidget(keyNote_, kCoinInputs + 1, 0, 1, 4);
    auto* prices = new QFormLayout;
    // The song price cannot go below 1 credit here, so free play comes only from the checkbox.
    songPrice_ = CreditSpin(credits, 1, kMaxSongPrice, now.credits.songPrice);
    songPrice_->setObjectName(QStringLiteral("songPrice"));
    prices->addRow(QStringLiteral("A song:"), songPrice_);
    albumPricing_ = new QComboBox(credits);
    albumPricing_->setObjectName(QStringLiteral("albumPricing"));
    albumPricing_->addItems({QStringLiteral("its songs, one by one"), QStringLiteral("a set price")});
    // Index 1 is the set price and index 0 is song by song; chosen maps them back the same way.
    albumPricing_->setCurrentIndex(now.credits.albumPricing == AlbumPricing::SetPrice ? 1 : 0);
    prices->addRow(QStringLiteral("A whole Album costs:"), albumPricing_);
    albumPrice_ = CreditSpin(credits, 1, kMaxAlbumPrice, now.credits.albumPrice);
    albumPrice_->setObjectName(QStringLiteral("albumPrice"));
    prices->addRow(QStringLiteral("Set price of an Album:"), albumPrice_);
    creditGrid->addLayout(prices, kCoinInputs + 2, 0, 1, 4);
    layout->addWidget(credits, 0, 0);

    auto* counting = new QGroupBox(QStringLiteral("Counters and balance"), this);
    auto* countingLayout = new QGridLayout(counting);
    counters_ = new QLabel(counting);
    counters_->setObjectName(QStringLiteral("counters"));
    countingLayout->addWidget(counters_, 0, 0, 1, 3);
    auto* reset = new QPushButton(QStringLiteral("Reset counters"), counting);
    reset->setObjectName(QStringLiteral("resetCounters"));
    connect(reset, &QPushButton::clicked, this, [this] {
        // Resetting stamps the counters with today's date from the venue clock and takes effect at
        // once, even if the dialog is then cancelled.
        venue_.credits.resetCounters(venue_.clock.today());
        showCounters();
    });
    countingLayout->addWidget(reset, 1, 0);
    // Starts at 1 and cannot go lower, so Add credits always adds at least one.
    byHand_ = CreditSpin(counting, 1, kMaxCreditsByHand, 1);
    byHand_->setObjectName(QStringLiteral("creditsByHand"));
    countingLayout->addWidget(byHand_, 1, 1);
    auto* add = new QPushButton(QStringLiteral("Add credits"), counting);
    add->setObjectName(QStringLiteral("addCredits"));
    connect(add, &QPushButton::clicked, this, [this] {
        // The credits go into the balance at once, and the counters text is rebuilt to show them.
        venue_.credits.addByHand(byHand_->value());
        showCounters();
    });
    countingLayout->addWidget(add, 1, 2);
    layout->addWidget(counting, 1, 0);

    auto* volume = new QGroupBox(QStringLiteral("Volume"), this);
    auto* volumeForm = new QFormLayout(volume);
    maximum_ = Spin(volume, 0, 100, now.volume.maximum, QStringLiteral(" %"));
    maximum_->setObjectName(QStringLiteral("maximumVolume"));
    volumeForm->addRow(QStringLiteral("Loudest volume:"), maximum_);
    quietHours_ = new QCheckBox(QStringLiteral("&Quiet hours"), volume);
    quietHours_->setObjectName(QStringLiteral("quietHours"));
    quietHours_->setChecked(now.volume.quietHours);
    volumeForm->addRow(quietHours_);
    quietStart_ = new QTimeEdit(now.volume.quietStart, volume);
    quietStart_->setObjectName(QStringLiteral("quietStart"));
    quietStart_->setDisplayFormat(QStringLiteral("HH:mm"));
    quietEnd_ = new QTimeEdit(now.volume.quietEnd, volume);
    quietEnd_->setObjectName(QStringLiteral("quietEnd"));
    quietEnd_->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* hours = new QHBoxLayout;
    hours->addWidget(quietStart_);
    hours->addWidget(new QLabel(QStringLiteral("to"), volume));
    hours->addWidget(quietEnd_);
    volumeForm->addRow(QStringLiteral("From:"), hours);
    quietMaximum_ = Spin(volume, 0, 100, now.volume.quietMaximum, QStringLiteral(" %"));
    quietMaximum_->setObjectName(QStringLiteral("quietMaximum"));
    volumeForm->addRow(QStringLiteral("Loudest in quiet hours:"), quietMaximum_);
    layout->addWidget(volume, 0, 1);

    auto* attract = new QGroupBox(QStringLiteral("Attract mode"), this);
    auto* attractForm = new QFormLayout(attract);
    // The upper bound is kMaxSeconds divided by 60 in whole minutes, and the starting value is
    // rounded up by Minutes.
    attractMinutes_ = Spin(attract, 0, AttractSettings::kMaxSeconds / 60, Minutes(now.attract.idleSeconds),
                           QStringLiteral(" min"));
    attractMinutes_->setObjectName(QStringLiteral("attractMinutes"));
    // The special text shows at the minimum, so 0 minutes reads "Off".
    attractMinutes_->setSpecialValueText(QStringLiteral("Off"));
    attractForm->addRow(QStringLiteral("Begins after, untouched:"), attractMinutes_);
    attractStyle_ = new QComboBox(attract);
    attractStyle_->setObjectName(QStringLiteral("attractStyle"));
    attractStyle_->addItems({QStringLiteral("Over the album wall"), QStringLiteral("Full screen")});
    // Index 1 is full screen and index 0 is over the album wall, mapped back the same way in
    // chosen.
    attractStyle_->setCurrentIndex(now.attract.style == AttractStyle::FullScreen ? 1 : 0);
    attractForm->addRow(QStringLiteral("Shows the covers:"), attractStyle_);
    attractSongMinutes_ = Spin(attract, 0, AttractSettings::kMaxSeconds / 60,
                               Minutes(now.attract.songEverySeconds), QStringLiteral(" min"));
    attractSongMinutes_->setObjectName(QStringLiteral("attractSongMinutes"));
    // Here too 0 is the minimum, so it reads "Never".
    attractSongMinutes_->setSpecialValueText(QStringLiteral("Never"));
    attractForm->addRow(QStringLiteral("Plays a random song every:"), attractSongMinutes_);
    attractVolume_ = Spin(attract, 0, 100, now.attract.volume, QStringLiteral(" %"));
    attractVolume_->setObjectName(QStringLiteral("attractVolume"));
    attractForm->addRow(QStringLiteral("At a volume of at most:"), attractVolume_);
    layout->addWidget(attract, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &VenueDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VenueDialog::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // Fills the counters text once; after that it is rebuilt only by Reset or Add.
    showCounters();
}

void VenueDialog::showCounters() {
    // The balance is followed by the matching noun, as in "Balance: 1 credit" or "Balance: 4
    // credits".
    counters_->setText(CountersText(venue_.credits.counters()) +
                       QStringLiteral("\nBalance: %1 %2")
                           .arg(venue_.credits.balance())
                           .arg(CreditsWord(venue_.credits.balance())));
}

VenueSettings VenueDialog::chosen() const {
    const VenueSettings& before = venue_.settings();
    // Starts from a copy of the current settings, so fields that have no widget stay unchanged.
    VenueSettings settings = before;
    settings.credits.enabled = enabled_->isChecked();
    for (std::size_t i = 0; i < std::size_t(kCoinInputs); ++i) {
        settings.credits.creditsPerCoin[i] = perCoin_[i]->value();
        settings.coinKeys[i] = keys_[i]->key();
    }
    settings.credits.songPrice = songPrice_->value();
    settings.credits.albumPricing =
        albumPricing_->currentIndex() == 1 ? AlbumPricing::SetPrice : AlbumPricing::BySongs;
    settings.credits.albumPrice = albumPrice_->value();
    settings.volume.maximum = maximum_->value();
    settings.volume.quietHours = quietHours_->isChecked();
    settings.volume.quietStart = quietStart_->time();
    settings.volume.quietEnd = quietEnd_->time();
    settings.volume.quietMaximum = quietMaximum_->value();
    // Minutes are turned back into seconds through SecondsOf, so a field left alone keeps a number
    // of seconds that is not a whole minute.
    settings.attract.idleSeconds = SecondsOf(*attractMinutes_, before.attract.idleSeconds);
    settings.attract.style =
        attractStyle_->currentIndex() == 1 ? AttractStyle::FullScreen : AttractStyle::OverTheWall;
    settings.attract.songEverySeconds = SecondsOf(*attractSongMinutes_, before.attract.songEverySeconds);
    settings.attract.volume = attractVolume_->value();
    return settings;
}

void VenueDialog::accept() {
    // The new settings are passed on before the dialog closes, so they are in place when accepted
    // is emitted.
    venue_.change(chosen());
    QDialog::accept();
}

}  // namespace platterix
