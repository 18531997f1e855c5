#pragma once
// The antenna database antenna.sdb in the equipment directory: antennas with their gain, band
// and radiation patterns, keyed by model name.
//
// File layout (little-endian): a 16-byte slot "ANTENNA DB", an int32 record count, then records
// of 8760 bytes: model name[16], manufacturer[16], four number slots[16] holding "%f" texts
// (1.0, gain dBi, Fmin GHz, Fmax GHz), then four pattern blocks of 361 six-byte points (int16
// angle, float value) in the order horizontal co-polar, horizontal cross-polar, vertical
// co-polar, vertical cross-polar; a block's unused points carry the angle -200.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/pattern.h"
#include "equipment/sdbfile.h"

extern const SdbFormat kAntennaDatabase;

inline constexpr size_t kAntennaRecordSize = 8760;
inline constexpr size_t kAntennaNameSlot = 16;  // model name and manufacturer, NUL included
inline constexpr size_t kPatternBlockSize = 361 * 6;
inline constexpr int16_t kPatternEndMark = -200;

// Plane flags of the pattern tables.
inline constexpr int kVerticalPlane = 0;
inline constexpr int kHorizontalPlane = 1;

// One antenna. A default-constructed record is the built-in "Default" antenna: gain 0,
// 0.001..150 GHz, omnidirectional in the horizontal plane and covering the front half-plane
// (-90..90 degrees) in the vertical plane, no cross-polar response.
struct Antenna_Data {
    Antenna_Data();

    std::string name;          // model name; at most 15 bytes are stored
    std::string manufacturer;  // at most 15 bytes are stored
    float gain = 0;            // dBi
    float fmin = 0;            // GHz
    float fmax = 0;            // GHz
    PatternTable horizontalCo;
    PatternTable horizontalCross;
    PatternTable verticalCo;
    PatternTable verticalCross;

    // The table of a plane (kHorizontalPlane, kVerticalPlane) and polarisation; null for a
    // plane flag that is neither.
    const PatternTable* Table(int plane, bool copolar) const;
    PatternTable* Table(int plane, bool copolar);

    // Samples the chosen table at every whole degree (see SamplePatternTable); a plane flag that
    // is neither 0 nor 1 gives zeros.
    void GetPattern(PatternArray& out, int plane, bool copolar) const;

    bool operator==(const Antenna_Data&) const = default;
};

// Record codec. ReadAntennaRecord is false for a damaged record: a name, manufacturer or
// number slot without NUL, a number slot without a finite number, or a pattern value that is
// not a finite number. WriteAntennaRecord is false when a number does not fit its slot, a
// table has more than 361 points, or a point cannot be stored (the end-mark angle, a value
// that is not finite).
bool ReadAntennaRecord(const uint8_t* bytes, Antenna_Data& antenna);
// The same, saying what is wrong with a damaged record (translated); empty when it reads.
std::string DiagnoseAntennaRecord(const uint8_t* bytes, Antenna_Data& antenna);
bool WriteAntennaRecord(const Antenna_Data& antenna, std::string& out);

// The number of antennas; -1 when the file cannot be opened (no message).
int GetAntennaCount();
// Antenna number index in file order; the Default antenna after a warning when the file is
// missing, the index is out of range or the record cannot be read.
Antenna_Data ReadAntennaByIndex(int index);
// The first antenna of that name. An absent name gives the Default antenna with an empty
// name; a missing file or a refused header gives the Default antenna itself. Inside an
// EquipmentLookupScope the file is read once per name.
Antenna_Data FindAntenna(const std::string& name);
// Its gain (dBi), without copying the record out of a lookup scope.
float FindAntennaGain(const std::string& name);
// FindAntenna from the file, never from a scope.
Antenna_Data ReadAntennaRecordByName(const std::string& name);
bool AntennaExists(const std::string& name);
// Every antenna in file order (for the station pages' lists); throws ZelError("Read Error
// antenna.sdb") when a record cannot be read.
std::vector<Antenna_Data> ReadAntennaDatabase();
// Every antenna that reads and the damaged records apart, for the database dialog.
SdbListing<Antenna_Data> ListAntennaDatabase();
// A new antenna.sdb holding only the Default antenna; false with why in problem (when given).
bool CreateAntennaDatabase(std::string* problem = nullptr);

// Editing; each hands back its refusal (SdbEditResult::refusal), asks its question through ask and
// leaves the database unchanged on failure.
SdbEditResult AddAntenna(const Antenna_Data& antenna);
SdbEditResult ChangeAntenna(const std::string& oldName, const Antenna_Data& antenna, const SdbAsk& ask);
SdbEditResult RemoveAntenna(const std::string& name, const SdbAsk& ask);
SdbEditResult RemoveDamagedAntenna(const SdbDamage& damage, const SdbAsk& ask);
