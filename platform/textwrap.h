#pragma once
// Long texts broken into lines no wider than a width, as a message box shows them: at blanks,
// and a word wider than a line (a deep directory, a run of garbage) after its last path
// separator that fits, else after its last whole character that fits. Line ends in the text
// stay. The width of a piece of text is whatever the caller measures (pixels of a font, or
// characters).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TextWidth = std::function<int(std::string_view text)>;

// The lines of a UTF-8 text, each as wide as maxWidth at most (a single character wider than
// that stands alone on its line). A blank where a line is broken is dropped; no character is
// split, none lost.
std::vector<std::string> WrapText(std::string_view text, int maxWidth, const TextWidth& widthOf);
