/*
 * Keeps the records, database bytes and warnings of one command in maps reached through a
 * file-wide pointer. The outermost scope creates the maps and publishes them; the look-up
 * functions test that pointer on each call and, without it, give null, read directly or report a
 * warning as not yet shown. The pointer is plain and unlocked, so scopes and look-ups belong on
 * one thread.
 */
#include "equipment/lookupscope.h"

#include <set>
#include <unordered_map>

struct EquipmentLookupScope::Records {
    std::unordered_map<std::string, Antenna_Data> antennas;
    std::unordered_map<std::string, TransceiverEntry> transceivers;
    std::set<std::string> warnings;
    std::unordered_map<const SdbFormat*, std::shared_ptr<const std::string>> databases;
};

namespace {
EquipmentLookupScope::Records* gRecords = nullptr;

// The record of that name as kept, read on first use.
template <class Record>
const Record* Kept(std::unordered_map<std::string, Record>& kept, const std::string& name,
                   Record (*read)(const std::string&)) {
    auto found = kept.find(name);
    if (found == kept.end()) found = kept.emplace(name, read(name)).first;
    // The address stays good while other names are added, since unordered_map does not move its
    // elements, but it ends with the outermost scope.
    return &found->second;
}
}  // namespace

EquipmentLookupScope::EquipmentLookupScope() {
    if (!gRecords) {
        records_ = std::make_unique<Records>();
        gRecords = records_.get();
    }
}

EquipmentLookupScope::~EquipmentLookupScope() {
    if (records_) gRecords = nullptr;
}

const Antenna_Data* ScopedAntenna(const std::string& name) {
    return gRecords ? Kept(gRecords->antennas, name, ReadAntennaRecordByName) : nullptr;
}

const TransceiverEntry* ScopedTransceiver(const std::string& name) {
    return gRecords ? Kept(gRecords->transceivers, name, ReadTransceiverRecordByName) : nullptr;
}

std::shared_ptr<const std::string> ScopedDatabaseBytes(const SdbFormat& format,
                                                       std::shared_ptr<const std::string> (*read)(const SdbFormat&)) {
    if (!gRecords) return read(format);
    auto [slot, first] = gRecords->databases.try_emplace(&format);
    // A null result is kept too, so a file that cannot be opened is tried once per command.
    if (first) slot->second = read(format);
    return slot->second;
}

bool ScopedWarningShown(const std::string& text) {
    if (!gRecords) return false;
    return !gRecords->warnings.insert(text).second;
}
