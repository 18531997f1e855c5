/*
 * Looks up translations in a hash map that points straight into the loaded catalogue's bytes, and
 * remembers the current language. Until UseLanguage or LoadCatalog fills the map, lookups return
 * the msgid itself. Neither the map nor the language pointer is locked, so the language must not
 * change while another thread translates.
 */
#include "services/texts.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "services/display.h"

namespace {
std::unordered_map<std::string_view, const char*> gCatalog;
const ZelLanguage kEnglish{"en", nullptr, 0, 1};
const ZelLanguage* gLanguage = &kEnglish;

uint32_t Read32(const unsigned char* p, bool swap) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? __builtin_bswap32(v) : v;
}
}  // namespace

const char* tr(const char* msgid) {
    if (gCatalog.empty() || !msgid) return msgid;
    auto it = gCatalog.find(std::string_view(msgid));
    return it == gCatalog.end() ? msgid : it->second;
}

const char* trc(const char* context, const char* msgid) {
    if (gCatalog.empty() || !msgid || !context) return msgid;
    // gettext keeps a text with its context as "context\004msgid".
    const std::string key = std::string(context) + '\004' + msgid;
    // The key is a temporary used only for the search; the returned pointer leads into the
    // catalogue or is the caller's msgid.
    auto it = gCatalog.find(std::string_view(key));
    return it == gCatalog.end() ? msgid : it->second;
}

void ClearCatalog() { gCatalog.clear(); }
size_t CatalogSize() { return gCatalog.size(); }

bool LoadCatalog(const unsigned char* data, size_t size) {
    ClearCatalog();
    if (!data || size < 28) return false;
    uint32_t magic;
    std::memcpy(&magic, data, 4);
    bool swap;
    // The magic number read in reverse marks a catalogue of the other byte order, whose numbers
    // all need swapping.
    if (magic == 0x950412deu)
        swap = false;
    else if (magic == 0xde120495u)
        swap = true;
    else
        return false;
    uint32_t count = Read32(data + 8, swap);
    uint32_t originals = Read32(data + 12, swap);
    uint32_t translations = Read32(data + 16, swap);
    // Offsets are compared with size first so the subtractions cannot wrap, and dividing by 8, the
    // bytes per table entry, avoids overflowing count * 8.
    if (originals > size || translations > size || count > (size - originals) / 8 || count > (size - translations) / 8)
        return false;
    std::unordered_map<std::string_view, const char*> table;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t olen = Read32(data + originals + 8 * i, swap), ooff = Read32(data + originals + 8 * i + 4, swap);
        uint32_t tlen = Read32(data + translations + 8 * i, swap), toff = Read32(data + translations + 8 * i + 4, swap);
        // Each string is followed by its NUL in the file.
        if (ooff > size || olen >= size - ooff || toff > size || tlen >= size - toff) return false;
        if (data[ooff + olen] != 0 || data[toff + tlen] != 0) return false;
        if (olen == 0 || tlen == 0) continue;  // the header entry, or an untranslated text
        table.emplace(std::string_view(reinterpret_cast<const char*>(data + ooff), olen),
                      reinterpret_cast<const char*>(data + toff));
    }
    // Installed only after every entry has passed; any earlier return leaves the catalogue empty,
    // as cleared at the top.
    gCatalog = std::move(table);
    return true;
}

void UseLanguage(const ZelLanguage& language) {
    // Only the address is kept, so the language object must outlive its use.
    gLanguage = &language;
    if (language.catalog && language.catalogSize)
        LoadCatalog(language.catalog, language.catalogSize);
    else
        ClearCatalog();
    gFontCharset = language.fontCharset == 204 ? 204 : 0;  // 0: fonts keep their stored set
}

const ZelLanguage& CurrentLanguage() { return *gLanguage; }
