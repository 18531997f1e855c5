#pragma once
// The list of the five most recently used project files, newest first, kept in a small text
// file under the user's configuration directory.
#include <string>
#include <vector>

// The menu label of the entry numbered `number` (1 to 5): "&<number> " and the path. The path is
// shown as it is: a '&' in it is doubled (else the menu takes the next letter as the item's
// mnemonic), and tabs and other control characters become blanks (after a tab the menu reads an
// accelerator key).
std::string RecentFileMenuLabel(size_t number, const std::string& path);

class RecentFiles {
public:
    static constexpr size_t kMaxEntries = 5;

    explicit RecentFiles(std::string storePath = std::string()) : store_(std::move(storePath)) {}

    const std::vector<std::string>& Entries() const { return entries_; }
    bool Contains(const std::string& path) const;
    void Add(const std::string& path);  // to the top; an existing entry moves up
    void Remove(const std::string& path);
    // Loads the store (a missing or unreadable store gives an empty list; a line that is no
    // absolute path, or holds a control character, is skipped); Save writes it and returns false
    // when it cannot.
    void Load();
    bool Save() const;

    // $XDG_CONFIG_HOME/zel2_64/recent, else ~/.config/zel2_64/recent.
    static std::string DefaultStorePath();

private:
    std::string store_;
    std::vector<std::string> entries_;
};
