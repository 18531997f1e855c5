#pragma once
// The equipment look-ups of one command. A link analysis builds a path per interferer, and
// every path looks up both antennas twice and the budget reads a transceiver: read from the
// database each time, that is a file opened and scanned per look-up (most of the time of an
// interference sum), and a missing database would say so once per look-up, hundreds of boxes.
//
// While an EquipmentLookupScope lives, each database file is read once for all the look-ups,
// FindAntenna and FindTransceiver decode each model once and answer from memory after that, and
// each distinct database warning is shown once.
// A command is modal: the databases cannot change while it runs, so the answers are those of
// the files. Scopes nest; the outermost one holds the records.
#include <memory>
#include <string>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"

class EquipmentLookupScope {
public:
    EquipmentLookupScope();
    ~EquipmentLookupScope();
    EquipmentLookupScope(const EquipmentLookupScope&) = delete;
    EquipmentLookupScope& operator=(const EquipmentLookupScope&) = delete;

    struct Records;

private:
    std::unique_ptr<Records> records_;  // null in a nested scope
};

// The record of a model while a scope is active (read on first use), else null.
const Antenna_Data* ScopedAntenna(const std::string& name);
const TransceiverEntry* ScopedTransceiver(const std::string& name);
// The bytes of a database (read by `read`: null when the file cannot be opened) for a look-up:
// while a scope is active, as read at the command's first look-up of that database; outside a
// scope, read again each time.
std::shared_ptr<const std::string> ScopedDatabaseBytes(const SdbFormat& format,
                                                       std::shared_ptr<const std::string> (*read)(const SdbFormat&));
// True when the warning text was already shown in the active scope (and records it as shown);
// false outside a scope and on its first showing.
bool ScopedWarningShown(const std::string& text);
