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
}

EquipmentLookupScope::EquipmentLookupScope() {
    if (!gRecords) {
        records_ = std::make_unique<Records>();
        gRecords = records_.get();
    }
}

EquipmentLookupScope::~EquipmentLookupScope() {
    if (records_) gRecords = nullptr;
}

bool EquipmentLookupScope::Active() { return gRecords != nullptr; }

const Antenna_Data* ScopedAntenna(const std::string& name) {
    if (!gRecords) return nullptr;
    auto found = gRecords->antennas.find(name);
    if (found == gRecords->antennas.end())
        found = gRecords->antennas.emplace(name, ReadAntennaRecordByName(name)).first;
    return &found->second;
}

const TransceiverEntry* ScopedTransceiver(const std::string& name) {
    if (!gRecords) return nullptr;
    auto found = gRecords->transceivers.find(name);
    if (found == gRecords->transceivers.end())
        found = gRecords->transceivers.emplace(name, ReadTransceiverRecordByName(name)).first;
    return &found->second;
}

std::shared_ptr<const std::string> ScopedDatabaseBytes(const SdbFormat& format,
                                                       std::shared_ptr<const std::string> (*read)(const SdbFormat&)) {
    if (!gRecords) return read(format);
    auto [slot, first] = gRecords->databases.try_emplace(&format);
    if (first) slot->second = read(format);
    return slot->second;
}

bool ScopedWarningShown(const std::string& text) {
    if (!gRecords) return false;
    return !gRecords->warnings.insert(text).second;
}
