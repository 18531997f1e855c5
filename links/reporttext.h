#pragma once
// Column helpers of the link reports. printf pads bytes, and a Cyrillic label has two bytes a
// letter; these pad characters, so that the columns line up in both builds.
#include <string>

#include "platform/strutil.h"
#include "services/report.h"
#include "services/texts.h"

// A translated label padded on the right to a width in characters ("%-Ns").
inline std::string LeftLabel(const char* msgid, size_t width) { return PadLabel(tr(msgid), width); }

// A text padded on the left to a width in characters ("%Ns").
inline std::string RightAligned(const std::string& text, size_t width) {
    const size_t n = Utf8Length(text);
    return n < width ? std::string(width - n, ' ') + text : text;
}
inline std::string RightLabel(const char* msgid, size_t width) { return RightAligned(tr(msgid), width); }
