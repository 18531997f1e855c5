#pragma once
// The database dialogs' side that needs no window: the order of the names in their lists, and
// the field texts of a record in both directions. A record's fields are shown in their dialog's
// formats ("%0.2f", "%0.3f" of MHz); when that text would not read back as the stored number, the
// shortest text that does is shown instead, so that a Change that leaves a field alone keeps it.
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"

// The names sorted without regard to letter case (Latin and Cyrillic), equal ones by their bytes.
std::vector<std::string> SortEquipmentNames(std::vector<std::string> names);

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
struct TransceiverTexts {
    std::string name;
    std::string fmin;
    std::string fmax;
    std::string power;
    std::string threshold;
    std::string noise;
};
TransceiverTexts TransceiverFieldTexts(const TransceiverEntry& entry);
// A new record from the Default one and the texts.
TransceiverEntry TransceiverFromTexts(const TransceiverTexts& texts);

// The waveguide dialog: the loss in dB per 100 m.
struct WaveguideTexts {
    std::string name;
    std::string loss;
};
WaveguideTexts WaveguideFieldTexts(const WaveguideEntry& entry);
// A new record from the Default one and the texts (its reserved number is 0).
WaveguideEntry WaveguideFromTexts(const WaveguideTexts& texts);
