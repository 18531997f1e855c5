/*
 * Keeps a short list of project paths, newest first, and moves it between memory and a text file
 * with one path per line. Add and Remove change only the list in memory; the file follows when
 * Save is called, and Load replaces whatever the list held. With an empty store path Load gives an
 * empty list and Save returns false.
 */
#include "app/recentfiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/textfile.h"

std::string RecentFileMenuLabel(size_t number, const std::string& path) {
    std::string label = "&" + std::to_string(number) + " ";
    for (const char c : DecodeText(path)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '&')
            label += "&&";
        else if (u < 0x20 || u == 0x7F)
            label += ' ';
        else
            label += c;
    }
    return label;
}

bool RecentFiles::Contains(const std::string& path) const {
    return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

void RecentFiles::Add(const std::string& path) {
    if (path.empty()) return;
    // Taking the old entry out first keeps each path once: adding B to A, B, C gives B, A, C.
    Remove(path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

void RecentFiles::Remove(const std::string& path) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
}

void RecentFiles::Load() {
    entries_.clear();
    if (store_.empty()) return;
    std::vector<std::string> lines;
    if (ReadTextLines(store_, lines) != TextReadStatus::Ok) return;
    // Entries are absolute paths (the program stores no other) without control characters (a line
    // end in a name would not come back as it was); anything else in the store is damage, not a
    // file to offer.
    auto isPath = [](const std::string& line) {
        return StartsWith(line, "/") && std::none_of(line.begin(), line.end(), [](char c) {
                   return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
               });
    };
    // Lines are taken from the top, so a repeated path keeps its newest place, and valid lines
    // past kMaxEntries are dropped.
    for (const std::string& line : lines)
        if (isPath(line) && entries_.size() < kMaxEntries && !Contains(line)) entries_.push_back(line);
}

bool RecentFiles::Save() const {
    if (store_.empty()) return false;
    size_t slash = store_.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string dir = store_.substr(0, slash);
        size_t parent = dir.rfind('/');
        // mkdir makes one level at a time, so the parent comes first. The results are ignored
        // because a directory that already exists also counts as a failure.
        if (parent != std::string::npos && parent > 0) ::mkdir(dir.substr(0, parent).c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
    }
    TextFileWriter out;
    for (const std::string& e : entries_) out.Line(e);
    try {
        out.Commit(store_);
    } catch (const ZelError&) {
        return false;
    }
    return true;
}

std::string RecentFiles::DefaultStorePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative or empty XDG_CONFIG_HOME is passed over for HOME.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return std::string();
        base = std::string(home) + "/.config";
    }
    return base + "/zel2_64/recent";
}
