#pragma once
// The database dialogs' side that needs no window: the order of the names in their lists, the
// field texts of a record in both directions, the fields' ranges, and the reading of a database
// with what is said about its records. A record's fields are shown in their dialog's
// formats ("%0.2f", "%0.3f" of MHz); when that text would not read back as the stored number, the
// shortest text that does is shown instead, so that a Change that leaves a field alone keeps it.
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "services/texts.h"

// The order of the names in their lists, as their places in the given vector: sorted without regard
// to letter case (Latin and Cyrillic), equal ones by their bytes.
std::vector<size_t> EquipmentNameOrder(const std::vector<std::string>& names);

// The range of a number field of the dialogs, with the field name that its message gives.
struct EquipmentRange {
    const char* field;  // untranslated
    double minimum;
    double maximum;
};
inline constexpr EquipmentRange kGainRange{N_("Gain"), 0, 999};
// Both band edges of an antenna, in MHz; both are refused under the name "min frequency".
inline constexpr EquipmentRange kAntennaBandRange{N_("min frequency"), 0.01, 150000};
// Both band edges of a transceiver, in MHz ("Freguency" is the field's name as the program spells it).
inline constexpr EquipmentRange kTrxBandRange{N_("Freguency"), 0.001, 200000};
inline constexpr EquipmentRange kPowerRange{N_("Power"), -50, 100};
inline constexpr EquipmentRange kThresholdRange{N_("Rx threshold"), -150, -10};
inline constexpr EquipmentRange kNoiseRange{N_("Noise figure"), 0, 10};
inline constexpr EquipmentRange kLossRange{N_("Loss"), 0, 99};

// The field texts of the antenna dialog: gain in dBi, Fmin and Fmax in MHz (the record holds
// floats in GHz).
struct AntennaTexts {
    std::string name;
    std::string manufacturer;
    std::string gain;
    std::string fmin;
    std::string fmax;
};
AntennaTexts AntennaFieldTexts(const Antenna_Data& antenna);
// The texts into the record: numbers read as C's "%f" reads them, the band from MHz to GHz; a
// text that holds no number, or none a float can hold, leaves its field as it was.
void ApplyAntennaTexts(const AntennaTexts& texts, Antenna_Data& antenna);

// The transceiver dialog: Fmin and Fmax in MHz, power, threshold and noise figure.
struct TRx_dlg_set {
    std::string name;
    std::string fmin;
    std::string fmax;
    std::string power;
    std::string threshold;
    std::string noise;
};
TRx_dlg_set TransceiverFieldTexts(const TransceiverEntry& entry);
// A new record from the Default one and the texts.
TransceiverEntry TransceiverFromTexts(const TRx_dlg_set& texts);

// The waveguide dialog: the loss in dB per 100 m.
struct WaveguideTexts {
    std::string name;
    std::string loss;
};
WaveguideTexts WaveguideFieldTexts(const WaveguideEntry& entry);
// A new record from the Default one and the texts (its reserved number is 0).
WaveguideEntry WaveguideFromTexts(const WaveguideTexts& texts);

// What the dialogs say about records that read: the field messages of every shown value that its
// field refuses (so Change would refuse it too), and for an antenna a pattern value outside 0 - 1
// or a table that does not run from -180 to 180 degrees.
std::vector<std::string> AntennaFieldProblems(const Antenna_Data& antenna);
std::vector<std::string> TransceiverFieldProblems(const TransceiverEntry& entry);
std::vector<std::string> WaveguideFieldProblems(const WaveguideEntry& entry);

// The databases read for their dialogs, with those problems as notes.
SdbListing<Antenna_Data> ReadAntennaListing();
SdbListing<TransceiverEntry> ReadTransceiverListing();
SdbListing<WaveguideEntry> ReadWaveguideListing();
