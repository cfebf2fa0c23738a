#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace platterix {

// Colours as the designs store them: &H00BBGGRR& (blue, green, red bytes), or, with the top
// bit set (&H80...), one of the system's colours, taken from the palette.
inline QColor ColourFromValue(std::uint32_t value, const QPalette& palette = QPalette()) {
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
            case 0x14:
                return palette.color(QPalette::Light);  // 3-D highlight
            case 0x10:
                return palette.color(QPalette::Dark);  // button shadow
            case 0x0F:
                return palette.color(QPalette::Button);  // button face
            default:
                return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace platterix
