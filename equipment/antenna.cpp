/*
 * Converts antennas between their fixed-size database record and Antenna_Data, and binds that
 * conversion to the generic Sdb functions that count, find, list and edit records.
 * DiagnoseAntennaRecord is the one decoder: ReadAntennaRecord reduces its answer to a bool, and
 * ReadCheckedAntenna adds a warning about incomplete pattern tables. WriteAntennaRecord is its
 * counterpart and shares the offsets and the table order with it, so a layout change has to reach
 * both. Lookups by name for calculations try the antennas in scope before the database.
 */
#include "equipment/antenna.h"

#include <sys/stat.h>

#include <cfloat>
#include <cmath>

#include "equipment/lookupscope.h"
#include "platform/bytes.h"
#include "platform/strutil.h"
#include "services/texts.h"

const SdbFormat kAntennaDatabase = {"antenna.sdb",      "ANTENNA DB",     16,
                                    kAntennaRecordSize, kAntennaNameSlot, N_("Invalid Antenna database index")};

namespace {
// Byte offsets within a record. The name fills the slot at 0, the texts and numbers follow in
// 16-byte steps, and the four pattern blocks start at 96.
constexpr size_t kManufacturerAt = 16;
constexpr size_t kNumberSlot = 16;
constexpr size_t kUnitAt = 32;
constexpr size_t kGainAt = 48;
constexpr size_t kFminAt = 64;
constexpr size_t kFmaxAt = 80;
constexpr size_t kBlocksAt = 96;
// A 2-byte angle followed by a 4-byte float, without padding.
constexpr size_t kPointSize = 6;
// Stops the build if the offsets and the record size drift apart.
static_assert(kBlocksAt + 4 * kPatternBlockSize == kAntennaRecordSize);

// The tables in the order of the blocks in a record.
PatternTable Antenna_Data::*const kBlockTables[4] = {&Antenna_Data::horizontalCo, &Antenna_Data::horizontalCross,
                                                     &Antenna_Data::verticalCo, &Antenna_Data::verticalCross};

bool GetFloatSlot(const uint8_t* slot, float& value) {
    double v = 0;
    // The range is checked while the value is still a double, because converting one beyond
    // float's range is undefined. On failure value keeps what it had.
    if (!GetNumberSlot(slot, kNumberSlot, v) || std::fabs(v) > FLT_MAX) return false;
    value = static_cast<float>(v);
    return true;
}

// Tables that do not run strictly from -180 to 180 are sampled safely, but the database that
// holds them is damaged or foreign: say so once for each state of the file (the last one said is
// remembered, so that a file rewritten again and again costs no memory).
void WarnIncompleteTables() {
    static std::string warned;
    const std::string path = SdbPath(kAntennaDatabase);
    // Zeroed so that a failed stat still yields a defined key.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Size and modification time to the nanosecond identify a state of the file, so a rewritten
    // database is reported again while repeated reads of the same one stay quiet.
    const std::string key = path + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec);
    if (key == warned) return;
    warned = key;
    SdbWarn(N_("Wrong format of "), kAntennaDatabase);
}

// An incomplete table only causes a warning; the antenna is still returned as read. One bad table
// is enough, so the loop ends at the first.
bool ReadCheckedAntenna(const uint8_t* bytes, Antenna_Data& antenna) {
    if (!ReadAntennaRecord(bytes, antenna)) return false;
    for (PatternTable Antenna_Data::*table : kBlockTables) {
        if (!IsCompletePatternTable(antenna.*table)) {
            WarnIncompleteTables();
            break;
        }
    }
    return true;
}
}  // namespace

// The default radiates equally in all horizontal directions. Vertically it is 1 from -90 to 90
// degrees and falls to 0 within one degree beyond, and both cross-polar tables are 0. Each table
// spans -180 to 180.
Antenna_Data::Antenna_Data()
    : name("Default"),
      gain(0.0f),
      fmin(0.001f),
      fmax(150.0f),
      horizontalCo{{-180, 1.0f}, {180, 1.0f}},
      horizontalCross{{-180, 0.0f}, {180, 0.0f}},
      verticalCo{{-180, 0.0f}, {-91, 0.0f}, {-90, 1.0f}, {90, 1.0f}, {91, 0.0f}, {180, 0.0f}},
      verticalCross{{-180, 0.0f}, {180, 0.0f}} {}

const PatternTable* Antenna_Data::Table(int plane, bool copolar) const {
    if (plane == kHorizontalPlane) return copolar ? &horizontalCo : &horizontalCross;
    if (plane == kVerticalPlane) return copolar ? &verticalCo : &verticalCross;
    // An unknown plane gives null, which callers have to check, as GetPattern does.
    return nullptr;
}

PatternTable* Antenna_Data::Table(int plane, bool copolar) {
    // Casting const away is allowed here because this overload is called on a non-const object.
    return const_cast<PatternTable*>(static_cast<const Antenna_Data*>(this)->Table(plane, copolar));
}

// An unknown plane yields a pattern of zeros, so out is filled either way.
void Antenna_Data::GetPattern(PatternArray& out, int plane, bool copolar) const {
    const PatternTable* table = Table(plane, copolar);
    if (!table) {
        out.fill(0.0f);
        return;
    }
    SamplePatternTable(*table, out);
}

// Returns an empty string on success, otherwise the text of the first problem found. bytes must
// hold a whole record of kAntennaRecordSize. The fields are collected in a local antenna and moved
// out at the end, so a bad record leaves the caller's object untouched.
std::string DiagnoseAntennaRecord(const uint8_t* bytes, Antenna_Data& antenna) {
    std::string name, manufacturer;
    if (!GetTextSlot(bytes, kAntennaNameSlot, name)) return SdbNoEndByte(N_("Model"));
    if (!GetTextSlot(bytes + kManufacturerAt, kAntennaNameSlot, manufacturer)) return SdbNoEndByte(N_("Manufacturer"));
    Antenna_Data a;
    a.name = DecodeText(name);
    a.manufacturer = DecodeText(manufacturer);
    // The slot at kUnitAt always holds 1.0 and is not read.
    if (!GetFloatSlot(bytes + kGainAt, a.gain)) return SdbNotANumber(N_("Gain"));
    if (!GetFloatSlot(bytes + kFminAt, a.fmin)) return SdbNotANumber(N_("Fmin"));
    if (!GetFloatSlot(bytes + kFmaxAt, a.fmax)) return SdbNotANumber(N_("Fmax"));
    for (size_t b = 0; b < 4; ++b) {
        PatternTable& table = a.*kBlockTables[b];
        // The constructor put default points here, which would otherwise precede those of the
        // record.
        table.clear();
        const uint8_t* block = bytes + kBlocksAt + b * kPatternBlockSize;
        for (size_t j = 0; j < kMaxPatternPoints; ++j) {
            const uint8_t* point = block + j * kPointSize;
            const int16_t angle = LoadLEInt16(point);
            // A table with kMaxPatternPoints points has no end mark and is ended by the loop
            // limit; a mark in the first place gives an empty table.
            if (angle == kPatternEndMark) break;
            // Point 2, for example, has its angle at byte 12 of the block and its value at byte
            // 14.
            const float value = LoadLEFloat(point + 2);
            if (!std::isfinite(value)) return tr("a pattern holds a value that is not a number");
            table.push_back({angle, value});
        }
    }
    antenna = std::move(a);
    return {};
}

bool ReadAntennaRecord(const uint8_t* bytes, Antenna_Data& antenna) {
    return DiagnoseAntennaRecord(bytes, antenna).empty();
}

// Appends exactly one record to out, and only once every field has been accepted; on false, out is
// as it was.
bool WriteAntennaRecord(const Antenna_Data& antenna, std::string& out) {
    std::string record(kAntennaRecordSize, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(record.data());
    PutTextSlot(bytes, kAntennaNameSlot, StoredName(antenna.name, kAntennaNameSlot));
    PutTextSlot(bytes + kManufacturerAt, kAntennaNameSlot, StoredName(antenna.manufacturer, kAntennaNameSlot));
    // The unit slot is written as a constant 1.0, whatever the antenna holds.
    if (!PutNumberSlot(bytes + kUnitAt, kNumberSlot, 1.0) ||
        !PutNumberSlot(bytes + kGainAt, kNumberSlot, antenna.gain) ||
        !PutNumberSlot(bytes + kFminAt, kNumberSlot, antenna.fmin) ||
        !PutNumberSlot(bytes + kFmaxAt, kNumberSlot, antenna.fmax))
        return false;
    for (size_t b = 0; b < 4; ++b) {
        const PatternTable& table = antenna.*kBlockTables[b];
        // An oversized table is refused, not cut short, since losing its last points would change
        // the pattern.
        if (table.size() > kMaxPatternPoints) return false;
        uint8_t* block = bytes + kBlocksAt + b * kPatternBlockSize;
        for (size_t j = 0; j < kMaxPatternPoints; ++j) {
            uint8_t* point = block + j * kPointSize;
            if (j < table.size()) {
                // An angle equal to the end mark would make the reader stop there and drop the
                // points after it. Values that are not finite are refused because the reader would
                // reject the whole record.
                if (table[j].angle == kPatternEndMark || !std::isfinite(table[j].value)) return false;
                // The cast keeps the bits of a negative angle: -180 is stored as 0xFF4C and read
                // back through int16_t.
                StoreLE16(point, static_cast<uint16_t>(table[j].angle));
                StoreLEFloat(point + 2, table[j].value);
            } else {
                StoreLE16(point, static_cast<uint16_t>(kPatternEndMark));  // the value bytes stay zero
            }
        }
    }
    out.append(record);
    return true;
}

// A negative count is distinct from an empty database: the benchmarks' OpenProject creates the
// file on it.
int GetAntennaCount() { return SdbCount(kAntennaDatabase); }

Antenna_Data ReadAntennaByIndex(int index) {
    return SdbReadByIndex<Antenna_Data>(kAntennaDatabase, index, Antenna_Data(), ReadCheckedAntenna);
}

// Goes straight to the database, past any antenna in scope.
Antenna_Data ReadAntennaRecordByName(const std::string& name) {
    return SdbFind<Antenna_Data>(kAntennaDatabase, name, Antenna_Data(), ReadCheckedAntenna);
}

Antenna_Data FindAntenna(const std::string& name) {
    // The scoped antenna is copied out, so the result does not depend on how long the scope lasts.
    if (const Antenna_Data* scoped = ScopedAntenna(name)) return *scoped;
    return ReadAntennaRecordByName(name);
}

// Follows the same order as FindAntenna, but a scoped hit returns the gain without copying the
// four pattern tables.
float FindAntennaGain(const std::string& name) {
    if (const Antenna_Data* scoped = ScopedAntenna(name)) return scoped->gain;
    return ReadAntennaRecordByName(name).gain;
}

bool AntennaExists(const std::string& name) { return SdbContains(kAntennaDatabase, name); }

std::vector<Antenna_Data> ReadAntennaDatabase() {
    return SdbReadAll<Antenna_Data>(kAntennaDatabase, ReadCheckedAntenna);
}

SdbListing<Antenna_Data> ListAntennaDatabase() {
    // Takes the diagnosing reader, not the checked one, so each problem is available as text and
    // incomplete tables raise no warning here.
    return SdbReadListing<Antenna_Data>(kAntennaDatabase, DiagnoseAntennaRecord);
}

bool CreateAntennaDatabase(std::string* problem) {
    return SdbCreate<Antenna_Data>(kAntennaDatabase, WriteAntennaRecord, problem);
}

namespace {
// Name and manufacturer: the two slots a Change keeps when their texts are left alone.
std::vector<SdbTypedText> AntennaTexts(const Antenna_Data& antenna) {
    // Offsets and slot sizes must agree with those WriteAntennaRecord uses for the same two texts.
    return {{0, kAntennaNameSlot, antenna.name, N_("Model")},
            {kManufacturerAt, kAntennaNameSlot, antenna.manufacturer, N_("Manufacturer")}};
}
}  // namespace

SdbEditResult AddAntenna(const Antenna_Data& antenna) {
    return SdbAdd(kAntennaDatabase, antenna, WriteAntennaRecord, AntennaTexts);
}

SdbEditResult ChangeAntenna(const std::string& oldName, const Antenna_Data& antenna, const SdbAsk& ask) {
    return SdbChange(kAntennaDatabase, oldName, antenna, WriteAntennaRecord, AntennaTexts, ask);
}

SdbEditResult RemoveAntenna(const std::string& name, const SdbAsk& ask) {
    return SdbRemove(kAntennaDatabase, name, ask);
}

SdbEditResult RemoveDamagedAntenna(const SdbDamage& damage, const SdbAsk& ask) {
    return SdbRemoveDamaged(kAntennaDatabase, damage, ask);
}
