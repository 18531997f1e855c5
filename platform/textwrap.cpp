#include "platform/textwrap.h"

#include "platform/strutil.h"

namespace {
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// How many bytes of a word wider than the line go on the line: the most whole characters that
// fit (at least one), cut after a path separator among them when that keeps half the line.
size_t FittingPart(std::string_view word, int maxWidth, const TextWidth& widthOf) {
    std::vector<size_t> ends;  // the byte count after each character
    for (size_t i = 1; i <= word.size(); ++i)
        if (i == word.size() || StartsCharacter(word[i])) ends.push_back(i);
    // The widths grow with the characters taken: the longest part that fits, by halving.
    size_t lo = 1, hi = ends.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (widthOf(word.substr(0, ends[mid - 1])) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    const size_t fit = ends[lo - 1];
    for (size_t i = fit; i > fit / 2; --i)
        if (IsPathSeparator(word[i - 1])) return i;
    return fit;
}
}  // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth, const TextWidth& widthOf) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : SplitChar(text, '\n')) {
        std::string line;
        bool open = false;  // a line is begun, if only with blanks
        for (std::string_view word : SplitChar(paragraph, ' ')) {
            if (open) {
                std::string longer = line + " " + std::string(word);
                if (widthOf(longer) <= maxWidth) {
                    line = std::move(longer);
                    continue;
                }
                lines.push_back(std::move(line));
                open = false;
            }
            bool broken = false;
            while (!word.empty() && widthOf(word) > maxWidth) {
                const size_t part = FittingPart(word, maxWidth, widthOf);
                lines.emplace_back(word.substr(0, part));
                word.remove_prefix(part);
                broken = true;
            }
            if (broken && word.empty()) continue;
            line = std::string(word);
            open = true;
        }
        if (open) lines.push_back(std::move(line));
    }
    return lines;
}
