#pragma once
// The waveguide and feeder database wgdata.sdb in the equipment directory, keyed by model name.
//
// File layout (little-endian): a 14-byte slot "ZelWaveguides", an int32 record count (bytes
// 14..17), then records of 48 bytes from byte 18: name[32], a reserved double (always 0) and
// the loss in dB per 100 m as a double.
#include <cstdint>
#include <string>
#include <vector>

#include "equipment/sdbfile.h"

extern const SdbFormat kWaveguideDatabase;

inline constexpr size_t kWaveguideRecordSize = 48;
inline constexpr size_t kWaveguideNameSlot = 32;

// One waveguide; a default-constructed entry is the built-in "Default".
struct WaveguideEntry {
    std::string name = "Default";  // at most 31 bytes are stored
    double reserved = 0.0;         // stored as read, never edited
    double loss = 0.0;             // dB per 100 m

    bool operator==(const WaveguideEntry&) const = default;
};

bool ReadWaveguideRecord(const uint8_t* bytes, WaveguideEntry& entry);
bool WriteWaveguideRecord(const WaveguideEntry& entry, std::string& out);
// What is wrong with a damaged record (translated); empty when it reads.
std::string DiagnoseWaveguideRecord(const uint8_t* bytes, WaveguideEntry& entry);

int GetWaveguideCount();  // -1 when the file cannot be opened (no message)
WaveguideEntry ReadWaveguideByIndex(int index);
// The first waveguide of that name; an absent name gives the Default entry with an empty
// name, a missing file or a refused header the Default entry itself.
WaveguideEntry FindWaveguide(const std::string& name);
std::vector<WaveguideEntry> ReadWaveguideDatabase();  // throws ZelError("Read Error wgdata.sdb")
// Every waveguide that reads and the damaged records apart, for the database dialog.
SdbListing<WaveguideEntry> ListWaveguideDatabase();
bool CreateWaveguideDatabase(std::string* problem = nullptr);

SdbEditResult AddWaveguide(const WaveguideEntry& entry);
SdbEditResult ChangeWaveguide(const std::string& oldName, const WaveguideEntry& entry, const SdbAsk& ask);
SdbEditResult RemoveWaveguide(const std::string& name, const SdbAsk& ask);
SdbEditResult RemoveDamagedWaveguide(const SdbDamage& damage, const SdbAsk& ask);
