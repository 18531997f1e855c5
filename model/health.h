#pragma once
// What the radiation-safety certificate tool is given: one site's stations with their equipment
// and every record of the three equipment databases, as the records of equipment/toolabi.h.
// The call owns every text and table it points to; they live as long as the call object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/toolabi.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "model/toolnotice.h"
#include "platform/library.h"

class TSite;

// The three databases as the launcher reads them, in file order.
struct HealthDatabases {
    std::vector<Antenna_Data> antennas;
    std::vector<TransceiverEntry> transceivers;
    std::vector<WaveguideEntry> waveguides;
};

// Reads the three databases; what could be read is kept. A missing file is an error "File was not
// found... <file>"; a refused header the header check's warning; a record that cannot be read
// ends its file with "Read Error <file>", a warning for the antennas and an error for the
// transceivers and waveguides (each through notice).
HealthDatabases ReadHealthDatabases(const ToolNotice& notice);

class HealthCall {
public:
    HealthCall() = default;
    HealthCall(const HealthCall&) = delete;
    HealthCall& operator=(const HealthCall&) = delete;
    HealthCall(HealthCall&&) = default;
    HealthCall& operator=(HealthCall&&) = default;

    const std::vector<HealthStation>& Stations() const { return stations_; }
    const std::vector<HealthAntenna>& Antennas() const { return antennas_; }
    const std::vector<HealthTransceiver>& Transceivers() const { return transceivers_; }
    const std::vector<HealthWaveguide>& Waveguides() const { return waveguides_; }

    // Calls the tool's entry with the four arrays (null for an empty one) and their counts.
    int32_t Call(RunHealthEntry entry) const;

private:
    friend HealthCall BuildHealthCall(const TSite& site, const HealthDatabases& databases);
    // A zero-filled text buffer of size bytes holding text cut at a character boundary.
    const char* Text(std::string_view text, size_t size);
    const HealthPatternPoint* Table(const PatternTable& table);

    std::vector<std::unique_ptr<char[]>> texts_;
    std::vector<std::unique_ptr<HealthPatternPoint[]>> tables_;
    std::vector<HealthStation> stations_;
    std::vector<HealthAntenna> antennas_;
    std::vector<HealthTransceiver> transceivers_;
    std::vector<HealthWaveguide> waveguides_;
};

// The site's stations in order, each with the gain of the first antenna record of its antenna's
// name and the band of the first transceiver record of its transceiver's name (the Default
// values without one), and every database record.
HealthCall BuildHealthCall(const TSite& site, const HealthDatabases& databases);

// The certificate tool run on a site: libhealth.so loaded beside the program (the error "Fail to
// load dynamic-link library health.dll" when it cannot be), its entry RunHealth found (the error
// "Wrong address of function RunHealth" when it is missing), the databases read, the call made
// once inside the guard and the library unloaded. The texts go to notice. False when the tool was
// not called.
bool RunHealthTool(const TSite& site, const std::string& programDirectory, const ToolCallGuard& guard,
                   const ToolNotice& notice);
