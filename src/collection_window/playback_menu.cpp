/*
 * Adds the playback items to the Mode menu and keeps their checkmarks in step with the program's
 * configuration. Choosing an item writes the value to ProgramConfig and rebuilds that submenu from
 * the configuration. It then emits the new value for the rest of the program.
 */
#include "playback_menu.h"

#include "settings/program_config.h"

#include <QActionGroup>
#include <QMenu>

namespace platterix {

PlaybackMenu::PlaybackMenu(QMenu& modeMenu, ProgramConfig& config, QObject* parent)
    : QObject(parent), config_(config) {
    // The separator keeps these items apart from those already in the Mode menu.
    modeMenu.addSeparator();
    noRepeat_ = modeMenu.addMenu(QStringLiteral("No R&epeat in Random Play"));
    noRepeat_->setObjectName(QStringLiteral("noRepeatMenu"));
    crossfade_ = modeMenu.addMenu(QStringLiteral("Cross&fade"));
    crossfade_->setObjectName(QStringLiteral("crossfadeMenu"));
    mostPlayed_ = modeMenu.addAction(QStringLiteral("Most &Played..."));
    mostPlayed_->setObjectName(QStringLiteral("mostPlayedItem"));
    connect(mostPlayed_, &QAction::triggered, this, &PlaybackMenu::mostPlayedRequested);
    fillNoRepeat();
    fillCrossfade();
}

void PlaybackMenu::fillNoRepeat() {
    noRepeat_->clear();
    // A fresh group per rebuild keeps the items exclusive, with exactly one checked.
    auto* group = new QActionGroup(noRepeat_);
    const NoRepeatRule current = ReadNoRepeatRule(config_);
    bool listed = false;
    const auto add = [&](const QString& caption, const NoRepeatRule& rule) {
        QAction* item = noRepeat_->addAction(caption);
        item->setCheckable(true);
        item->setActionGroup(group);
        item->setChecked(rule == current);
        // `listed` records whether any preset matches the configured rule.
        listed = listed || rule == current;
        // The rule is captured by value, so each item keeps its own rule.
        connect(item, &QAction::triggered, this, [this, rule] { chooseNoRepeat(rule); });
    };
    for (const NoRepeatChoice& choice : NoRepeatChoices()) {
        add(QString::fromLatin1(choice.caption), choice.rule);
    }
    // A rule written into the file by hand stays, shown as it is.
    if (!listed) {
        // A rule with hours is named by its hours, "For 5 Hours" for 5; otherwise by its songs.
        add(current.hours > 0 ? QStringLiteral("For %1 Hours").arg(current.hours)
                              : QStringLiteral("For %1 Songs").arg(current.songs),
            current);
    }
}

void PlaybackMenu::fillCrossfade() {
    crossfade_->clear();
    auto* group = new QActionGroup(crossfade_);
    const int current = ReadCrossfadeSeconds(config_);
    for (int seconds = 0; seconds <= kMaxCrossfadeSeconds;
         seconds = seconds == 0 ? kMinCrossfadeSeconds : seconds + 1) {
        const QString caption = seconds == 0   ? QStringLiteral("&Off")
                                : seconds == 1 ? QStringLiteral("1 Second")
                                               : QStringLiteral("%1 Seconds").arg(seconds);
        QAction* item = crossfade_->addAction(caption);
        item->setCheckable(true);
        item->setActionGroup(group);
        item->setChecked(seconds == current);
        connect(item, &QAction::triggered, this, [this, seconds] { chooseCrossfade(seconds); });
    }
}

void PlaybackMenu::chooseCrossfade(int seconds) {
    RememberCrossfadeSeconds(config_, seconds);
    fillCrossfade();
    // Emits the value read back from the configuration, not the argument as given.
    emit crossfadeChanged(ReadCrossfadeSeconds(config_));
}

void PlaybackMenu::chooseNoRepeat(const NoRepeatRule& rule) {
    RememberNoRepeatRule(config_, rule);
    fillNoRepeat();
    // Emits the bounded rule, while the rule as given is what is stored.
    emit noRepeatRuleChanged(rule.bounded());
}

}  // namespace platterix
