#include "platform/error_text.h"

#include <cstring>

namespace platterix {

QString ErrorText(int code) {
    char buffer[256];
    // The GNU form: it returns the text, in `buffer` or a constant string of its own.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

}  // namespace platterix
