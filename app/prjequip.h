#pragma once
// The equipment models named by a project's stations, looked up while the project is read or
// written. Each distinct model is looked up once per reading or writing, and a database that
// cannot be read is reported once (a missing database would otherwise give a warning for every
// station); afterwards its models count as neither known nor unknown.
//
// What it has to say goes to the warning function of the reader or writer that owns it, in the
// order met, among that reader's or writer's own warnings.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class EquipmentCheck {
public:
    explicit EquipmentCheck(std::function<void(const std::string&)> warn) : warn_(std::move(warn)) {}

    // Whether the antenna database holds the model; nullopt when the database cannot be read.
    std::optional<bool> AntennaKnown(const std::string& model);
    // Whether the transceiver database holds the model; nullopt when it cannot be read.
    std::optional<bool> TransceiverKnown(const std::string& model);
    // Looks the waveguide model up for the database's own warnings only.
    void CheckWaveguide(const std::string& model);

    // The reader's warnings, each once per distinct model: `Unknown antenna  "X"` and
    // "Transceiver X not found...".
    void WarnIfUnknownAntenna(const std::string& model);
    void WarnIfUnknownTransceiver(const std::string& model);

private:
    enum Database { kAntennas, kTransceivers, kWaveguides, kDatabaseCount };
    template <class Lookup>
    std::optional<bool> Check(Database db, const std::string& model, Lookup lookup);
    std::function<void(const std::string&)> warn_;
    std::map<std::string, bool> known_[kDatabaseCount];
    bool unreadable_[kDatabaseCount] = {};
    std::set<std::string> reported_;
    std::set<std::string> warnedAntennas_;
    std::set<std::string> warnedTransceivers_;
};
