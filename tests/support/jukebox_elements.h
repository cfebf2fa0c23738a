#pragma once

#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/song_list_view.h"
#include "platform/media_player.h"
#include "support/named_child.h"

#include <QLabel>
#include <QPushButton>

// The jukebox screen's elements, found by the names the screen gives them and typed as the
// screen builds them. Arrays count from 0: Label2(screen, 3) is "Label2(3)". They take the
// screen itself, so that finders of the same name for another window can sit beside them.
namespace platterix::testing {

inline CoverElement* Image1(const JukeboxWindow& screen, int slot) {
    return Named<CoverElement>(screen, "Image1", slot);
}
inline ClickableLabel* Label6(const JukeboxWindow& screen, int slot) {
    return Named<ClickableLabel>(screen, "Label6", slot);
}
inline FrameElement* Shape1(const JukeboxWindow& screen, int slot) {
    return Named<FrameElement>(screen, "Shape1", slot);
}
inline LineElement* Line5(const JukeboxWindow& screen, int segment) {
    return Named<LineElement>(screen, "Line5", segment);
}
inline QLabel* Label2(const JukeboxWindow& screen, int position) {
    return Named<QLabel>(screen, "Label2", position);
}
inline QLabel* Label17(const JukeboxWindow& screen, int index) {
    return Named<QLabel>(screen, "Label17", index);
}
inline SongListView* List1(const JukeboxWindow& screen) {
    return Named<SongListView>(screen, "List1", 0);
}
inline QLabel* Label1(const JukeboxWindow& screen) {
    return Named<QLabel>(screen, QStringLiteral("Label1"));
}
inline QLabel* Label3(const JukeboxWindow& screen) {
    return Named<QLabel>(screen, QStringLiteral("Label3"));
}
inline QLabel* Image2(const JukeboxWindow& screen) {
    return Named<QLabel>(screen, QStringLiteral("Image2"));
}
inline PageScrollBar* HScroll1(const JukeboxWindow& screen) {
    return Named<PageScrollBar>(screen, QStringLiteral("HScroll1"));
}
inline QPushButton* Command2(const JukeboxWindow& screen) {
    return Named<QPushButton>(screen, QStringLiteral("Command2"));
}
inline ClickableLabel* Label4(const JukeboxWindow& screen) {
    return Named<ClickableLabel>(screen, QStringLiteral("Label4"));
}
inline MediaPlayer* MediaPlayer1(const JukeboxWindow& screen) {
    return Named<MediaPlayer>(screen, QStringLiteral("MediaPlayer1"));
}

}  // namespace platterix::testing
