#pragma once
// Shared by the equipment database tests: a private equipment directory with scripted message
// boxes, and builders of database files from records.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "equipment/sdbfile.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/paths.h"
#include "tests/support/testutil.h"

class EquipmentDir {
public:
    EquipmentDir() { gEquipmentDir = dir.Path(); }
    std::string File(const SdbFormat& format) const { return dir.File(format.fileName); }
    std::string Read(const SdbFormat& format) const { return ReadFile(File(format)); }
    void Write(const SdbFormat& format, const std::string& bytes) const { WriteFile(File(format), bytes); }

    // The entries of the directory, sorted (to see that no temporary file stays behind).
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        DIR* d = opendir(dir.Path().c_str());
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
        std::sort(out.begin(), out.end());
        return out;
    }

    ScopedPathSettings keepPaths;
    TempDir dir;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
};

// An edit's question asked in a Yes/No box through the prompts in use, as the database dialogs ask it.
inline bool AskedThroughPrompts(const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; }
// The edit's refusal said in a warning box through the prompts in use, as the database dialogs say
// it; the result as it was.
inline SdbEditResult RefusalShown(SdbEditResult result) {
    if (!result.refusal.empty()) ReportWarning(result.refusal);
    return result;
}

// A database file: the header with the count (the number of records unless given) and the records.
inline std::string DatabaseBytes(const SdbFormat& format, const std::vector<std::string>& records, int32_t count = -1) {
    std::string bytes = SdbHeader(format, count < 0 ? static_cast<int32_t>(records.size()) : count);
    for (const std::string& r : records) bytes += r;
    return bytes;
}
