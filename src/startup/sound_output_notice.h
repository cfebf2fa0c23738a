#pragma once

namespace platterix {

class MediaPlayer;
class OperatorNotices;

// Shows the player's sound-output trouble to the operator ("No sound output: <reason>") for
// as long as it lasts, including a trouble the player already had when this is called.
void ShowSoundOutputNotices(MediaPlayer& player, OperatorNotices& notices);

}  // namespace platterix
