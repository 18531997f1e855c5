#include "app/prjequip.h"

#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/texts.h"

namespace {
// Keeps the warnings that a database look-up shows; questions go on to the prompts in use.
class CapturedWarnings : public Prompts {
public:
    CapturedWarnings() : previous_(&CurrentPrompts()) { SetPrompts(this); }
    ~CapturedWarnings() override { SetPrompts(previous_); }
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        if ((flags & kMbButtonMask) != kMbOk) return previous_->Show(text, caption, flags);
        texts.push_back(text);
        return kIdOk;
    }
    std::vector<std::string> texts;

private:
    Prompts* previous_;
};
}  // namespace

template <class Lookup>
std::optional<bool> EquipmentCheck::Check(Database db, const std::string& model, Lookup lookup) {
    if (unreadable_[db]) return std::nullopt;
    if (auto it = known_[db].find(model); it != known_[db].end()) return it->second;
    bool found = false;
    std::vector<std::string> texts;
    {
        CapturedWarnings capture;
        found = lookup(model);
        texts = std::move(capture.texts);
    }
    for (const std::string& text : texts)
        if (reported_.insert(text).second) ReportWarning(text, kMbIconExclamation);
    if (!found && !texts.empty()) {
        unreadable_[db] = true;
        return std::nullopt;
    }
    known_[db][model] = found;
    return found;
}

std::optional<bool> EquipmentCheck::AntennaKnown(const std::string& model) {
    return Check(kAntennas, model, [](const std::string& m) { return AntennaExists(m); });
}

std::optional<bool> EquipmentCheck::TransceiverKnown(const std::string& model) {
    return Check(kTransceivers, model, [](const std::string& m) { return !FindTransceiver(m).name.empty(); });
}

void EquipmentCheck::CheckWaveguide(const std::string& model) {
    Check(kWaveguides, model, [](const std::string& m) { return !FindWaveguide(m).name.empty(); });
}

void EquipmentCheck::WarnIfUnknownAntenna(const std::string& model) {
    if (AntennaKnown(model) == false && warnedAntennas_.insert(model).second)
        ReportWarning(std::string(tr("Unknown antenna")) + "  \"" + model + "\"", kMbIconExclamation);
}

void EquipmentCheck::WarnIfUnknownTransceiver(const std::string& model) {
    if (TransceiverKnown(model) == false && warnedTransceivers_.insert(model).second)
        ReportWarning(std::string(tr("Transceiver")) + " " + model + " " + tr("not found..."), kMbIconExclamation);
}
