#pragma once
// The transceiver database trxdata.sdb in the equipment directory, keyed by model name.
//
// File layout (little-endian): a 16-byte slot "ZelTransceivers", an int32 record count, then
// records of 72 bytes: name[32], then doubles Fmin (GHz), Fmax (GHz), maximum transmitter
// power (dBm), minimum receiver threshold (dBm), noise figure (dB).
#include <cstdint>
#include <string>
#include <vector>

#include "equipment/sdbfile.h"

extern const SdbFormat kTransceiverDatabase;

inline constexpr size_t kTransceiverRecordSize = 72;
inline constexpr size_t kTransceiverNameSlot = 32;

// One transceiver; a default-constructed entry is the built-in "Default".
struct TransceiverEntry {
    std::string name = "Default";  // at most 31 bytes are stored
    double fmin = 0.001;           // GHz
    double fmax = 150.0;           // GHz
    double maxPower = 90.0;        // dBm
    double minThreshold = -110.0;  // dBm
    double noiseFigure = 0.0;      // dB

    bool operator==(const TransceiverEntry&) const = default;
};

// Record codec: false for a name without NUL or a number that is not finite (read), or a
// number that is not finite (write).
bool ReadTrxRecord(const uint8_t* bytes, TransceiverEntry& entry);
bool WriteTrxRecord(const TransceiverEntry& entry, std::string& out);
// What is wrong with a damaged record (translated); empty when it reads.
std::string DiagnoseTrxRecord(const uint8_t* bytes, TransceiverEntry& entry);

int GetTrxCount();  // -1 when the file cannot be opened (no message)
TransceiverEntry ReadTrxByIndex(int index);
// The first transceiver of that name; an absent name gives the Default entry with an empty
// name, a missing file or a refused header the Default entry itself.
// Inside an EquipmentLookupScope the file is read once per name.
TransceiverEntry FindTransceiver(const std::string& name);
// FindTransceiver from the file, never from a scope.
TransceiverEntry ReadTransceiverRecordByName(const std::string& name);
std::vector<TransceiverEntry> ReadTrxDatabase();  // throws ZelError("Read Error trxdata.sdb")
// Every transceiver that reads and the damaged records apart, for the database dialog.
SdbListing<TransceiverEntry> ListTrxDatabase();
bool CreateTrxDatabase(std::string* problem = nullptr);

SdbEditResult AddTransceiver(const TransceiverEntry& entry);
SdbEditResult ChangeTransceiver(const std::string& oldName, const TransceiverEntry& entry, const SdbAsk& ask);
SdbEditResult RemoveTransceiver(const std::string& name, const SdbAsk& ask);
SdbEditResult RemoveDamagedTransceiver(const SdbDamage& damage, const SdbAsk& ask);

// A station's settings against its transceiver's record, each with a margin of 0.001.
bool TrxCoversFrequency(const TransceiverEntry& record, double frequencyMHz);
bool TrxPowerFits(const TransceiverEntry& record, double powerDbm);
bool TrxThresholdFits(const TransceiverEntry& record, double thresholdDbm);
