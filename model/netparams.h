#pragma once
// The channel plan of a network as its parameter dialog shows and edits it: the table that
// tells the four network kinds apart, the dialog's text fields filled from a network record,
// the choice of a radio standard, the closing checks and the store back into the record.
// Frequencies are GHz in the record and MHz in the fields; the channel bandwidth is shown in
// kHz, for CDMA in MHz.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/network.h"

// What differs between the four parameter dialogs.
struct NetParamKind {
    int32_t kind;            // NetworkKind
    int resourceId;          // the dialog's id, also its help context
    const char* caption;     // translated where shown
    int nameWidth;           // text limit of the name, counting the terminating NUL
    int countWidth;          // text limit of the channel count
    double bandwidthPerGHz;  // shown bandwidth units per GHz: 1e6 (kHz) or 1e3 (MHz)
    const char* bandwidthUnit;
    double bandwidthMin, bandwidthMax;  // in the shown unit
    bool channelsAndGroups;             // channels per bandwidth and frequency groups are edited
    bool dataRateAndTerminal;           // data rate and the mobile/fixed choice are edited
};

// The entry of a kind; null for a kind outside 0..3.
const NetParamKind* FindNetParamKind(int32_t kind);

// The transfer buffer of the parameter dialogs: one text a field, the standards list with its
// selection, the terminal choice.
struct NetParam {
    std::string name;
    std::string channels;  // number of frequency channels, shown only
    std::vector<std::string> standards;
    int selected = -1;
    std::string lower, upper, duplex;  // MHz
    std::string bandwidth;             // kHz, CDMA MHz
    std::string cni;                   // dB
    std::string channelsPerBw, groups;
    std::string dataRate;      // kb/s
    std::string interference;  // dB
    bool fixedTerminal = false;
};
using RelayNetParam = NetParam;
using TrunkNetParam = NetParam;
using CellularNetParam = NetParam;
using CDMANetParam = NetParam;

enum NetParamMode : int { kNewNetwork = 0, kExistingNetwork = 1 };

// The fields from a network record. A new network lists the kind's standards with entry
// `selected` chosen; an existing one lists none.
NetParam LoadNetParam(const NetParamKind& k, const NetworkData& work, int mode, int selected);
// Copies radio standard `index` of the kind into the record (band, bandwidth, duplex offset,
// C/NI, and by kind channels per bandwidth, data rate and terminal); false for an index
// outside the kind's table.
bool ApplyRadioStandard(const NetParamKind& k, int index, NetworkData& work);
// Writes the fields into the record; what the dialog does not show (number, kind, modulation,
// M factor) stays. The channel count follows from the band (0 for a bandwidth that is not
// positive).
void StoreNetParam(const NetParamKind& k, const NetParam& p, NetworkData& target);

// The closing checks after the field validators agreed: the name against the other networks of
// the project (`self` is the record being edited, never counted as another), then the band.
// Returns the first refusal's message (translated), empty when the fields may be stored.
std::string CheckNetParam(const NetParamKind& k, const NetParam& p, const NetworkData* self);

// The channel count shown while the band is typed: the count of the three texts, "0" for a
// bandwidth that is not positive, nothing (leave the shown count) while a text is no number.
std::optional<std::string> LiveChannelCount(const NetParamKind& k, std::string_view lowerMHz, std::string_view upperMHz,
                                            std::string_view bandwidth);

// Why a network name cannot be taken, empty when it can: names go into comma-separated
// project lines, the log of created files and file names, so an empty (or blank) name and
// names with ',' '/' '\' or control characters are refused.
std::string NetworkNameProblem(std::string_view name);
// The characters that a network name never takes (besides control characters).
inline constexpr std::string_view kNetworkNameForbidden = ",/\\";
// True when typing ch into a network name is refused at once.
bool IsForbiddenInNetworkName(uint32_t ch);

// True when another network of the project than `self` bears the name.
bool OtherNetworkHasName(const std::string& name, const NetworkData* self);
