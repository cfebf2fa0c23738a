#pragma once

#include "catalogue/model.h"
#include "platform/file_system.h"
#include "platform/window_manager.h"
#include "settings/settings_file.h"
#include "startup_markers.h"

namespace platterix {

// What the windows share for the whole run: the drives, the settings (jukebox list,
// password, mode), the Catalogue tables at their full size, and the start-up markers.
struct JukeboxContext {
    explicit JukeboxContext(WindowManager& manager)
        : fs(DriveMap::fromEnvironment()), windowManager(manager) {}

    FileSystem fs;
    SettingsState settings;
    Catalogue catalogue;
    StartupMarkers markers;
    WindowManager& windowManager;
};

}  // namespace platterix
