#pragma once
// The product's own texts: the short title in captions and report headers, the product name of
// the file dialogs and the splash picture.
#include <string>

inline constexpr const char* kShortTitle = "ZEL 2.64";
inline constexpr const char* kProductName = "Vantrel";
// The main frame's caption without a project: "ZEL 2.64: Vantrel".
std::string MainCaption();
