#pragma once

#include "catalogue/model.h"
#include "catalogue/search_index.h"
#include "platform/file_system.h"
#include "platform/operator_notices.h"
#include "platform/window_manager.h"
#include "settings/drive_letter_memory.h"
#include "settings/program_config.h"
#include "settings/settings_file.h"
#include "startup_markers.h"

namespace platterix {

// What the windows share for the whole run: the drives, the settings (jukebox list,
// password, mode), the Catalogue tables at their full size, the start-up markers and the
// operator's notices.
struct JukeboxContext {
    explicit JukeboxContext(WindowManager& manager)
        : fs(RememberedDriveMap(config)), windowManager(manager) {}

    ProgramConfig config;  // the program's own choices, beside the settings file (first: the
                           // drive map reads the letters remembered there)
    FileSystem fs;
    SettingsState settings;
    Catalogue catalogue;
    SearchIndex search;  // the Catalogue's words, for the screen's search: built by each RELOAD
    StartupMarkers markers;
    OperatorNotices notices;
    WindowManager& windowManager;
};

}  // namespace platterix
