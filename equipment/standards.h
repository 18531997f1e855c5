#pragma once
// Radio standards: the named bands of each network kind, read once at start-up from
// standard.cfg. Entry 0 of a kind is the default of a new network of that kind.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum NetworkKind : int32_t { kRelay = 0, kTrunk = 1, kCellular = 2, kCDMA = 3 };
inline constexpr int kNetworkKindCount = 4;

struct RadioStandard {
    std::string name;        // at most 19 characters
    double lowerFreq = 0;    // GHz
    double upperFreq = 0;    // GHz
    double bandwidth = 0;    // GHz, width of one channel
    double duplex = 0;       // GHz, offset of the reverse half of the band
    double cni = 0;          // dB, required C/(N+I)
    double dataRate = 64.0;  // kb/s
    double terminal = 1.0;   // 0 mobile, otherwise fixed
    int32_t channelsPerBandwidth = 1;
};

inline constexpr size_t kMaxStandardsPerKind = 9;
inline constexpr size_t kMaxStandardNameChars = 19;

// The four tables, indexed by NetworkKind; never empty after ReadRadioStandards.
extern std::array<std::vector<RadioStandard>, kNetworkKindCount> gRadioStandards;

// Reads ./standard.cfg, or standard.cfg in the program directory when there is none in the
// current directory; a kind that the file leaves empty gets its built-in default. Returns the
// reading's warning (empty when there is none) for the caller to show.
std::string ReadRadioStandards();
// Reads the given file (a missing file gives the defaults without a warning; one that is there
// and does not read gives them with the warning what every reader says of it,
// services/fileproblem.h, and "The built-in radio standards are used."). Malformed data lines are
// skipped and said once, in the warning returned: "Invalid file: standard.cfg" with their count
// and the numbers of the first ten.
std::string ReadRadioStandardsFile(const std::string& path);
// The same from lines already read.
std::string ParseRadioStandards(const std::vector<std::string>& lines);

RadioStandard DefaultRadioStandard(NetworkKind kind);
