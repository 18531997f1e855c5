#pragma once
// Every text the user sees passes through tr(). The English build has no catalogue and shows
// the texts as written; the Russian build loads its compiled catalogue at start. A text that
// the catalogue lacks is shown in English. Texts that belong to a file format never pass here.
#include <cstddef>
#include <string>

// Marks a text for translation where it is stored (tables); tr() translates it where shown.
#ifndef N_
#define N_(s) (s)  // the same definition as the toolkit's
#endif

// The translation of msgid, or msgid itself. The result lives as long as the catalogue.
const char* tr(const char* msgid);
inline std::string tr(const std::string& msgid) { return tr(msgid.c_str()); }
// The translation of a msgid in a context (a short word the catalogue keeps beside it, for a
// text whose translation differs by where it stands), or msgid itself.
const char* trc(const char* context, const char* msgid);

// Loads a compiled gettext catalogue (.mo) that stays in memory for the program's life.
// Returns false (and keeps no catalogue) when the data is not a valid catalogue.
bool LoadCatalog(const unsigned char* data, size_t size);
void ClearCatalog();
size_t CatalogSize();

// What a build carries: its language, its catalogue and the character set of its fonts.
struct ZelLanguage {
    const char* code;  // "en" or "ru"
    const unsigned char* catalog;
    unsigned long catalogSize;
    int fontCharset;  // 1 default, 204 Cyrillic
};
// Defined by the language object linked into each program.
extern const ZelLanguage kBuildLanguage;
// The Russian catalogue, embedded in the Russian program and in the GUI tests.
extern const unsigned char zel_catalog_ru[];
extern const unsigned long zel_catalog_ru_size;

// Makes a language current: loads its catalogue and sets the font character set.
void UseLanguage(const ZelLanguage& language);
const ZelLanguage& CurrentLanguage();
