// The recent-files list read from an arbitrary store: at most five distinct entries, each with a
// menu label that the menu shows as it is (no mnemonic or accelerator taken from the path), and
// a list written and read again keeps its entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/recentfiles.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = MakeFuzzDirectory();
    const std::string store = dir + "/zel2_64/recent";
    static const bool made = std::filesystem::create_directories(dir + "/zel2_64");
    (void)made;
    WriteFuzzFile(store, std::string_view(reinterpret_cast<const char*>(data), size));
    RecentFiles recent(store);
    recent.Load();
    if (recent.Entries().size() > RecentFiles::kMaxEntries) __builtin_trap();
    for (size_t i = 0; i < recent.Entries().size(); ++i) {
        const std::string& entry = recent.Entries()[i];
        if (entry.empty()) __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (recent.Entries()[j] == entry) __builtin_trap();
        const std::string label = RecentFileMenuLabel(i + 1, entry);
        // "&<n> " and the path with every '&' doubled: no other mnemonic, no tab, no control.
        const std::string head = "&" + std::to_string(i + 1) + " ";
        if (label.compare(0, head.size(), head) != 0) __builtin_trap();
        for (size_t k = head.size(); k < label.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(label[k]);
            if (c < 0x20 || c == 0x7F) __builtin_trap();
            if (c == '&' && (k + 1 >= label.size() || label[++k] != '&')) __builtin_trap();
        }
    }
    if (!recent.Save()) __builtin_trap();
    RecentFiles again(store);
    again.Load();
    if (again.Entries() != recent.Entries()) __builtin_trap();
    return 0;
}
