/*
 * Packs one site's stations and the equipment databases into plain arrays of records and passes
 * them to the certificate library. RunHealthTool resolves the entry first, so it reads the
 * databases only when there is something to call. BuildHealthCall then joins stations to equipment
 * by name and copies texts and tables into buffers owned by the HealthCall. The records hold raw
 * pointers into those buffers, so the call object has to outlive the tool's use of them.
 */
#include "model/health.h"

#include <algorithm>
#include <cstring>

#include "equipment/sdbfile.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "services/texts.h"

namespace {
// The records of one database in file order, up to the first that cannot be read (its message of
// the kind given).
template <class Record>
std::vector<Record> ReadRecords(const SdbFormat& format, SdbDecoder<Record> decode, NoticeKind readFailure,
                                const ToolNotice& notice) {
    std::vector<Record> records;
    SdbFile file(format);
    if (!file.Open()) {
        notice(SdbUnreadMessage(format, file.Opened()), NoticeKind::Error);
        return records;
    }
    const int count = file.ReadHeader();  // a refused header has said so and counts 0
    std::vector<uint8_t> bytes(format.recordSize);
    for (int i = 0; i < count; ++i) {
        // A fresh record on each pass, so nothing carries over from the one moved away below.
        Record record;
        if (!file.ReadRecord(bytes.data()) || !decode(bytes.data(), record)) {
            notice(SdbMessage(N_("Read Error"), format), readFailure);
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The result points into records and holds only while that vector is unchanged. Names are compared
// exactly, case included.
template <class Record>
const Record* FindByName(const std::vector<Record>& records, const std::string& name) {
    for (const Record& r : records)
        if (r.name == name) return &r;
    return nullptr;
}
}  // namespace

HealthDatabases ReadHealthDatabases(const ToolNotice& notice) {
    HealthDatabases d;
    d.antennas = ReadRecords<Antenna_Data>(kAntennaDatabase, ReadAntennaRecord, NoticeKind::Warning, notice);
    d.transceivers = ReadRecords<TransceiverEntry>(kTransceiverDatabase, ReadTrxRecord, NoticeKind::Error, notice);
    d.waveguides = ReadRecords<WaveguideEntry>(kWaveguideDatabase, ReadWaveguideRecord, NoticeKind::Error, notice);
    return d;
}

const char* HealthCall::Text(std::string_view text, size_t size) {
    auto buffer = std::make_unique<char[]>(size);  // zero-filled
    // size - 1 leaves the last zero byte as terminator, so size must be at least 1. With size 4,
    // two 2-byte letters are cut to one, since 3 bytes would split the second.
    const std::string cut = Utf8CutBytes(text.substr(0, text.find('\0')), size - 1);
    std::memcpy(buffer.get(), cut.data(), cut.size());
    // Moving the unique_ptr leaves the heap block where it is, so pointers given out earlier
    // survive the growth of texts_.
    texts_.push_back(std::move(buffer));
    return texts_.back().get();
}

const HealthPatternPoint* HealthCall::Table(const PatternTable& table) {
    auto points = std::make_unique<HealthPatternPoint[]>(ZEL_HEALTH_TABLE);  // zero-filled
    // Longer tables are cut and shorter ones keep zeros at the end; the block itself has
    // ZEL_HEALTH_TABLE points either way.
    const size_t n = std::min<size_t>(table.size(), ZEL_HEALTH_TABLE);
    for (size_t i = 0; i < n; ++i) {
        points[i].angle = table[i].angle;
        points[i].value = table[i].value;
    }
    tables_.push_back(std::move(points));
    return tables_.back().get();
}

int32_t HealthCall::Call(RunHealthEntry entry) const {
    // data() of an empty vector need not be null, so emptiness is tested to give the tool a
    // definite null.
    const auto data = [](const auto& v) { return v.empty() ? nullptr : v.data(); };
    const auto count = [](const auto& v) { return static_cast<int32_t>(v.size()); };
    return entry(data(stations_), count(stations_), data(antennas_), count(antennas_), data(transceivers_),
                 count(transceivers_), data(waveguides_), count(waveguides_));
}

HealthCall BuildHealthCall(const TSite& site, const HealthDatabases& databases) {
    HealthCall call;
    // Both fallbacks live outside the loop because antenna and trx may point to them.
    const Antenna_Data defaultAntenna;
    const TransceiverEntry defaultTransceiver;
    int32_t number = 0;
    for (const auto& station : site.Stations()) {
        const StationData& s = station->GetData();
        const Antenna_Data* antenna = FindByName(databases.antennas, s.antenna.model);
        const TransceiverEntry* trx = FindByName(databases.transceivers, s.transceiver.model);
        if (!antenna) antenna = &defaultAntenna;
        if (!trx) trx = &defaultTransceiver;
        HealthStation h{};
        // Counts stations from 1 in site order; the station's own id is not used.
        h.number = ++number;
        h.transceiver = call.Text(s.transceiver.model, ZEL_HEALTH_TEXT);
        h.antenna = call.Text(s.antenna.model, ZEL_HEALTH_TEXT);
        h.waveguide = call.Text(s.txFeeder.model, ZEL_HEALTH_TEXT);
        h.name = call.Text(s.name, ZEL_HEALTH_TEXT);
        h.gain = antenna->gain;
        h.power = static_cast<float>(s.transceiver.power);
        h.constant24 = 24;
        h.feederLength = static_cast<float>(s.txFeeder.length);
        h.feederLoss = static_cast<float>(s.txFeeder.hardwareLoss + s.txFeeder.otherLoss);
        h.power2 = static_cast<float>(s.transceiver.power);
        h.zero1 = 0;
        h.zero2 = 0;
        h.height = static_cast<float>(s.antenna.height);
        h.azimuth = static_cast<float>(s.antenna.azimuth);
        h.downtilt = static_cast<float>(s.antenna.downtilt);
        // The database band is in GHz and is scaled here: 0.935 becomes 935. The transceiver
        // records below take the same values unscaled.
        h.fminMHz = static_cast<float>(trx->fmin * 1000.0);
        h.fmaxMHz = static_cast<float>(trx->fmax * 1000.0);
        call.stations_.push_back(h);
    }
    for (const Antenna_Data& a : databases.antennas) {
        HealthAntenna h{};
        h.name = call.Text(a.name, ZEL_HEALTH_ANTENNA_NAME);
        // The same limit that Table applies, so a count does not reach past the points copied.
        h.verticalCoCount = static_cast<int32_t>(std::min<size_t>(a.verticalCo.size(), ZEL_HEALTH_TABLE));
        h.horizontalCoCount = static_cast<int32_t>(std::min<size_t>(a.horizontalCo.size(), ZEL_HEALTH_TABLE));
        h.verticalCrossCount = static_cast<int32_t>(std::min<size_t>(a.verticalCross.size(), ZEL_HEALTH_TABLE));
        h.horizontalCrossCount = static_cast<int32_t>(std::min<size_t>(a.horizontalCross.size(), ZEL_HEALTH_TABLE));
        h.horizontalCo = call.Table(a.horizontalCo);
        h.horizontalCross = call.Table(a.horizontalCross);
        h.verticalCo = call.Table(a.verticalCo);
        h.verticalCross = call.Table(a.verticalCross);
        call.antennas_.push_back(h);
    }
    for (const TransceiverEntry& t : databases.transceivers) {
        HealthTransceiver h{};
        h.maxPower = static_cast<float>(t.maxPower);
        h.fminGHz = static_cast<float>(t.fmin);
        h.fmaxGHz = static_cast<float>(t.fmax);
        h.name = call.Text(t.name, ZEL_HEALTH_TEXT);
        call.transceivers_.push_back(h);
    }
    for (const WaveguideEntry& w : databases.waveguides) {
        HealthWaveguide h{};
        h.name = call.Text(w.name, ZEL_HEALTH_TEXT);
        h.loss = static_cast<float>(w.loss);
        call.waveguides_.push_back(h);
    }
    // Returning moves or elides the object; the heap blocks stay put, so the pointers in the
    // records remain valid.
    return call;
}

bool RunHealthTool(const TSite& site, const std::string& programDirectory, const ToolCallGuard& guard,
                   const ToolNotice& notice) {
    Library library;
    if (!library.LoadBeside(programDirectory, "health.dll")) {
        notice(tr("Fail to load dynamic-link library health.dll"), NoticeKind::Error);
        return false;
    }
    const auto entry = reinterpret_cast<RunHealthEntry>(library.Symbol("RunHealth"));
    if (!entry) {
        notice(tr("Wrong address of function RunHealth"), NoticeKind::Error);
        return false;
    }
    // The databases are a temporary that ends with this statement, which works because texts and
    // tables were copied and numbers stored by value. Records that could not be read do not stop
    // the call.
    const HealthCall call = BuildHealthCall(site, ReadHealthDatabases(notice));
    // The tool's return value is dropped, so the true below does not say what the tool answered.
    RunGuarded(guard, [&] { call.Call(entry); });
    library.Unload();
    return true;
}
