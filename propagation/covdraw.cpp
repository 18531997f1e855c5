#include "propagation/covdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>

#include <geodesic.h>

#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/projection.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "propagation/levfile.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/resultlog.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerArcSecond = kPi / (180.0 * 3600.0);
// The normal-section azimuth differs from the geodesic's by far less than this within any
// coverage radius; a bearing whose fraction lies this close to one half is left to the geodesic.
constexpr double kRoundingMargin = 0.002;
constexpr int16_t kUnknownBearing = std::numeric_limits<int16_t>::min();

// Pixels and map points at a zoom: one pixel spans 1 - z points for z <= 0; z + 1 pixels show one
// point for z > 0. Offsets are never negative here.
struct ZoomMap {
    int z;
    int Points(int pixels) const { return z > 0 ? pixels / (z + 1) : pixels * (1 - z); }
};

// The part of a map square shown in the rectangle, in window pixels.
bool ShownPart(const Rect& square, const Rect& rect, Rect& window, Rect& part) {
    window = MapRectToScreen(square, gAreaView->zoom);
    part = {std::max(window.left, rect.left), std::max(window.top, rect.top), std::min(window.right, rect.right),
            std::min(window.bottom, rect.bottom)};
    return part.left < part.right && part.top < part.bottom;
}

// The identity of the open map area's geometry: bearings kept for another area are not reused.
struct AreaKey {
    double lon = 0, lat = 0, cellX = 0, cellY = 0, a = 0, f = 0;
    friend bool operator==(const AreaKey&, const AreaKey&) = default;
};
AreaKey CurrentAreaKey() {
    const geod_geodesic& g = CurrentGeodesic();
    return {gAreaOriginLon, gAreaOriginLat, gMapCellX, gMapCellY, g.a, g.f};
}

// The bearings from one antenna to the map points of a rectangle (the part of a coverage square
// that lies on the map area), filled as pixels ask.
struct BearingGrid {
    Point antenna;
    Rect cells;
    AreaKey area;
    std::vector<int16_t> values;
    // The slot of a map point, or null for a point outside the rectangle.
    int16_t* Slot(Point p) {
        const int kx = p.x - cells.left, ky = p.y - cells.top;
        if (kx < 0 || ky < 0 || kx >= cells.right - cells.left || ky >= cells.bottom - cells.top) return nullptr;
        return &values[static_cast<size_t>(ky) * static_cast<size_t>(cells.right - cells.left) +
                       static_cast<size_t>(kx)];
    }
};

// Memory for bearings is bounded whatever the files say: a square is kept only for its part on the
// map area (a file may claim a square far larger than the area), all grids together take at most
// kMaxCells, and a part larger than kMaxGridCells is not kept at all: its bearings are computed for
// every pixel drawn.
class BearingCache {
public:
    static constexpr size_t kMaxCells = 32u << 20;      // 64 MB of bearings at most
    static constexpr size_t kMaxGridCells = 16u << 20;  // 32 MB for one square

    // The kept bearings of the antenna over the square's part on the area, or null.
    BearingGrid* Get(Point antenna, const Rect& square) {
        const Rect cells{std::max(square.left, 0), std::max(square.top, 0), std::min(square.right, gAreaWidth),
                         std::min(square.bottom, gAreaHeight)};
        if (cells.left >= cells.right || cells.top >= cells.bottom) return nullptr;
        const size_t count =
            static_cast<size_t>(cells.right - cells.left) * static_cast<size_t>(cells.bottom - cells.top);
        if (count > kMaxGridCells) return nullptr;
        const AreaKey area = CurrentAreaKey();
        for (auto it = grids_.begin(); it != grids_.end(); ++it)
            if (it->antenna == antenna && it->cells == cells && it->area == area) {
                grids_.splice(grids_.begin(), grids_, it);
                return &grids_.front();
            }
        while (!grids_.empty() && total_ + count > kMaxCells) {
            total_ -= grids_.back().values.size();
            grids_.pop_back();
        }
        grids_.push_front({antenna, cells, area, std::vector<int16_t>(count, kUnknownBearing)});
        total_ += count;
        return &grids_.front();
    }
    void Clear() {
        grids_.clear();
        total_ = 0;
    }

private:
    std::list<BearingGrid> grids_;
    size_t total_ = 0;
};

BearingCache& Bearings() {
    static BearingCache cache;
    return cache;
}

// A mapped level or line-of-sight file with its header, or nothing; a damaged file is queued for
// the warning once.
bool MapResultFile(MappedFile& file, const std::string& path, bool level, CoverageHeader& header, Point& centre) {
    if (!MapFileReadOnly(file, path)) return false;
    const bool shape =
        level ? IsLevelFileShape(file.Data(), file.Size(), &header) : IsLosFileShape(file.Data(), file.Size(), &header);
    if (!shape) {
        QueueLayerWarning(path, std::string(tr("Damaged coverage file")) + " " + path);
        return false;
    }
    return CoverageCentre(header, centre);
}

// Drawing runs inside a paint, where a message box would start a nested event loop and come again
// at every repaint. What the look-ups made while drawing would show (a missing or damaged
// equipment database) is queued instead, once per project, for the view to show after its paint.
class QueuedPrompts : public Prompts {
public:
    QueuedPrompts() : previous_(&CurrentPrompts()) { SetPrompts(this); }
    ~QueuedPrompts() override { SetPrompts(previous_); }
    QueuedPrompts(const QueuedPrompts&) = delete;
    QueuedPrompts& operator=(const QueuedPrompts&) = delete;
    int Show(const std::string& text, const std::string&, unsigned flags) override {
        QueueLayerWarning("coverage drawing: " + text, text);
        return FirstButton(flags);
    }

private:
    Prompts* previous_;
};

Rect SquareOf(Point centre, int32_t side) {
    const int n = (side - 1) / 2;
    return {centre.x - n, centre.y - n, centre.x - n + side, centre.y - n + side};
}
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

// ---------------------------------------------------------------------------------------------
FastBearing::FastBearing(Point from) : from_(from) {
    const geod_geodesic& g = CurrentGeodesic();
    a_ = g.a;
    e2_ = g.f * (2 - g.f);
    const GeoPoint geo = MapPointToGeo(from);
    const double lat = geo.y * kRadiansPerArcSecond;
    sinLat1_ = std::sin(lat);
    cosLat1_ = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat1_ * sinLat1_);
    x1_ = n * cosLat1_;
    z1_ = n * (1 - e2_) * sinLat1_;
}

FastBearing::Row FastBearing::RowOf(int y) const {
    const double lat = (gAreaOriginLat - y * gMapCellY) * kRadiansPerArcSecond;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat * sinLat);
    return {n * cosLat, n * (1 - e2_) * sinLat - z1_};
}

FastBearing::Column FastBearing::ColumnOf(int x) const {
    const double dLon = (x - from_.x) * gMapCellX * kRadiansPerArcSecond;
    return {std::cos(dLon), std::sin(dLon)};
}

int FastBearing::To(Point to, const Row& row, const Column& column) const {
    if (to == from_) return 0;
    // Both points on the ellipsoid in a frame turned so that the first lies on its meridian; the
    // direction to the second, seen in the first's east and north, is the normal-section azimuth.
    double east, north;
    Direction(row, column, east, north);
    return FromDirection(to, east, north);
}

int FastBearing::FromDirection(Point to, double east, double north) const {
    const double azimuth = std::atan2(east, north) * (180 / kPi);
    const double magnitude = std::fabs(azimuth);
    const double fraction = magnitude - std::floor(magnitude);
    if (!std::isfinite(azimuth) || magnitude > 180 - 2 * kRoundingMargin - 0.5 ||
        std::fabs(fraction - 0.5) < kRoundingMargin)
        return MapBearing(from_, to);
    return static_cast<int>(std::lround(azimuth));
}

namespace {
// The whole degrees b = -178 .. 178 as windows of directions (east, north) strictly inside which To
// rounds to b without a doubt: from b - 0.5 to b + 0.5 less a margin a little wider than To's own.
struct DegreeWindow {
    double sinLo, cosLo, sinHi, cosHi;
};
constexpr int kWindowDegrees = 178;
const std::array<DegreeWindow, 2 * kWindowDegrees + 1>& DegreeWindows() {
    static const auto windows = [] {
        std::array<DegreeWindow, 2 * kWindowDegrees + 1> w{};
        const double m = kRoundingMargin + 1e-6;
        for (int b = -kWindowDegrees; b <= kWindowDegrees; ++b) {
            const double lo = (b - 0.5 + m) * kPi / 180, hi = (b + 0.5 - m) * kPi / 180;
            w[static_cast<size_t>(b + kWindowDegrees)] = {std::sin(lo), std::cos(lo), std::sin(hi), std::cos(hi)};
        }
        return w;
    }();
    return windows;
}

// sin(azimuth - lo) > 0 and sin(hi - azimuth) > 0 for the window's lo and hi (less than a degree
// apart): the azimuth lies between them. Rounding moves the answer by far less than the margin.
bool InsideWindow(int b, double east, double north) {
    if (b < -kWindowDegrees || b > kWindowDegrees) return false;
    const DegreeWindow& w = DegreeWindows()[static_cast<size_t>(b + kWindowDegrees)];
    return east * w.cosLo - north * w.sinLo > 0 && north * w.sinHi - east * w.cosHi > 0;
}
}  // namespace

int FastBearing::ToAlong(Point to, const Row& row, const Column& column, int& hint) const {
    if (to == from_) return 0;
    double east, north;
    Direction(row, column, east, north);
    for (int b : {hint, hint + 1, hint - 1})
        if (InsideWindow(b, east, north)) return hint = b;
    return hint = FromDirection(to, east, north);
}

void ForgetCoverageDrawingCache() { Bearings().Clear(); }

// ---------------------------------------------------------------------------------------------
void DrawLosCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    MappedFile file;
    CoverageHeader h;
    Point centre;
    const std::string path = LosFileName(network->GetData().number, coverage.GetOwnerId());
    if (!MapResultFile(file, path, false, h, centre)) return;
    Rect window, part;
    const Rect square = SquareOf(centre, h.side);
    if (!ShownPart(square, rect, window, part)) return;
    const ZoomMap zoom{gAreaView->zoom};
    const int kind = coverage.GetKind();
    const uint8_t wanted = kind == 1 ? kLosVisible : kLosHidden;
    const uint8_t index = static_cast<uint8_t>(gPaletteLosBase + (kind == 1 ? 0 : 1));
    const uint8_t* cells = file.Data() + kCoverageHeaderSize;
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= h.side) break;
        const uint8_t* row = cells + static_cast<size_t>(r) * static_cast<size_t>(h.side);
        uint8_t* out = buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width);
        for (int x = part.left; x < part.right; ++x) {
            const int c = zoom.Points(x - window.left);
            if (c >= h.side) break;
            if (row[c] == wanted) out[x - rect.left] = index;
        }
    }
}

void DrawLevelCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    // The transmitter: a relay station, or a site whose sectors serve by bearing. A coverage whose
    // owner has gone (or a site without stations) has nothing to draw.
    const bool relay = network->GetData().kind == kRelay;
    const TStation* station = nullptr;
    const TSite* site = nullptr;
    if (relay) {
        station = network->FindStation(coverage.GetOwnerId());
        if (!station || !station->GetSite()) return;
    } else {
        site = network->FindSite(coverage.GetOwnerId());
        if (!site || site->GetStationCount() == 0) return;
    }
    MappedFile file;
    CoverageHeader h;
    Point centre;
    const std::string path = CoverageFileName(network->GetData().number, coverage.GetOwnerId());
    if (!MapResultFile(file, path, true, h, centre)) return;
    Rect window, part;
    const Rect square = SquareOf(centre, h.side);
    if (!ShownPart(square, rect, window, part)) return;

    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    const double rxLoss = gSubscriber.rxFeeder.hardwareLoss;
    const int subscriberPolarization = gSubscriber.antenna.polarization;
    PatternArray pattern{};
    Point antenna;
    int azimuth;
    struct Sector {
        double gain, power, txLoss;
    };
    std::vector<Sector> sectors;
    if (relay) {
        station->GetAntennaPattern(pattern, kHorizontalPlane,
                                   IsCoPolar(station->GetData().antenna.polarization, subscriberPolarization));
        sectors.push_back({station->GetAntennaGain(), station->GetData().transceiver.power,
                           station->GetData().txFeeder.hardwareLoss});
        azimuth = station->GetData().antenna.azimuth;
        antenna = station->GetSite()->GetData().mapPosition;
    } else {
        site->GetCompositePattern(pattern, subscriberPolarization);
        for (int k = 0; k < site->GetStationCount(); ++k)
            sectors.push_back(
                {site->GetStationAntennaGain(k), GetStationPower(*site, k), GetStationTxHardwareLoss(*site, k)});
        azimuth = site->GetStation(0)->GetData().antenna.azimuth;
        antenna = site->GetData().mapPosition;
    }
    std::array<double, kPatternSize> horizontalLoss;
    for (int i = 0; i < kPatternSize; ++i)
        horizontalLoss[static_cast<size_t>(i)] = PatternValueLoss(pattern[static_cast<size_t>(i)]);
    const std::array<int32_t, 6>& thresholds = gGeneralOptions.signalLevels;
    // The band of every whole-degree bearing (-180..180) and stored loss (1..255): the level the
    // pixel formula gives, with the serving sector's power, gain and hardware loss and the pattern
    // loss toward that bearing, banded. A bearing's row is made when a pixel first needs it (a
    // small or sector-shaped coverage needs few); a pixel then costs its bearing and one look-up.
    std::vector<uint8_t> bands(361 * 256, 0);
    std::array<bool, 361> bandsReady{};
    auto bandRow = [&](int b) {
        uint8_t* row = bands.data() + static_cast<size_t>(b + 180) * 256;
        if (bandsReady[static_cast<size_t>(b + 180)]) return row;
        bandsReady[static_cast<size_t>(b + 180)] = true;
        const Sector& s =
            sectors[relay ? 0 : static_cast<size_t>(SectorAtBearing(b, site->GetStationCount(), azimuth))];
        const double hl = horizontalLoss[static_cast<size_t>(PatternIndexOf(b, azimuth))];
        for (int loss = 1; loss < 256; ++loss)
            row[loss] = static_cast<uint8_t>(SignalBand(
                static_cast<int16_t>(ReceivedLevel(s.power, s.gain, subscriberGain, loss, hl, s.txLoss + rxLoss)),
                thresholds));
        return row;
    };

    const ZoomMap zoom{gAreaView->zoom};
    const Point origin{gAreaView->view.left, gAreaView->view.top};
    const FastBearing bearing(antenna);
    BearingGrid* kept = Bearings().Get(antenna, square);
    const int side = h.side;
    std::vector<uint8_t> losses(static_cast<size_t>(side));
    std::vector<FastBearing::Column> columns;  // of the part's pixels, made when first needed
    int decoded = -1;
    bool damaged = false;
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= side) break;
        if (r != decoded) {
            // A damaged row (a file cut short, say) draws nothing; the file is reported once.
            if (!DecodeCoverageRow(file.Data(), file.Size(), r, side, losses.data())) damaged = true;
            decoded = r;
        }
        const int my = origin.y + zoom.Points(y);
        bool rowReady = false;
        FastBearing::Row rowTerms;
        uint8_t* out = buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width);
        for (int x = part.left; x < part.right; ++x) {
            const int c = zoom.Points(x - window.left);
            if (c >= side) break;
            const uint8_t loss = losses[static_cast<size_t>(c)];
            if (loss == 0) continue;  // no value
            const Point m{origin.x + zoom.Points(x), my};
            int16_t* slot = kept ? kept->Slot(m) : nullptr;
            int b;
            if (slot && *slot != kUnknownBearing) {
                b = *slot;
            } else {
                if (!rowReady) {
                    rowTerms = bearing.RowOf(m.y);
                    rowReady = true;
                }
                if (columns.empty()) {
                    columns.reserve(static_cast<size_t>(part.right - part.left));
                    for (int px = part.left; px < part.right; ++px)
                        columns.push_back(bearing.ColumnOf(origin.x + zoom.Points(px)));
                }
                b = bearing.To(m, rowTerms, columns[static_cast<size_t>(x - part.left)]);
                if (slot) *slot = static_cast<int16_t>(b);
            }
            if (static_cast<unsigned>(b + 180) > 360u) continue;  // not a bearing (cannot happen)
            const uint8_t band = bandRow(b)[loss];
            if (band > out[x - rect.left]) out[x - rect.left] = band;
        }
    }
    if (damaged) QueueLayerWarning(path, std::string(tr("Damaged coverage file")) + " " + path);
}

void DrawCoverages(MapDib& layer, const Rect& area) {
    const TNetwork* network = gCurrentNetwork;
    if (!network || !IsMapAreaOpen()) return;
    const Rect rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, layer.Width()),
                    std::min(area.bottom, layer.Height())};
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    const QueuedPrompts queued;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return;  // nothing is drawn
    }
    auto copy = [&](int base) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            uint8_t* out = layer.Row(rect.top + y) + rect.left;
            for (int x = 0; x < width; ++x)
                if (in[x]) out[x] = static_cast<uint8_t>(base + in[x]);
        }
    };
    bool any = false;
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 1 || c->GetKind() == 2) {
            DrawLosCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(0);
    any = false;
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 3) {
            DrawLevelCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(gPaletteSignalBase - 1);
}
