#pragma once
// The project's parameter record and its defaults.
#include <cstdint>

struct Preferences {
    int32_t temperature = 15;        // annual temperature, degrees C
    int32_t rainZone = 4;            // 0..14 for A B C D E F G H J K L M N P Q; 4 = E
    double atmosphericLoss = 0.0;    // dB/km
    int32_t climateZone = 4;         // 4 = Continental-temperate
    double kFactor = 1.33;           // effective earth radius factor
    double effectiveRadius = 0.0;    // m, kFactor x earth radius; derived, not stored
    double maxDistance = 90.0;       // km, largest prediction distance
    double rainIntensity = 42.0;     // carried by the project file only
    double climateKQ = 0.00002;      // CCIR and ANT outage models
    double climateC = 1.0;           // Vigant & Barnett outage model
    double frequencyExponent = 1.5;  // outage models
    double distanceExponent = 2.0;   // outage models
    double bitRate = 155.5;          // Mbit/s
    uint8_t subscriberOnRoof = 0;    // 1 roof, 0 ground
    int32_t defaultNetworkKind = 2;  // kind of the first network of a new project
};

extern Preferences gPreferences;

void GetDefaultPreferences(Preferences& preferences);

// The names of the rain zones and climate zones, in index order.
inline constexpr const char* kRainZoneLetters = "ABCDEFGHJKLMNPQ";
extern const char* const kClimateZoneNames[7];
