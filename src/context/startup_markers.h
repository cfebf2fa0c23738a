#pragma once

#include "platform/marker_values.h"

#include <QString>

namespace platterix {

// Markers of the start-up hand-over that several windows read.
struct StartupMarkers {
    // Empty at start, then kSplashHandingOver and kSplashClosed.
    QString SplashClosed;
    // 3 once a reload has finished or the Player window has painted; the task-bar proxy acts
    // on its activation only then.
    int ProxyReadiness = 0;
    // 44 from the Player window's load until its first deactivation, which stores 435.
    int PlayerPlacementPending = 0;

    static constexpr int kProxyReady = 3;
    static constexpr int kPlacementPending = 44;
    static constexpr int kPlacementDone = 435;
    bool placementPending() const { return PlayerPlacementPending == kPlacementPending; }
};

}  // namespace platterix
