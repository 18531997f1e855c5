/*
 * Turns a network record into the texts of a parameter dialog and back, steered by one table row
 * for each network kind. LoadNetParam fills the fields, CheckNetParam parses them and returns the
 * first refusal, and StoreNetParam writes them. The store reports nothing and keeps the old value
 * where a number does not parse, so the check has to come first. Both use the same unit
 * conversions and therefore judge the same GHz values.
 */
#include "model/netparams.h"

#include <cmath>

#include "equipment/standards.h"
#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/units.h"

namespace {
// Edits hold 20 characters unless a kind says otherwise. The bandwidth is kHz (1 .. 1e6) for
// every kind but CDMA, whose channels are wide enough to be given in MHz.
const NetParamKind kKinds[kNetworkKindCount] = {
    {kRelay, 204, N_("Relay network parameters"), 20, 20, 1e6, N_("KHz"), 1, 1e6, false, false},
    {kTrunk, 207, N_("Trunk network parameters"), 20, 20, 1e6, N_("KHz"), 1, 1e6, true, false},
    {kCellular, 205, N_("Cellular network parameters"), 16, 10, 1e6, N_("KHz"), 1, 1e6, true, false},
    {kCDMA, 206, N_("CDMA network parameters"), 16, 10, 1e3, N_("MHz"), 0.001, 1000, true, true},
};

// The record's GHz from a shown bandwidth: divided, as the radio standards' kHz are, so that a
// bandwidth typed as a standard gives the same GHz.
double BandwidthToGHz(const NetParamKind& k, double shown) { return shown / k.bandwidthPerGHz; }

bool ReadDouble(const std::string& text, double& value) { return ReadDoubleField(text, value); }

// Reads into value only when the text is a number: a store never writes garbage.
void StoreDouble(const std::string& text, double& value) {
    double v;
    if (ReadDouble(text, v)) value = v;
}

void StoreMhzAsGhz(const std::string& text, double& ghz) {
    double mhz;
    if (ReadDouble(text, mhz)) ghz = MhzToGhz(mhz);
}

void StoreInt(const std::string& text, int32_t& value) {
    int32_t v;
    if (ReadLongField(Trim(text), v)) value = v;
}

// Cuts towards zero, so 0.5 gives 0 and 1.9 gives 1. For a value that is not finite or too large
// for int32 the cast would be undefined; such a value becomes 1, which LoadNetParam shows as a
// fixed terminal.
int32_t TerminalFlag(double terminal) {
    if (!std::isfinite(terminal) || std::fabs(terminal) >= 2147483647.0) return 1;
    return static_cast<int32_t>(std::trunc(terminal));
}

// Expects a code point, not a UTF-8 byte: continuation bytes 0x80 to 0x9F would pass for C1
// controls, so NetworkNameProblem hands on only bytes below 0x80.
bool IsControl(uint32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
}  // namespace

const NetParamKind* FindNetParamKind(int32_t kind) {
    if (kind < 0 || kind >= kNetworkKindCount) return nullptr;
    // The kind is the row index, so the rows of kKinds must stand in the order of the kind values.
    return &kKinds[kind];
}

NetParam LoadNetParam(const NetParamKind& k, const NetworkData& work, int mode, int selected) {
    NetParam p;
    p.name = work.name;
    if (mode == kNewNetwork) {
        for (const RadioStandard& s : gRadioStandards[k.kind]) p.standards.push_back(s.name);
        // An index outside the list, or any index when the kind has no standards, becomes -1, no
        // choice.
        p.selected = selected >= 0 && selected < static_cast<int>(p.standards.size()) ? selected : -1;
    }
    // Four decimals of a MHz are steps of 100 Hz. A finer value in the record is rounded here, and
    // storing the untouched text writes the rounded value back.
    p.lower = StrPrintf("%0.4lf", work.lowerFreq * 1000);
    p.upper = StrPrintf("%0.4lf", work.upperFreq * 1000);
    p.duplex = StrPrintf("%0.4lf", work.duplex * 1000);
    // A 200 kHz channel is 0.0002 GHz and shows as 200.000; a CDMA channel of 0.00125 GHz is
    // multiplied by 1e3 and shows as 1.250.
    p.bandwidth = StrPrintf("%0.3lf", work.bandwidth * k.bandwidthPerGHz);
    p.cni = EditText(work.cni, "%0.1lf");
    p.interference = EditText(work.externalInterference, "%0.1lf");
    if (k.channelsAndGroups) {
        p.channelsPerBw = StrPrintf("%d", work.channelsPerBandwidth);
        p.groups = StrPrintf("%d", work.frequencyGroups);
    }
    if (k.dataRateAndTerminal) {
        p.dataRate = EditText(work.bitRate, "%0.1lf");
        p.fixedTerminal = work.subscriberKind != 0;
    }
    // Counted from the record's own band, not from the rounded texts or the stored channelCount.
    p.channels = StrPrintf("%d", ChannelCount(work.lowerFreq, work.upperFreq, work.bandwidth));
    return p;
}

bool ApplyRadioStandard(const NetParamKind& k, int index, NetworkData& work) {
    const auto& table = gRadioStandards[k.kind];
    if (index < 0 || index >= static_cast<int>(table.size())) return false;
    const RadioStandard& s = table[index];
    // The record's channelCount is not touched here: LoadNetParam counts afresh for display, and
    // StoreNetParam writes the count.
    work.lowerFreq = s.lowerFreq;
    work.upperFreq = s.upperFreq;
    work.bandwidth = s.bandwidth;
    work.duplex = s.duplex;
    work.cni = s.cni;
    if (k.channelsAndGroups) work.channelsPerBandwidth = s.channelsPerBandwidth;
    if (k.dataRateAndTerminal) {
        work.bitRate = s.dataRate;
        work.subscriberKind = TerminalFlag(s.terminal);
    }
    return true;
}

void StoreNetParam(const NetParamKind& k, const NetParam& p, NetworkData& target) {
    target.name = p.name;
    StoreMhzAsGhz(p.lower, target.lowerFreq);
    StoreMhzAsGhz(p.upper, target.upperFreq);
    StoreMhzAsGhz(p.duplex, target.duplex);
    double bandwidth;
    if (ReadDouble(p.bandwidth, bandwidth)) target.bandwidth = BandwidthToGHz(k, bandwidth);
    StoreDouble(p.interference, target.externalInterference);
    StoreDouble(p.cni, target.cni);
    if (k.channelsAndGroups) {
        StoreInt(p.channelsPerBw, target.channelsPerBandwidth);
        StoreInt(p.groups, target.frequencyGroups);
    }
    if (k.dataRateAndTerminal) {
        StoreDouble(p.dataRate, target.bitRate);
        target.subscriberKind = p.fixedTerminal ? 1 : 0;
    }
    // Comes last, because it uses the band as the stores above left it; a field that did not parse
    // takes part with its old value.
    target.channelCount = ChannelCount(target.lowerFreq, target.upperFreq, target.bandwidth);
}

// Self is told apart by address, so it must be the record inside the network: with a copy, the
// network's own name would count as taken. With null, every network is compared.
bool OtherNetworkHasName(const std::string& name, const NetworkData* self) {
    for (const auto& n : gNetworks)
        if (&n->GetData() != self && n->GetData().name == name) return true;
    return false;
}

std::string CheckNetParam(const NetParamKind& k, const NetParam& p, const NetworkData* self) {
    if (std::string problem = NetworkNameProblem(p.name); !problem.empty()) return problem;
    if (OtherNetworkHasName(p.name, self)) return tr("Network with the same name already exists");

    double lower = 0, upper = 0, shownBandwidth = 0;
    if (!ReadDouble(p.lower, lower) || !ReadDouble(p.upper, upper)) return tr("Invalid frequency bandwidth");
    lower = MhzToGhz(lower);
    upper = MhzToGhz(upper);
    // Written as a negation so that a NaN is refused too.
    if (!(upper > lower)) return tr("Invalid frequency bandwidth");
    if (!ReadDouble(p.bandwidth, shownBandwidth)) return tr("Invalid channel bandwidth");
    const double bandwidth = BandwidthToGHz(k, shownBandwidth);
    // A band of a whole number of channels must not fall one short by rounding of the MHz and
    // kHz conversions; hence the tolerance of a billionth of a channel.
    if (!(bandwidth > 0) || upper - lower < bandwidth * (1 - 1e-9)) return tr("Invalid channel bandwidth");
    if (k.dataRateAndTerminal) {
        double dataRate = 0;
        // The factor turns GHz into kHz, so the rate in kb/s may not exceed the channel width in
        // kHz. A channel of 1.25 MHz takes at most 1250 kb/s.
        if (!ReadDouble(p.dataRate, dataRate) || bandwidth * 1000000 < dataRate) return tr("Invalid bitrate");
    }
    if (k.channelsAndGroups) {
        int32_t groups = 0;
        // Each group needs at least one channel: 890 to 915 MHz in channels of 200 kHz holds 125,
        // so 125 groups pass and 126 are refused.
        if (!ReadLongField(Trim(p.groups), groups) || ChannelCount(lower, upper, bandwidth) < groups)
            return tr("Invalid number of frequency group");
    }
    return {};
}

std::optional<std::string> LiveChannelCount(const NetParamKind& k, std::string_view lowerMHz, std::string_view upperMHz,
                                            std::string_view bandwidth) {
    double lower = 0, upper = 0, shown = 0;
    if (!ReadDoubleField(lowerMHz, lower) || !ReadDoubleField(upperMHz, upper) || !ReadDoubleField(bandwidth, shown))
        return std::nullopt;
    // Uses the conversions of StoreNetParam, so the count shown while typing is the one stored
    // later.
    return StrPrintf("%d", ChannelCount(MhzToGhz(lower), MhzToGhz(upper), BandwidthToGHz(k, shown)));
}

bool IsForbiddenInNetworkName(uint32_t ch) {
    // The range test has to precede the cast: U+012C cut to its low byte 0x2C would otherwise be
    // taken for a comma.
    return IsControl(ch) || (ch < 128 && kNetworkNameForbidden.find(static_cast<char>(ch)) != std::string_view::npos);
}

std::string NetworkNameProblem(std::string_view name) {
    if (Trim(name).empty()) return tr("Network name must not be empty");
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // The C1 controls U+0080..U+009F are written C2 80 .. C2 9F; other non-ASCII
        // characters (Cyrillic letters among them) are welcome.
        const bool c1 = byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c1 || (byte < 0x80 && IsForbiddenInNetworkName(byte)))
            return tr("Network name must not contain , / \\ or control characters");
    }
    return {};
}
