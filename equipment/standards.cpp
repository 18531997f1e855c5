#include "equipment/standards.h"

#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/units.h"

std::array<std::vector<RadioStandard>, kNetworkKindCount> gRadioStandards;

RadioStandard DefaultRadioStandard(NetworkKind kind) {
    RadioStandard s;
    switch (kind) {
        case kRelay: s = {"", 0.98, 1.02, 0.0002, -0.045, 25, 64, 1.0, 1}; break;
        case kTrunk: s = {"", 0.869, 0.894, 0.00003, -0.045, 16, 64, 1.0, 1}; break;
        case kCellular: s = {"", 0.935, 0.96, 0.0002, -0.045, 15, 64, 0.0, 1}; break;
        case kCDMA: s = {"", 0.86, 0.89, 0.002, -0.045, 9, 128, 0.0, 1}; break;
    }
    return s;
}

namespace {
bool HeaderKind(const std::string& line, int& kind) {
    if (line == "[RELAY]")
        kind = kRelay;
    else if (line == "[CELLULAR]")
        kind = kCellular;
    else if (line == "[TRUNK]")
        kind = kTrunk;
    else if (line == "[CDMA]")
        kind = kCDMA;
    else
        return false;
    return true;
}

// Scans one data line of a kind. Fields are whole tokens; tokens after the kind's fields are
// ignored. A non-finite number or a channel bandwidth that is not positive refuses the line:
// channel counts divide by the bandwidth.
bool ScanStandard(const std::string& line, int kind, RadioStandard& s) {
    std::vector<std::string_view> t = SplitWhitespace(line);
    size_t needed = kind == kRelay ? 6 : (kind == kCDMA ? 9 : 7);
    if (t.size() < needed) return false;
    double mhzLow, mhzHigh, khzBandwidth, mhzDuplex, cni;
    if (!ParseFiniteDouble(t[1], mhzLow) || !ParseFiniteDouble(t[2], mhzHigh) ||
        !ParseFiniteDouble(t[3], khzBandwidth) || !ParseFiniteDouble(t[4], mhzDuplex) || !ParseFiniteDouble(t[5], cni))
        return false;
    // The bandwidth is checked as stored: a positive number of kHz can still vanish in GHz.
    if (!(KhzToGhz(khzBandwidth) > 0)) return false;
    s = RadioStandard{};
    s.name = Utf8Truncate(t[0], kMaxStandardNameChars);
    s.lowerFreq = MhzToGhz(mhzLow);
    s.upperFreq = MhzToGhz(mhzHigh);
    s.bandwidth = KhzToGhz(khzBandwidth);
    s.duplex = MhzToGhz(mhzDuplex);
    s.cni = cni;
    s.dataRate = 64.0;
    s.channelsPerBandwidth = 1;
    switch (kind) {
        case kRelay: s.terminal = 1.0; break;
        case kTrunk:
        case kCellular:
            if (!ParseInt32(t[6], s.channelsPerBandwidth)) return false;
            s.terminal = kind == kTrunk ? 1.0 : 0.0;
            break;
        case kCDMA: {
            int32_t flag = 0;
            if (!ParseInt32(t[6], s.channelsPerBandwidth) || !ParseFiniteDouble(t[7], s.dataRate) ||
                !ParseInt32(t[8], flag))
                return false;
            s.terminal = flag;
            break;
        }
    }
    return true;
}

// The malformed lines of a file, said once when the file has been read: a box per line would
// keep a user clicking through a damaged file at every start.
class BadLines {
public:
    void Add(size_t lineNumber) {
        if (first_.size() < kNamed) first_.push_back(lineNumber);
        ++count_;
    }
    // The warning of the skipped lines; empty when none was.
    std::string Warning() const {
        if (count_ == 0) return std::string();
        std::string numbers;
        for (size_t n : first_) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
        if (count_ > first_.size()) numbers += ", ...";
        return StrPrintf("%s\n%s", tr("Invalid file: standard.cfg"),
                         StrPrintf(tr("Lines skipped: %zu (%s)"), count_, numbers.c_str()).c_str());
    }

private:
    static constexpr size_t kNamed = 10;
    std::vector<size_t> first_;
    size_t count_ = 0;
};
}  // namespace

std::string ParseRadioStandards(const std::vector<std::string>& lines) {
    for (auto& table : gRadioStandards) table.clear();
    int kind = -1;
    BadLines bad;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        int header;
        if (HeaderKind(line, header)) {
            kind = header;
            continue;
        }
        if (kind < 0) continue;
        RadioStandard s;
        if (!ScanStandard(line, kind, s)) {
            bad.Add(i + 1);
            continue;
        }
        auto& table = gRadioStandards[static_cast<size_t>(kind)];
        if (table.size() < kMaxStandardsPerKind) table.push_back(std::move(s));
    }
    for (int k : {kRelay, kCellular, kTrunk, kCDMA})
        if (gRadioStandards[static_cast<size_t>(k)].empty())
            gRadioStandards[static_cast<size_t>(k)].push_back(DefaultRadioStandard(static_cast<NetworkKind>(k)));
    return bad.Warning();
}

std::string ReadRadioStandardsFile(const std::string& path) {
    std::vector<std::string> lines;
    const FileRead read = ReadTextLines(path, lines);
    if (read == TextReadStatus::Ok) return ParseRadioStandards(lines);
    lines.clear();
    ParseRadioStandards(lines);
    // Without a file the built-in standards serve silently; a file that is there and does not read
    // is not taken for none without a word.
    if (read.Missing()) return {};
    return FileProblemText(path, read) + "\n" + tr("The built-in radio standards are used.");
}

std::string ReadRadioStandards() {
    std::string path = "standard.cfg";
    if (!FileExists(path) && !gProgramDir.empty()) path = GetFilePath(DirKind::Program, "standard.cfg");
    return ReadRadioStandardsFile(path);
}
