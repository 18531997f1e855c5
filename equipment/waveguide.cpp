/*
 * Converts waveguide records between their fixed-size bytes and WaveguideEntry, and binds the
 * general Sdb functions to this database. Reading goes through DiagnoseWaveguideRecord, writing
 * through WriteWaveguideRecord, and the two must agree on offsets and on what counts as valid. The
 * functions after them only supply the format, the converters and the name's description.
 */
#include "equipment/waveguide.h"

#include <cmath>

#include "platform/bytes.h"
#include "platform/strutil.h"
#include "services/texts.h"

const SdbFormat kWaveguideDatabase = {"wgdata.sdb",         "ZelWaveguides",    14,
                                      kWaveguideRecordSize, kWaveguideNameSlot, N_("Invalid WG database index")};

namespace {
// The name slot starts at byte 0 and must end by byte 32. The doubles take bytes 32 to 39 and 40
// to 47, so a record needs at least 48 bytes.
constexpr size_t kReservedAt = 32;
constexpr size_t kLossAt = 40;
}  // namespace

// Returns the reason a record is damaged, or an empty string when it is good. The values are
// gathered in a local entry and moved out at the end, so the caller's entry is unchanged on
// failure. Only NaN and infinity are refused; a finite loss of any size passes.
std::string DiagnoseWaveguideRecord(const uint8_t* bytes, WaveguideEntry& entry) {
    std::string name;
    if (!GetTextSlot(bytes, kWaveguideNameSlot, name)) return SdbNoEndByte(N_("Model"));
    WaveguideEntry e;
    e.name = DecodeText(name);
    e.reserved = LoadLEDouble(bytes + kReservedAt);
    e.loss = LoadLEDouble(bytes + kLossAt);
    if (!std::isfinite(e.reserved)) return SdbNotANumber(N_("Reserved"));
    if (!std::isfinite(e.loss)) return SdbNotANumber(N_("Loss"));
    entry = std::move(e);
    return {};
}

bool ReadWaveguideRecord(const uint8_t* bytes, WaveguideEntry& entry) {
    return DiagnoseWaveguideRecord(bytes, entry).empty();
}

bool WriteWaveguideRecord(const WaveguideEntry& entry, std::string& out) {
    // Refuses what the reader would call damaged, before anything is appended to out.
    if (!std::isfinite(entry.reserved) || !std::isfinite(entry.loss)) return false;
    // Zeroed, so that bytes no field covers are written as zero.
    uint8_t bytes[kWaveguideRecordSize] = {};
    PutTextSlot(bytes, kWaveguideNameSlot, StoredName(entry.name, kWaveguideNameSlot));
    StoreLEDouble(bytes + kReservedAt, entry.reserved);
    StoreLEDouble(bytes + kLossAt, entry.loss);
    // Appends rather than replaces, so records can be collected one after another in the same
    // string.
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return true;
}

int GetWaveguideCount() { return SdbCount(kWaveguideDatabase); }

WaveguideEntry ReadWaveguideByIndex(int index) {
    return SdbReadByIndex<WaveguideEntry>(kWaveguideDatabase, index, WaveguideEntry(), ReadWaveguideRecord);
}

WaveguideEntry FindWaveguide(const std::string& name) {
    return SdbFind<WaveguideEntry>(kWaveguideDatabase, name, WaveguideEntry(), ReadWaveguideRecord);
}

std::vector<WaveguideEntry> ReadWaveguideDatabase() {
    return SdbReadAll<WaveguideEntry>(kWaveguideDatabase, ReadWaveguideRecord);
}

SdbListing<WaveguideEntry> ListWaveguideDatabase() {
    // Takes the diagnosing reader, which gives a reason for each damaged record, where the readers
    // above only learn that it failed.
    return SdbReadListing<WaveguideEntry>(kWaveguideDatabase, DiagnoseWaveguideRecord);
}

bool CreateWaveguideDatabase(std::string* problem) {
    return SdbCreate<WaveguideEntry>(kWaveguideDatabase, WriteWaveguideRecord, problem);
}

namespace {
// Lists the record's typed texts for the edits; the name is the only one, as the other two fields
// are numbers.
std::vector<SdbTypedText> NameText(const WaveguideEntry& e) { return {{0, kWaveguideNameSlot, e.name, N_("Model")}}; }
}  // namespace

SdbEditResult AddWaveguide(const WaveguideEntry& entry) {
    return SdbAdd(kWaveguideDatabase, entry, WriteWaveguideRecord, NameText);
}

SdbEditResult ChangeWaveguide(const std::string& oldName, const WaveguideEntry& entry, const SdbAsk& ask) {
    return SdbChange(kWaveguideDatabase, oldName, entry, WriteWaveguideRecord, NameText, ask);
}

SdbEditResult RemoveWaveguide(const std::string& name, const SdbAsk& ask) {
    return SdbRemove(kWaveguideDatabase, name, ask);
}

// The record is identified by its damage entry and not by name alone, unlike in RemoveWaveguide.
SdbEditResult RemoveDamagedWaveguide(const SdbDamage& damage, const SdbAsk& ask) {
    return SdbRemoveDamaged(kWaveguideDatabase, damage, ask);
}
