#pragma once
#include "Text.h"

#include <QRgb>

namespace horavel {

struct TextFormat {
    Text font;        // a face name of the library
    double size = 12; // pixels
    QRgb color = 0x000000;
    bool bold = false; // the embedded faces have neither; kept for completeness
    bool italic = false;
    bool operator==(const TextFormat&) const = default;
};

} // namespace horavel
