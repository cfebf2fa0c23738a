#pragma once

#include "platform/marker_values.h"
#include "platterix_version.h"

#include <QString>

namespace platterix {

// The jukebox screen's own fields, as its load sets them; a reload puts back the ones it
// owns (see resetForReload).
struct ScreenState {
    static constexpr const char* kProductMarquee =
        "Platterix " PLATTERIX_VERSION "  \u00B7  Platterix " PLATTERIX_VERSION "  \u00B7  ";

    bool ScrollGuardArmed = true;
    bool ScrollGuardPending = true;
    int CurrentPage = 1;
    QString ScreenReady = kScreenHeld;
    QString StreamStarted = kStreamNotStarted;
    bool PlaybackStarted = false;
    QString MarqueeText = QString::fromUtf8(kProductMarquee);
    int AlbumViewTicks = 0;
    bool UserActive = false;
    int IdleTicks = 0;
    int FrameBlinkTicks = 0;
    int TitleBlinkTicks = 0;
    QString AlbumClickState;  // empty acts as kNoWholeAlbumPress
    int SelectedSlot = 0;
    int SelectedAlbum = 0;

    // What a reload puts back; the other fields keep their values.
    void resetForReload() {
        const ScreenState fresh;
        StreamStarted = fresh.StreamStarted;
        PlaybackStarted = fresh.PlaybackStarted;
        ScrollGuardPending = fresh.ScrollGuardPending;
        CurrentPage = fresh.CurrentPage;
        AlbumViewTicks = fresh.AlbumViewTicks;
        MarqueeText = fresh.MarqueeText;
    }
};

}  // namespace platterix
