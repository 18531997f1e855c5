#pragma once
// The translated text of a user-visible string as a wx string.
#include <wx/string.h>

#include "services/texts.h"

inline wxString Tr(const char* text) { return wxString::FromUTF8(tr(text)); }
