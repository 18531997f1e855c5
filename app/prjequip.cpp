/*
 * Answers whether equipment models exist by sending a lookup for each kind through one shared
 * Check, which remembers answers per database and model and stops asking a database once it proves
 * unreadable. The WarnIf functions build on its three-way result.
 */
#include "app/prjequip.h"

#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "services/texts.h"
#include "services/warnscope.h"

template <class Lookup>
std::optional<bool> EquipmentCheck::Check(Database db, const std::string& model, Lookup lookup) {
    if (unreadable_[db]) return std::nullopt;
    if (auto it = known_[db].find(model); it != known_[db].end()) return it->second;
    bool found = false;
    std::vector<std::string> texts;
    {
        CollectedWarnings collected;
        found = lookup(model);
        texts = collected.Texts();
    }
    // Texts are compared across all databases, so an identical warning is passed on once per
    // EquipmentCheck.
    for (const std::string& text : texts)
        if (reported_.insert(text).second) warn_(text);
    // A miss accompanied by warnings is taken as a read failure and not cached as unknown; a hit
    // with warnings still counts as known.
    if (!found && !texts.empty()) {
        unreadable_[db] = true;
        return std::nullopt;
    }
    known_[db][model] = found;
    return found;
}

std::optional<bool> EquipmentCheck::AntennaKnown(const std::string& model) {
    return Check(kAntennas, model, [](const std::string& m) { return AntennaExists(m); });
}

std::optional<bool> EquipmentCheck::TransceiverKnown(const std::string& model) {
    return Check(kTransceivers, model, [](const std::string& m) { return !FindTransceiver(m).name.empty(); });
}

void EquipmentCheck::CheckWaveguide(const std::string& model) {
    Check(kWaveguides, model, [](const std::string& m) { return !FindWaveguide(m).name.empty(); });
}

void EquipmentCheck::WarnIfUnknownAntenna(const std::string& model) {
    // An empty optional does not equal false, so an unreadable database produces no message here.
    if (AntennaKnown(model) == false && warnedAntennas_.insert(model).second)
        warn_(std::string(tr("Unknown antenna")) + "  \"" + model + "\"");
}

void EquipmentCheck::WarnIfUnknownTransceiver(const std::string& model) {
    if (TransceiverKnown(model) == false && warnedTransceivers_.insert(model).second)
        warn_(std::string(tr("Transceiver")) + " " + model + " " + tr("not found..."));
}
