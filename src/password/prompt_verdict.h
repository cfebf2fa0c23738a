#pragma once

#include <QLatin1String>

namespace platterix {

// The password prompt's verdicts, as `PromptResult` holds them.
inline constexpr QLatin1String kVerdictRight("acierto");
inline constexpr QLatin1String kVerdictWrong("fallo");

}  // namespace platterix
