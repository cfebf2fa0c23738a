#pragma once

#include <QString>

namespace platterix {

// The system's words for an error number (errno), on any thread: strerror may answer from one
// buffer shared by every thread.
QString ErrorText(int code);

}  // namespace platterix
