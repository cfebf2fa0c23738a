/*
 * Ties the player's sound-output signals to operator notices: a loss raises the notice built for
 * its reason, a return clears it with the resolved text.
 */
#include "sound_output_notice.h"

#include "platform/media_player.h"
#include "platform/operator_notices.h"
#include "platform/sound_output_state.h"

namespace platterix {

void ShowSoundOutputNotices(MediaPlayer& player, OperatorNotices& notices) {
    const auto lost = [&notices](const QString& reason) {
        notices.raise(NoticeTopic::SoundOutput, SoundOutputState::noticeFor(reason));
    };
    QObject::connect(&player, &MediaPlayer::soundOutputLost, &notices, lost);
    QObject::connect(&player, &MediaPlayer::soundOutputBack, &notices, [&notices] {
        notices.clear(NoticeTopic::SoundOutput, SoundOutputState::resolvedText());
    });
    // Without this check, a trouble that began before the connections existed would stay unseen
    // until the next change.
    if (const QString problem = player.soundOutputProblem(); !problem.isEmpty()) lost(problem);
}

}  // namespace platterix
