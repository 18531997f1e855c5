/*
 * Maps a transceiver model between its fixed-size database record and a TransceiverEntry, and
 * checks planned values against a model's limits. Reading and writing share one set of byte
 * offsets, so both directions must change together. The lookups, listings and edits pass these
 * converters to the generic Sdb functions along with the database description. A lookup by name
 * can also be answered from a scope before the database is consulted.
 */
#include "equipment/transceiver.h"

#include <cmath>

#include "equipment/lookupscope.h"
#include "platform/bytes.h"
#include "platform/strutil.h"
#include "services/texts.h"
#include "services/units.h"

const SdbFormat kTransceiverDatabase = {"trxdata.sdb",          "ZelTransceivers",    16,
                                        kTransceiverRecordSize, kTransceiverNameSlot, N_("Invalid TRx database index")};

namespace {
// Byte offsets of five adjacent 8-byte little-endian doubles, the last ending at byte 72. Changing
// one makes existing database files read wrongly.
constexpr size_t kFminAt = 32;
constexpr size_t kFmaxAt = 40;
constexpr size_t kPowerAt = 48;
constexpr size_t kThresholdAt = 56;
constexpr size_t kNoiseAt = 64;
}  // namespace

// Returns an empty string on success, otherwise the text of the first problem found. The record is
// built in a local, so entry stays untouched when the record is refused.
std::string DiagnoseTrxRecord(const uint8_t* bytes, TransceiverEntry& entry) {
    std::string name;
    if (!GetTextSlot(bytes, kTransceiverNameSlot, name)) return SdbNoEndByte(N_("Model"));
    TransceiverEntry e;
    e.name = DecodeText(name);
    const struct {
        size_t at;
        double TransceiverEntry::*field;
        const char* label;
    } numbers[] = {{kFminAt, &TransceiverEntry::fmin, N_("Fmin")},
                   {kFmaxAt, &TransceiverEntry::fmax, N_("Fmax")},
                   {kPowerAt, &TransceiverEntry::maxPower, N_("Max. power")},
                   {kThresholdAt, &TransceiverEntry::minThreshold, N_("Rx threshold")},
                   {kNoiseAt, &TransceiverEntry::noiseFigure, N_("Noise figure")}};
    // Table order decides which label is reported: if both Fmin and Noise figure are not finite,
    // Fmin is named.
    for (const auto& n : numbers) {
        e.*n.field = LoadLEDouble(bytes + n.at);
        if (!std::isfinite(e.*n.field)) return SdbNotANumber(n.label);
    }
    entry = std::move(e);
    return {};
}

bool ReadTrxRecord(const uint8_t* bytes, TransceiverEntry& entry) { return DiagnoseTrxRecord(bytes, entry).empty(); }

bool WriteTrxRecord(const TransceiverEntry& entry, std::string& out) {
    // Checked before anything is appended, so a refused entry leaves out unchanged; the reader
    // would reject such a record too.
    for (double v : {entry.fmin, entry.fmax, entry.maxPower, entry.minThreshold, entry.noiseFigure})
        if (!std::isfinite(v)) return false;
    // Zeroed so that bytes no field covers reach the file as zeros, not as stack contents.
    uint8_t bytes[kTransceiverRecordSize] = {};
    PutTextSlot(bytes, kTransceiverNameSlot, StoredName(entry.name, kTransceiverNameSlot));
    StoreLEDouble(bytes + kFminAt, entry.fmin);
    StoreLEDouble(bytes + kFmaxAt, entry.fmax);
    StoreLEDouble(bytes + kPowerAt, entry.maxPower);
    StoreLEDouble(bytes + kThresholdAt, entry.minThreshold);
    StoreLEDouble(bytes + kNoiseAt, entry.noiseFigure);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return true;
}

int GetTrxCount() { return SdbCount(kTransceiverDatabase); }

TransceiverEntry ReadTrxByIndex(int index) {
    return SdbReadByIndex<TransceiverEntry>(kTransceiverDatabase, index, TransceiverEntry(), ReadTrxRecord);
}

TransceiverEntry ReadTransceiverRecordByName(const std::string& name) {
    return SdbFind<TransceiverEntry>(kTransceiverDatabase, name, TransceiverEntry(), ReadTrxRecord);
}

// A scoped entry wins over the database record of the same name; ReadTransceiverRecordByName
// bypasses the scope.
TransceiverEntry FindTransceiver(const std::string& name) {
    if (const TransceiverEntry* scoped = ScopedTransceiver(name)) return *scoped;
    return ReadTransceiverRecordByName(name);
}

std::vector<TransceiverEntry> ReadTrxDatabase() {
    return SdbReadAll<TransceiverEntry>(kTransceiverDatabase, ReadTrxRecord);
}

SdbListing<TransceiverEntry> ListTrxDatabase() {
    // Takes the diagnosing reader, not the bool one, so the reason for a refusal is available to
    // the listing.
    return SdbReadListing<TransceiverEntry>(kTransceiverDatabase, DiagnoseTrxRecord);
}

bool CreateTrxDatabase(std::string* problem) {
    return SdbCreate<TransceiverEntry>(kTransceiverDatabase, WriteTrxRecord, problem);
}

namespace {
std::vector<SdbTypedText> NameText(const TransceiverEntry& e) {
    return {{0, kTransceiverNameSlot, e.name, N_("Model")}};
}
}  // namespace

SdbEditResult AddTransceiver(const TransceiverEntry& entry) {
    return SdbAdd(kTransceiverDatabase, entry, WriteTrxRecord, NameText);
}

SdbEditResult ChangeTransceiver(const std::string& oldName, const TransceiverEntry& entry, const SdbAsk& ask) {
    return SdbChange(kTransceiverDatabase, oldName, entry, WriteTrxRecord, NameText, ask);
}

SdbEditResult RemoveTransceiver(const std::string& name, const SdbAsk& ask) {
    return SdbRemove(kTransceiverDatabase, name, ask);
}

SdbEditResult RemoveDamagedTransceiver(const SdbDamage& damage, const SdbAsk& ask) {
    return SdbRemoveDamaged(kTransceiverDatabase, damage, ask);
}

// Both band edges are widened by 0.001 GHz, that is 1 MHz: with fmin 7.1, 7099.5 MHz is accepted
// and 7098 MHz is not.
bool TrxCoversFrequency(const TransceiverEntry& e, double frequencyMHz) {
    const double ghz = MhzToGhz(frequencyMHz);
    return e.fmin - 0.001 <= ghz && ghz <= e.fmax + 0.001;
}

bool TrxPowerFits(const TransceiverEntry& e, double powerDbm) { return powerDbm <= e.maxPower + 0.001; }

// The threshold is a lower limit, unlike power: with a minimum of -80 dBm, -75 fits and -85 does
// not.
bool TrxThresholdFits(const TransceiverEntry& e, double thresholdDbm) { return thresholdDbm >= e.minThreshold - 0.001; }
