#include "venue_context.h"

#include "settings/program_config.h"

namespace platterix {

VenueContext::VenueContext(ProgramConfig& config, OperatorNotices& notices,
                           const QString& creditFilePath)
    : creditFile(creditFilePath, config, notices),
      credits(creditFile, creditFile.load(), clock.today()),
      config_(config),
      settings_(ReadVenueSettings(config)) {
    credits.setRules(settings_.credits);
}

void VenueContext::change(const VenueSettings& settings) {
    RememberVenueSettings(config_, settings);
    // As read back: bounded, and kept in memory even when the file could not be written.
    settings_ = ReadVenueSettings(config_);
    credits.setRules(settings_.credits);
    emit settingsChanged();
}

}  // namespace platterix
