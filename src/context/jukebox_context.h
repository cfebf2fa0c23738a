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
#include "venue/venue_context.h"

namespace platterix {

// What the windows share for the whole run: the drives, the settings (jukebox list,
// password, mode), the Catalogue tables at their full size, the start-up markers and the
// operator's notices.
struct JukeboxContext {
    explicit JukeboxContext(WindowManager& manager)
        : config(ProgramConfig::defaultPath(), &notices), fs(RememberedDriveMap(config)),
          windowManager(manager) {}

    OperatorNotices notices;  // first: the configuration reports its failed writes here
    ProgramConfig config;  // the program's own choices, beside the settings file (before the
                           // drive map, which reads the letters remembered there)
    FileSystem fs;
    SettingsState settings;
    Catalogue catalogue;
    SearchIndex search;  // the Catalogue's words, for the screen's search: built by each RELOAD
    StartupMarkers markers;
    WindowManager& windowManager;
    VenueContext venue{config, notices};  // credits and coins, attract mode, volume limits
};

}  // namespace platterix
