/*
 * Builds the sorted tree of sites from the global network list, and copies and pastes sites as
 * records. Names are ordered by decoding both as UTF-8 one code point at a time, folding case and
 * comparing the numbers, with a byte comparison to settle what is left. CopySite fills a
 * SiteClipboard, NetworkMenuStates tells whether it may go into a network, and PasteSite tests
 * emptiness and kind again before it duplicates the site.
 */
#include "app/sitelist.h"

#include <algorithm>

namespace {
// The next code point of UTF-8 text (a byte that starts no valid sequence stands for itself).
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (i + extra >= s.size()) extra = 0;  // cut short: the byte alone
    // The mask drops the length bits of the lead byte: for 0xD0 0x96 extra is 1, 0xD0 & 0x1F
    // leaves 0x10, and (0x10 << 6) | 0x16 gives 0x416.
    uint32_t cp = extra ? (b & (0x3Fu >> extra)) : b;
    for (size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        // A broken sequence uses up its lead byte only, so the bytes after it are read afresh and
        // i still moves on.
        if ((c & 0xC0) != 0x80) {
            extra = 0;
            cp = b;
            break;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

// Lower case of the letters that site names are written in.
uint32_t FoldCase(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;                  // Latin-1
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131) return c | 1;  // Latin Extended-A pairs
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;               // Greek
    // These lie 80 below their small letters: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;                             // Cyrillic Ѐ..Џ
    if (c >= 0x410 && c <= 0x42F) return c + 32;                             // Cyrillic А..Я
    return c;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t x = FoldCase(NextCodePoint(a, i)), y = FoldCase(NextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    // All shared code points matched, so the name with text left over comes later.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}
}  // namespace

bool SiteNameBefore(std::string_view a, std::string_view b) {
    const int c = CompareNoCase(a, b);
    // Names that differ only in case fall back to byte order, so "ABC" comes before "abc" and only
    // identical names count as equal in the sort.
    return c != 0 ? c < 0 : a < b;
}

std::vector<SiteListNetwork> BuildSiteListTree() {
    std::vector<SiteListNetwork> tree;
    tree.reserve(gNetworks.size());
    for (const auto& network : gNetworks) {
        SiteListNetwork n;
        n.name = network->GetData().name;
        n.number = network->GetData().number;
        n.current = network.get() == gCurrentNetwork;
        n.sites.reserve(network->Sites().size());
        for (const auto& site : network->Sites()) n.sites.push_back({site->GetName(), site->GetId()});
        // Stable: names that are equal in every way keep the list's order.
        std::stable_sort(n.sites.begin(), n.sites.end(),
                         [](const SiteListNetwork::Site& a, const SiteListNetwork::Site& b) {
                             return SiteNameBefore(a.name, b.name);
                         });
        tree.push_back(std::move(n));
    }
    return tree;
}

SiteClipboard CopySite(const TSite& site, int32_t networkKind) {
    SiteClipboard c;
    c.empty = false;
    c.networkKind = networkKind;
    c.site = site.GetData();
    for (const auto& station : site.Stations()) c.stations.push_back(station->GetData());
    return c;
}

TSite* PasteSite(TNetwork& network, const SiteClipboard& copy) {
    if (copy.empty || copy.networkKind != network.GetData().kind) return nullptr;
    return network.DuplicateSite(copy.site, copy.stations);
}

NetworkMenuState NetworkMenuStates(const TNetwork& network, const SiteClipboard& copy, bool sheetAvailable) {
    NetworkMenuState s;
    s.select = &network != gCurrentNetwork;
    s.paste = sheetAvailable && !copy.empty && copy.networkKind == network.GetData().kind;
    // With two networks now, one is left after the removal.
    s.remove = gNetworks.size() >= 2;
    return s;
}
