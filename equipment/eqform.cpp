#include "equipment/eqform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/units.h"

namespace {
// The code point at text[i], advancing i; a byte that starts no valid sequence is itself.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
        const uint32_t cp = ((c & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
        i += 2;
        return cp;
    }
    ++i;
    return c;
}

// Letters folded to lower case, Latin and Cyrillic (the names of equipment catalogues).
std::string Folded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        uint32_t cp = NextCodePoint(text, i);
        if (cp >= 'A' && cp <= 'Z')
            cp += 'a' - 'A';
        else if (cp >= 0x0410 && cp <= 0x042F)
            cp += 0x20;
        else if (cp >= 0x0400 && cp <= 0x040F)
            cp += 0x50;
        else if (cp >= 0x80 && i - start == 1) {
            out.append(text.substr(start, 1));  // a byte of a longer sequence, kept as it is
            continue;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// The field's text in its format, or with as many decimals as it takes to read back exactly.
std::string ExactText(double shown, int decimals, const std::function<bool(double)>& readsBack) {
    // A value below 0.5e-17 prints as zero with any of these decimals, and one of 2^53 or more (a
    // whole number) exactly: every text then reads back as the first, and one try tells. A damaged
    // database holds thousands of such values, each of hundreds of digits to print.
    const double magnitude = std::fabs(shown);
    const bool decimalsTell = magnitude >= 5e-18 && magnitude < 0x1p53;
    for (int d = decimals; d <= 17; ++d) {
        std::string text = StrPrintf("%.*f", d, shown);
        double back = 0;
        if (ScanLeadingDouble(text, back) && readsBack(back)) return text;
        if (!decimalsTell) break;
    }
    return StrPrintf("%.17g", shown);
}

bool ReadNumber(const std::string& text, double& value) {
    return ScanLeadingDouble(text, value) && std::isfinite(value);
}

// A field's number as the record keeps it: as typed, or typed in MHz and kept in GHz.
double AsTyped(double v) { return v; }

void ReadFloat(const std::string& text, double (*kept)(double), float& field) {
    double v = 0;
    if (!ReadNumber(text, v)) return;
    v = kept(v);
    if (std::fabs(v) <= FLT_MAX) field = static_cast<float>(v);
}

void ReadDouble(const std::string& text, double (*kept)(double), double& field) {
    double v = 0;
    if (ReadNumber(text, v)) field = kept(v);
}

std::string FloatGhzText(float ghz) {
    return ExactText(static_cast<double>(ghz) * 1000.0, 3, [ghz](double mhz) {
        return std::fabs(MhzToGhz(mhz)) <= FLT_MAX && static_cast<float>(MhzToGhz(mhz)) == ghz;
    });
}

// A double shown as value x shown; the text read back gives the value through kept (MHz shown,
// GHz kept).
std::string DoubleText(double value, int decimals, double shown = 1.0, double (*kept)(double) = AsTyped) {
    return ExactText(value * shown, decimals, [value, kept](double v) { return kept(v) == value; });
}
}  // namespace

std::vector<size_t> EquipmentNameOrder(const std::vector<std::string>& names) {
    std::vector<std::string> folded;
    folded.reserve(names.size());
    for (const std::string& n : names) folded.push_back(Folded(n));
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (folded[a] != folded[b]) return folded[a] < folded[b];
        return names[a] < names[b];
    });
    return order;
}

AntennaTexts AntennaFieldTexts(const Antenna_Data& a) {
    AntennaTexts t;
    t.name = a.name;
    t.manufacturer = a.manufacturer;
    const float gain = a.gain;
    t.gain = ExactText(gain, 2, [gain](double v) { return std::fabs(v) <= FLT_MAX && static_cast<float>(v) == gain; });
    t.fmin = FloatGhzText(a.fmin);
    t.fmax = FloatGhzText(a.fmax);
    return t;
}

void ApplyAntennaTexts(const AntennaTexts& t, Antenna_Data& a) {
    a.name = t.name;
    a.manufacturer = t.manufacturer;
    ReadFloat(t.gain, AsTyped, a.gain);
    ReadFloat(t.fmin, MhzToGhz, a.fmin);
    ReadFloat(t.fmax, MhzToGhz, a.fmax);
}

TRx_dlg_set TransceiverFieldTexts(const TransceiverEntry& e) {
    return {e.name,
            DoubleText(e.fmin, 3, 1000.0, MhzToGhz),
            DoubleText(e.fmax, 3, 1000.0, MhzToGhz),
            DoubleText(e.maxPower, 2),
            DoubleText(e.minThreshold, 2),
            DoubleText(e.noiseFigure, 2)};
}

TransceiverEntry TransceiverFromTexts(const TRx_dlg_set& t) {
    TransceiverEntry e;
    e.name = t.name;
    ReadDouble(t.fmin, MhzToGhz, e.fmin);
    ReadDouble(t.fmax, MhzToGhz, e.fmax);
    ReadDouble(t.power, AsTyped, e.maxPower);
    ReadDouble(t.threshold, AsTyped, e.minThreshold);
    ReadDouble(t.noise, AsTyped, e.noiseFigure);
    return e;
}

WaveguideTexts WaveguideFieldTexts(const WaveguideEntry& e) { return {e.name, DoubleText(e.loss, 2)}; }

WaveguideEntry WaveguideFromTexts(const WaveguideTexts& t) {
    WaveguideEntry e;
    e.name = t.name;
    ReadDouble(t.loss, AsTyped, e.loss);
    return e;
}

namespace {
// The message of a field whose text its range refuses.
void CheckRange(const std::string& text, const EquipmentRange& range, std::vector<std::string>& out) {
    const DoubleRange r(range.minimum, range.maximum);
    if (!r.IsValid(text)) out.push_back(r.Message(tr(range.field)));
}

template <class Record>
SdbListing<Record> WithNotes(SdbListing<Record> listing, std::vector<std::string> (*problems)(const Record&)) {
    for (size_t i = 0; i < listing.records.size(); ++i)
        for (std::string& text : problems(listing.records[i]))
            listing.notes.push_back({listing.places[i], listing.records[i].name, std::move(text)});
    return listing;
}
}  // namespace

std::vector<std::string> AntennaFieldProblems(const Antenna_Data& a) {
    std::vector<std::string> out;
    const AntennaTexts t = AntennaFieldTexts(a);
    CheckRange(t.gain, kGainRange, out);
    CheckRange(t.fmin, kAntennaBandRange, out);
    CheckRange(t.fmax, kAntennaBandRange, out);
    bool outside = false, incomplete = false;
    for (const PatternTable* table : {&a.horizontalCo, &a.horizontalCross, &a.verticalCo, &a.verticalCross}) {
        for (const PatternPoint& p : *table) outside = outside || !(p.value >= 0.0f && p.value <= 1.0f);
        incomplete = incomplete || !IsCompletePatternTable(*table);
    }
    if (outside) out.push_back(tr("a pattern value lies outside 0 - 1"));
    if (incomplete) out.push_back(tr("a pattern does not run from -180 to 180 degrees"));
    return out;
}

std::vector<std::string> TransceiverFieldProblems(const TransceiverEntry& e) {
    std::vector<std::string> out;
    const TRx_dlg_set t = TransceiverFieldTexts(e);
    CheckRange(t.fmin, kTrxBandRange, out);
    CheckRange(t.fmax, kTrxBandRange, out);
    CheckRange(t.power, kPowerRange, out);
    CheckRange(t.threshold, kThresholdRange, out);
    CheckRange(t.noise, kNoiseRange, out);
    return out;
}

std::vector<std::string> WaveguideFieldProblems(const WaveguideEntry& e) {
    std::vector<std::string> out;
    CheckRange(WaveguideFieldTexts(e).loss, kLossRange, out);
    return out;
}

SdbListing<Antenna_Data> ReadAntennaListing() { return WithNotes(ListAntennaDatabase(), AntennaFieldProblems); }

SdbListing<TransceiverEntry> ReadTransceiverListing() { return WithNotes(ListTrxDatabase(), TransceiverFieldProblems); }

SdbListing<WaveguideEntry> ReadWaveguideListing() { return WithNotes(ListWaveguideDatabase(), WaveguideFieldProblems); }
