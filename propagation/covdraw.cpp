#include "propagation/covdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "propagation/bearing.h"
#include "propagation/covcache.h"
#include "propagation/levfile.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/display.h"
#include "services/fileproblem.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
// Pixels and map points at a zoom: one pixel spans 1 - z points for z <= 0; z + 1 pixels show one
// point for z > 0. Offsets are never negative here.
struct ZoomMap {
    int z;
    int Points(int pixels) const { return z > 0 ? pixels / (z + 1) : pixels * (1 - z); }
};

// A band's mark in the level pass's work buffer: its number of low bits set (band 3: 0b111), 0
// for none. The or of two marks is the mark of the better band.
constexpr uint8_t LevelMark(int band) { return static_cast<uint8_t>((1u << band) - 1); }
// The band of a mark (of an or of marks).
constexpr std::array<uint8_t, 128> BandsOfMarks() {
    std::array<uint8_t, 128> bands{};
    for (int b = 1; b <= 7; ++b) bands[LevelMark(b)] = static_cast<uint8_t>(b);
    return bands;
}
constexpr std::array<uint8_t, 128> kBandOfMark = BandsOfMarks();

// The level pass over a run of pixels: each takes the mark of its kept bearing's row and its loss
// in the table. Returns the or of the marks taken. Kept out of line, so that its loop works in
// registers (inlined into the drawing, whose locals its row walk takes by reference, it reloads
// them after every byte it stores).
[[gnu::noinline]] uint8_t OrMarksAlong(const uint8_t* table, const uint16_t* kept, const uint8_t* losses, uint8_t* out,
                                       int count) {
    uint8_t seen = 0;
    for (int j = 0; j < count; ++j) {
        const uint8_t v = table[static_cast<size_t>(kept[j]) * 256 + losses[j]];
        seen |= v;
        out[j] |= v;
    }
    return seen;
}
// The same for pixels whose map and grid columns are given one by one.
// keptRow[0] holds the bearing of map column keptLeft.
[[gnu::noinline]] uint8_t OrMarksAt(const uint8_t* table, const uint16_t* keptRow, int keptLeft, const int* mapColumns,
                                    const uint8_t* losses, const int* gridColumns, uint8_t* out, int count) {
    uint8_t seen = 0;
    for (int j = 0; j < count; ++j) {
        const uint8_t v = table[static_cast<size_t>(keptRow[mapColumns[j] - keptLeft]) * 256 + losses[gridColumns[j]]];
        seen |= v;
        out[j] |= v;
    }
    return seen;
}

// A mapped level or line-of-sight file with its header, the square it covers on the map and the
// part of that shown in the rectangle (in window pixels); false when nothing of it is to be drawn.
// A damaged file, or one that is there and does not open, is warned about once.
struct ShownFile {
    const MappedFile* file = nullptr;
    CoverageHeader header;
    Rect square, window, part;
};
bool MapShownFile(const std::string& path, bool level, const Rect& rect, ShownFile& shown) {
    FileRead read;
    const MappedFile* file = shown.file = KeptResultFiles().Map(path, read);
    if (!file) {
        if (read != TextReadStatus::Ok && !read.Missing()) WarnOnceAbout(path, FileProblemText(path, read));
        return false;
    }
    CoverageHeader& header = shown.header;
    const bool shape = level ? IsLevelFileShape(file->Data(), file->Size(), &header)
                             : IsLosFileShape(file->Data(), file->Size(), &header);
    if (!shape) {
        WarnOnceAbout(path, std::string(tr("Damaged coverage file")) + " " + path);
        return false;
    }
    Point centre;
    if (!CoverageCentre(header, centre)) return false;
    const int n = (header.side - 1) / 2;
    shown.square = {centre.x - n, centre.y - n, centre.x - n + header.side, centre.y - n + header.side};
    const Rect& window = shown.window = MapRectToScreen(shown.square, gAreaView->zoom);
    shown.part = window.Intersect(rect);
    return !shown.part.IsEmpty();
}

// Every paint draws the coverages again: what the look-ups made while drawing report (a missing or
// damaged equipment database) goes on to the drawing's own scope once per project, not at every
// paint.
class LookupWarningsOnce : public WarningScope {
public:
    void Add(const std::string& text) override {
        if (FirstWarningAbout("coverage drawing: " + text)) PassOn(text);
    }
};

}  // namespace

int SignalBand(int level, const std::array<int32_t, 6>& thresholds) {
    for (int i = 0; i < 6; ++i)
        if (level <= thresholds[static_cast<size_t>(i)]) return i + 1;
    return 7;
}

int ReceivedLevel(double power, double gain, double subscriberGain, double loss, double horizontalLoss,
                  double hardwareLoss) {
    const double level = std::trunc(power + gain + subscriberGain - loss - horizontalLoss - hardwareLoss);
    if (!(level >= -32768)) return -32768;  // also a NaN
    if (level > 32767) return 32767;
    return static_cast<int>(level);
}

void FillBandRow(uint8_t* row, const BandTerms& t, double horizontalLoss, const std::array<int32_t, 6>& thresholds) {
    auto bandAt = [&](int loss) {
        return static_cast<uint8_t>(
            SignalBand(static_cast<int16_t>(
                           ReceivedLevel(t.power, t.gain, t.subscriberGain, loss, horizontalLoss, t.hardwareLoss)),
                       thresholds));
    };
    // Every step of the level's sum rounds monotonically, and so do the truncation, the clamp and
    // the banding: the band never grows with the loss. Between two losses of the same band every
    // loss has that band, so the row is filled by halving the ranges whose ends differ: a few
    // dozen evaluations instead of 255.
    struct Span {
        int lo, hi;
        uint8_t bandLo, bandHi;
    };
    row[0] = 0;
    Span stack[32];
    int depth = 0;
    stack[depth++] = {1, 255, bandAt(1), bandAt(255)};
    while (depth > 0) {
        const Span s = stack[--depth];
        if (s.bandLo == s.bandHi) {
            std::memset(row + s.lo, s.bandLo, static_cast<size_t>(s.hi - s.lo + 1));
            continue;
        }
        if (s.hi - s.lo <= 1) {
            row[s.lo] = s.bandLo;
            row[s.hi] = s.bandHi;
            continue;
        }
        const int mid = s.lo + (s.hi - s.lo) / 2;
        const uint8_t bandMid = bandAt(mid);
        stack[depth++] = {mid, s.hi, bandMid, s.bandHi};
        stack[depth++] = {s.lo, mid, s.bandLo, bandMid};
    }
}

namespace {
// The transmitter of a level coverage: a relay station, or a site whose sectors serve by bearing.
struct LevelTransmitter {
    const TStation* station = nullptr;  // of a relay network
    const TSite* site = nullptr;        // of the other networks
    Point Antenna() const { return station ? station->GetSite()->GetData().mapPosition : site->GetData().mapPosition; }
};

// The transmitter of a coverage; false when its owner has gone (or a site has no stations): it
// has nothing to draw.
bool FindLevelTransmitter(const TNetwork& network, const TCoverage& coverage, LevelTransmitter& transmitter) {
    if (network.GetData().kind == kRelay) {
        transmitter.station = network.FindStation(coverage.GetOwnerId());
        return transmitter.station && transmitter.station->GetSite();
    }
    transmitter.site = network.FindSite(coverage.GetOwnerId());
    return transmitter.site && transmitter.site->GetStationCount() > 0;
}

// A pixel with a value whose kept bearing is not known yet (kUnknownBearing) takes this mark: it
// is banded again once its bearing is known.
constexpr uint8_t kNotKnown = 0x80;

// The band of every whole-degree bearing (-180..180) and stored loss (0..255, 0 no value): the
// level the pixel formula gives, with the serving sector's power, gain and hardware loss and
// the pattern loss toward that bearing, banded. Row KeptBearing(b) holds bearing b; column 0
// (no value) is 0. Row 0 is for a kept bearing not known yet: kNotKnown where the pixel has a
// value, 0 where it has none. A pixel thus costs one look-up whatever it holds.
// The table holds each band's mark (LevelMark), so that a pixel takes the best band by an or.
std::vector<uint8_t> LevelBandMarks(const LevelTransmitter& transmitter) {
    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    const double rxLoss = gSubscriber.rxFeeder.hardwareLoss;
    const int subscriberPolarization = gSubscriber.antenna.polarization;
    const TStation* station = transmitter.station;
    const TSite* site = transmitter.site;
    PatternArray pattern{};
    int azimuth;
    std::vector<BandTerms> sectors;
    if (station) {
        station->GetAntennaPattern(pattern, kHorizontalPlane,
                                   IsCoPolar(station->GetData().antenna.polarization, subscriberPolarization));
        sectors.push_back({station->GetData().transceiver.power, station->GetAntennaGain(), subscriberGain,
                           station->GetData().txFeeder.hardwareLoss + rxLoss});
        azimuth = station->GetData().antenna.azimuth;
    } else {
        site->GetCompositePattern(pattern, subscriberPolarization);
        for (int k = 0; k < site->GetStationCount(); ++k)
            sectors.push_back({GetStationPower(*site, k), site->GetStationAntennaGain(k), subscriberGain,
                               GetStationTxHardwareLoss(*site, k) + rxLoss});
        azimuth = site->GetStation(0)->GetData().antenna.azimuth;
    }
    std::array<double, kPatternSize> horizontalLoss;
    for (int i = 0; i < kPatternSize; ++i)
        horizontalLoss[static_cast<size_t>(i)] = PatternValueLoss(pattern[static_cast<size_t>(i)]);
    const std::array<int32_t, 6>& thresholds = gGeneralOptions.signalLevels;
    std::vector<uint8_t> bands(362 * 256, 0);
    std::fill(bands.begin() + 1, bands.begin() + 256, kNotKnown);
    // A bearing served by the same sector with the same pattern loss as the one before (an omni
    // antenna's, the flat parts of a pattern) has the same row.
    const BandTerms* previousSector = nullptr;
    double previousLoss = 0;
    for (int b = -180; b <= 180; ++b) {
        const BandTerms& s =
            sectors[station ? 0 : static_cast<size_t>(SectorAtBearing(b, site->GetStationCount(), azimuth))];
        const double loss = horizontalLoss[static_cast<size_t>(PatternIndexOf(b, azimuth))];
        uint8_t* row = bands.data() + static_cast<size_t>(KeptBearing(b)) * 256;
        if (&s == previousSector && loss == previousLoss) {
            std::memcpy(row, row - 256, 256);
        } else {
            FillBandRow(row, s, loss, thresholds);
            for (int l = 0; l < 256; ++l) row[l] = LevelMark(row[l]);
        }
        previousSector = &s;
        previousLoss = loss;
    }
    return bands;
}

// The level pass over the rows of one coverage's shown part, row by row: each pixel takes the
// mark of its band from its bearing and its loss. The bearings kept from earlier drawings are
// read; those not kept are walked along the row: the last pixel's whole degree is tried first,
// without an arc tangent (FastBearing::ToAlong, FillAlong), and the answer is MapBearing's.
class LevelRows {
public:
    // The band marks of LevelBandMarks; the grid column (of the file's square) and the map column
    // under each pixel column of the part; the kept bearings, or null.
    LevelRows(const uint8_t* marks, Point antenna, std::vector<int> gridColumns, std::vector<int> mapColumns,
              bool unitStep, BearingGrid* kept)
        : marks_(marks),
          bearing_(antenna),
          gridColumns_(std::move(gridColumns)),
          mapColumns_(std::move(mapColumns)),
          count_(static_cast<int>(gridColumns_.size())),
          unitStep_(unitStep),
          kept_(kept) {
        // The pixel columns whose map points the kept bearings hold (map columns grow with the
        // pixels, so these are one run [keptFirst_, keptEnd_)).
        keptFirst_ = keptEnd_ = count_;
        if (!kept) return;
        keptFirst_ = static_cast<int>(std::lower_bound(mapColumns_.begin(), mapColumns_.end(), kept->cells.left) -
                                      mapColumns_.begin());
        keptEnd_ = static_cast<int>(std::lower_bound(mapColumns_.begin(), mapColumns_.end(), kept->cells.right) -
                                    mapColumns_.begin());
        keptWidth_ = static_cast<size_t>(kept->cells.right - kept->cells.left);
    }

    // Bands the part's pixels of map row `mapRow` into `out` (its first pixel) from the row's
    // stored losses.
    void Paint(int mapRow, const uint8_t* losses, uint8_t* out) {
        mapRow_ = mapRow;
        rowReady_ = false;
        hint_ = 0;
        const bool rowKept = kept_ && mapRow >= kept_->cells.top && mapRow < kept_->cells.bottom;
        const int first = rowKept ? keptFirst_ : count_, end = rowKept ? keptEnd_ : count_;
        if (unitStep_)
            PaintAtUnitStep(losses, out, first, end);
        else
            PaintZoomed(losses, out, first, end);
    }
    // The bearings walked so far (not taken from the kept ones).
    uint64_t Walked() const { return walked_; }

private:
    // The terms of the row and of the pixel columns, made when first needed.
    void Prepare() {
        if (!rowReady_) {
            rowTerms_ = bearing_.RowOf(mapRow_);
            rowReady_ = true;
        }
        if (columns_.empty()) {
            columns_.reserve(static_cast<size_t>(count_));
            for (int k = 0; k < count_; ++k) columns_.push_back(bearing_.ColumnOf(mapColumns_[static_cast<size_t>(k)]));
        }
    }
    // The bearing of pixel i, walked.
    int Walk(int i) {
        Prepare();
        ++walked_;
        const int bearing = bearing_.ToAlong({mapColumns_[static_cast<size_t>(i)], mapRow_}, rowTerms_,
                                             columns_[static_cast<size_t>(i)], hint_);
        return std::clamp(bearing, -180, 180);
    }
    // The bearings of the pixels [from, to), walked in one pass, into `into` as kept bearings.
    void Fill(int from, int to, uint16_t* into) {
        Prepare();
        bearing_.FillAlong(mapRow_, rowTerms_, mapColumns_[static_cast<size_t>(from)], columns_.data() + from,
                           to - from, into, KeptBearing(0), hint_);
        walked_ += static_cast<uint64_t>(to - from);
    }
    uint16_t* KeptRow() const {
        return kept_->values.Data() + static_cast<size_t>(mapRow_ - kept_->cells.top) * keptWidth_;
    }
    void PaintAtUnitStep(const uint8_t* losses, uint8_t* out, int first, int end);
    void PaintZoomed(const uint8_t* losses, uint8_t* out, int first, int end);

    const uint8_t* marks_;
    const FastBearing bearing_;
    const std::vector<int> gridColumns_, mapColumns_;
    const int count_;  // of the pixel columns
    const bool unitStep_;
    BearingGrid* const kept_;
    int keptFirst_, keptEnd_;
    size_t keptWidth_ = 0;
    std::vector<FastBearing::Column> columns_;  // of the pixel columns, made when first needed
    std::vector<uint16_t> rowBearings_;         // at zoom 0, the walked bearings of a row's pixels not kept
    uint64_t walked_ = 0;
    // The row at work.
    int mapRow_ = 0;
    bool rowReady_ = false;
    FastBearing::Row rowTerms_;
    int hint_ = 0;
};

// Grid columns, map columns and pixels step together: the bearings of a run of pixels are walked
// in one pass (into the kept row, or a row of their own), and the row is banded from them by one
// look-up a pixel. The kept row's known run grows by what is walked into it; a pixel whose bearing
// is known is not walked again.
void LevelRows::PaintAtUnitStep(const uint8_t* losses, uint8_t* out, int first, int end) {
    const uint8_t* const rowLosses = losses + gridColumns_[0];
    if (rowBearings_.empty() && (first > 0 || end < count_)) rowBearings_.resize(static_cast<size_t>(count_));
    if (first > 0) {
        Fill(0, first, rowBearings_.data());
        OrMarksAlong(marks_, rowBearings_.data(), rowLosses, out, first);
    }
    if (first < end) {
        const int left = kept_->cells.left;
        uint16_t* const keptRow = KeptRow();
        const int runLeft = mapColumns_[static_cast<size_t>(first)], runRight = runLeft + (end - first);
        // Map columns [from, to) of the run.
        auto fillKept = [&](int from, int to) {
            Fill(first + (from - runLeft), first + (to - runLeft), keptRow + (from - left));
        };
        std::pair<int, int>& known = kept_->known[static_cast<size_t>(mapRow_ - kept_->cells.top)];
        if (known.first >= known.second || runRight < known.first || runLeft > known.second) {
            fillKept(runLeft, runRight);
            known = {runLeft, runRight};
        } else {
            if (runLeft < known.first) fillKept(runLeft, known.first);
            if (known.second < runRight) fillKept(known.second, runRight);
            known = {std::min(runLeft, known.first), std::max(runRight, known.second)};
        }
        OrMarksAlong(marks_, keptRow + (runLeft - left), rowLosses + first, out + first, end - first);
    }
    if (end < count_) {
        Fill(end, count_, rowBearings_.data() + end);
        OrMarksAlong(marks_, rowBearings_.data() + end, rowLosses + end, out + end, count_ - end);
    }
}

// Zoomed: pixels share map points (zoomed in) or skip them (zoomed out); a pixel whose bearing is
// not kept yet is walked alone.
void LevelRows::PaintZoomed(const uint8_t* losses, uint8_t* out, int first, int end) {
    const int* const gridColumn = gridColumns_.data();
    // The mark of a pixel's band from its bearing as kept and its loss.
    auto put = [out, marks = marks_](int i, uint16_t keptBearing, uint8_t loss) {
        out[i] |= marks[static_cast<size_t>(keptBearing) * 256 + loss];
    };
    for (int i = 0; i < first; ++i)
        if (const uint8_t loss = losses[gridColumn[i]]) put(i, KeptBearing(Walk(i)), loss);
    if (first < end) {
        // The bands from the kept bearings. When the row had pixels with a value whose bearing
        // is not kept yet (they took kNotKnown), their bearings are walked and kept, kNotKnown
        // is taken off the row, and the row is banded again (an or of the same marks changes
        // nothing where they were right).
        uint16_t* const keptRow = KeptRow();
        uint8_t* const runOut = out + first;
        const int count = end - first;
        const int* const mapColumn = mapColumns_.data() + first;
        const int* const gridColumnHere = gridColumn + first;
        const int keptLeft = kept_->cells.left;
        if (OrMarksAt(marks_, keptRow, keptLeft, mapColumn, losses, gridColumnHere, runOut, count) & kNotKnown) {
            for (int j = 0; j < count; ++j) {
                runOut[j] &= static_cast<uint8_t>(~kNotKnown);
                uint16_t& slot = keptRow[mapColumn[j] - keptLeft];
                if (slot == kUnknownBearing && losses[gridColumnHere[j]] != 0) slot = KeptBearing(Walk(first + j));
            }
            OrMarksAt(marks_, keptRow, keptLeft, mapColumn, losses, gridColumnHere, runOut, count);
        }
    }
    for (int i = end; i < count_; ++i)
        if (const uint8_t loss = losses[gridColumn[i]]) put(i, KeptBearing(Walk(i)), loss);
}
// The passes of one coverage into a work buffer of the rectangle (width x height bytes, row by row
// from the top): line-of-sight pixels get their palette index; level pixels add the mark of their
// band, its number of low bits set (band 3: 0b111), so that after all level coverages a pixel holds
// the mark of the best band.
void DrawLosCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    ShownFile shown;
    if (!MapShownFile(LosFileName(network->GetData().number, coverage.GetOwnerId()), false, rect, shown)) return;
    const Rect &window = shown.window, &part = shown.part;
    const int side = shown.header.side;
    const ZoomMap zoom{gAreaView->zoom};
    const int kind = coverage.GetKind();
    const uint8_t wanted = kind == 1 ? kLosVisible : kLosHidden;
    const uint8_t index = static_cast<uint8_t>(gPaletteLosBase + (kind == 1 ? 0 : 1));
    const uint8_t* cells = shown.file->Data() + kCoverageHeaderSize;
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= side) break;
        const uint8_t* row = cells + static_cast<size_t>(r) * static_cast<size_t>(side);
        uint8_t* out = buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width);
        for (int x = part.left; x < part.right; ++x) {
            const int c = zoom.Points(x - window.left);
            if (c >= side) break;
            if (row[c] == wanted) out[x - rect.left] = index;
        }
    }
}

void DrawLevelCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    LevelTransmitter transmitter;
    if (!FindLevelTransmitter(*network, coverage, transmitter)) return;
    const std::string path = CoverageFileName(network->GetData().number, coverage.GetOwnerId());
    ShownFile shown;
    if (!MapShownFile(path, true, rect, shown)) return;
    const Rect &window = shown.window, &part = shown.part;
    const MappedFile* file = shown.file;
    const std::vector<uint8_t> marks = LevelBandMarks(transmitter);

    // The grid column and the map column under each pixel column of the part, as far as the
    // square reaches. At zoom 0 both step by one.
    const ZoomMap zoom{gAreaView->zoom};
    const Point origin{gAreaView->view.left, gAreaView->view.top};
    const int side = shown.header.side;
    std::vector<int> gridColumns, mapColumns;
    gridColumns.reserve(static_cast<size_t>(part.right - part.left));
    mapColumns.reserve(static_cast<size_t>(part.right - part.left));
    for (int x = part.left; x < part.right; ++x) {
        const int c = zoom.Points(x - window.left);
        if (c >= side) break;
        gridColumns.push_back(c);
        mapColumns.push_back(origin.x + zoom.Points(x));
    }
    if (gridColumns.empty()) return;
    const Point antenna = transmitter.Antenna();
    LevelRows rows(marks.data(), antenna, std::move(gridColumns), std::move(mapColumns), zoom.z == 0,
                   KeptBearings().Get(antenna, shown.square));
    std::vector<uint8_t> losses(static_cast<size_t>(side));
    int decoded = -1;
    bool damaged = false;
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= side) break;
        if (r != decoded) {
            // A damaged row (a file cut short, say) draws nothing; the file is reported once.
            if (!DecodeCoverageRow(file->Data(), file->Size(), r, side, losses.data())) damaged = true;
            decoded = r;
        }
        rows.Paint(origin.y + zoom.Points(y), losses.data(),
                   buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width) +
                       static_cast<size_t>(part.left - rect.left));
    }
    CountWalkedBearings(rows.Walked());
    if (damaged) WarnOnceAbout(path, std::string(tr("Damaged coverage file")) + " " + path);
}

}  // namespace

void DrawCoverages(MapDib& layer, const Rect& area) {
    KeptBearings().BeginDrawing();
    KeptResultFiles().BeginDrawing();
    // Whatever this drawing did not use is let go, however it ends.
    struct EndOfDrawing {
        ~EndOfDrawing() { KeptResultFiles().EndDrawing(); }
    } end;
    const TNetwork* network = gCurrentNetwork;
    if (!network || !IsMapAreaOpen()) return;
    const Rect rect = area.Intersect({0, 0, layer.Width(), layer.Height()});
    if (rect.IsEmpty()) return;
    const LookupWarningsOnce lookupWarnings;
    // Every coverage looks up the subscriber's antenna and its stations' antennas: read once for
    // the drawing, not once for each coverage.
    const EquipmentLookupScope lookups;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return;  // nothing is drawn
    }
    // Every pixel of the buffer that holds something goes into the layer: a palette index of the
    // line-of-sight pass as it is, a band mark of the level pass as its band's signal colour.
    auto copy = [&](bool marks) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            uint8_t* out = layer.Row(rect.top + y) + rect.left;
            for (int x = 0; x < width; ++x)
                if (in[x])
                    out[x] = marks ? static_cast<uint8_t>(gPaletteSignalBase - 1 + kBandOfMark[in[x] & 0x7F]) : in[x];
        }
    };
    bool any = false;
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 1 || c->GetKind() == 2) {
            DrawLosCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(false);
    any = false;
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 3) {
            DrawLevelCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(true);
}
