/*
 * Computes the level, best site, C/(N+I) and handoff grids of a region from the stored coverage
 * files of its sites. EachCell reads one site's losses and passes the usable cells to a callback;
 * Evaluate calls it in three rounds. The first round fills the level and best site grids. The
 * second depends on both, because it sums the interference against the serving sector of each
 * cell. The third works out the handoff codes without them.
 */
#pragma once
// The region analyses evaluated plainly, as their description reads: site by site, sector by
// sector, row by row, with the geodesic bearing of every cell (TSite::GetSectorAt and
// HorizontalPatternLoss), every site looked up by id, and the mended rules (bearings from the
// sites, losses 0 and 254 without a value, the interference summed as powers and truncated once,
// the same site told by the whole id). Slow; the fast computations must give the same grids.
#include <cmath>
#include <vector>

#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "equipment/antenna.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/mappedfile.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"

namespace regionref {

// Calls cell(column, row, map point, loss) for every cell of the grid on the map area that the
// site's square covers with a loss, in row order; column and row count from the grid's top left.
template <class Cell>
void EachCell(const TNetwork& net, const TSite& site, const Rect& grid, Cell&& cell) {
    MappedFile file;
    MapFileReadOnly(file, CoverageFileName(net.GetData().number, site.GetId()));
    CoverageHeader h;
    // A file that does not have the shape of a level file makes the site contribute nothing,
    // without an error.
    if (!IsLevelFileShape(file.Data(), file.Size(), &h)) return;
    // The side counts the centre cell: side 21 gives n = 10, so a site at x = 40 covers columns 30
    // to 50, with 51 as the exclusive right edge.
    const int n = (h.side - 1) / 2;
    const Rect square{site.GetData().mapPosition.x - n, site.GetData().mapPosition.y - n,
                      site.GetData().mapPosition.x - n + h.side, site.GetData().mapPosition.y - n + h.side};
    const Rect part = square.Intersect(grid).Intersect(Rect{0, 0, gAreaWidth, gAreaHeight});
    std::vector<uint8_t> row(static_cast<size_t>(h.side));
    for (int y = part.top; y < part.bottom; ++y) {
        // File rows count from the top of the site's whole square, not from the clipped part,
        // hence y - square.top.
        DecodeCoverageRow(file.Data(), file.Size(), y - square.top, h.side, row.data());
        for (int x = part.left; x < part.right; ++x) {
            const uint8_t b = row[static_cast<size_t>(x - square.left)];
            if (b == 0 || b == 254) continue;
            cell(x - grid.left, y - grid.top, Point{x, y}, static_cast<int>(b));
        }
    }
}

// Needs a current network that holds every id in siteIds, and at least one station at each of
// these sites, as the pointers are used unchecked. Ids must not be 0, which marks a cell without a
// serving site.
inline RegionGrids Evaluate(const RegionData& data) {
    const TNetwork& net = *gCurrentNetwork;
    const NetworkData& nd = net.GetData();
    const Rect grid = RegionGridRect(data);
    const double gs = FindAntenna(gSubscriber.antenna.model).gain, rs = gSubscriber.rxFeeder.hardwareLoss;
    const double thr = gSubscriber.transceiver.threshold, va = gSubscriber.voiceActivity;
    const int pol = gSubscriber.antenna.polarization;
    const int w = grid.Width(), h = grid.Height();
    RegionGrids g;
    g.level.Assign(w, h, -32768);
    g.best.Assign(w, h, 0);
    // Maximum level and best site.
    for (int32_t id : data.siteIds) {
        const TSite& site = *net.FindSite(id);
        PatternArray composite;
        site.GetCompositePattern(composite, pol);
        // The composite pattern covers the whole site, so its loss is taken relative to the
        // azimuth of the first station, not of sector k.
        const int az0 = site.GetStation(0)->GetData().antenna.azimuth;
        for (int k = 0; k < site.GetStationCount(); ++k)
            EachCell(net, site, grid, [&](int column, int row, Point c, int b) {
                // Only the sector that the site assigns to the cell may set its level, so a site
                // offers at most one value per cell.
                if (site.GetSectorAt(c) != k) return;
                const double a = HorizontalPatternLoss(site.GetData().mapPosition, c, az0, composite);
                const int16_t l = RegionGridValue(GetStationPower(site, k) + site.GetStationAntennaGain(k) + gs - b -
                                                  a - GetStationTxHardwareLoss(site, k) - rs);
                // The strict comparison leaves a tie with the site that comes first in siteIds.
                if (l > g.level.At(column, row)) {
                    g.level.At(column, row) = l;
                    g.best.At(column, row) = static_cast<int16_t>(id);
                }
            });
    }
    // C/(N+I): the first pass, then every co-channel sector but the serving one.
    const bool cdma = nd.kind == kCDMA;
    const double d = nd.bitRate * 0.000001 / nd.bandwidth;
    Grid<double> sum(w, h, 0);
    g.cni.Assign(w, h, -32768);
    for (int y = grid.top; y < grid.bottom; ++y)
        for (int x = grid.left; x < grid.right; ++x) {
            const int column = x - grid.left, row = y - grid.top;
            const int16_t best = g.best.At(column, row);
            if (best == 0) continue;
            const double c = g.level.At(column, row);
            double own = 0;
            if (cdma) {
                const TSite& serving = *net.FindSite(best);
                // A nonzero best was stored only where GetSectorAt matched a station index, so j
                // is a valid station here.
                const int j = serving.GetSectorAt({x, y});
                own = (serving.GetStation(j)->GetData().transceiver.channelsPerBandwidth - 1) * (d * d * va);
            }
            // Terms are added as linear powers, not decibels. In the second one c cancels out:
            // with thr = -100 and nd.cni = 9 it is 10^(-109/10) at any level.
            sum.At(column, row) = std::pow(10.0, c / 10) * own + std::pow(10.0, (c - (nd.cni + c - thr)) / 10) +
                                  std::pow(10.0, nd.externalInterference / 10);
        }
    for (int32_t id : data.siteIds) {
        const TSite& site = *net.FindSite(id);
        for (int k = 0; k < site.GetStationCount(); ++k) {
            const StationData& st = site.GetStation(k)->GetData();
            double p = GetStationPower(site, k);
            if (cdma)
                p = p + 10 * std::log10(st.transceiver.channelsPerBandwidth * 1.0) -
                    10 * std::log10(nd.bandwidth * 1000000 / nd.bitRate) - 10 * std::log10(va);
            PatternArray pattern;
            site.GetStation(k)->GetHorizontalPattern(pattern, pol);
            EachCell(net, site, grid, [&](int column, int row, Point c, int b) {
                const int16_t best = g.best.At(column, row);
                if (best == 0) return;
                const TSite& serving = *net.FindSite(best);
                const int j = serving.GetSectorAt(c);
                // Leaves out just the serving sector; other sectors of the same site still
                // interfere when they share its channel.
                if (j == k && best == id) return;
                if (serving.GetStation(j)->GetData().transceiver.channel != st.transceiver.channel) return;
                const double a = HorizontalPatternLoss(site.GetData().mapPosition, c, st.antenna.azimuth, pattern);
                const int16_t q = RegionGridValue(p + site.GetStationAntennaGain(k) + gs - b - a - rs -
                                                  GetStationTxHardwareLoss(site, k));
                // Dividing by 10.0 matters because q is an integer: -95 / 10 would give -9 instead
                // of -9.5.
                sum.At(column, row) += std::pow(10.0, q / 10.0);
            });
        }
    }
    // The sum is positive wherever a best site exists, since the first pass put the threshold term
    // there, so the logarithm is defined. Other cells keep -32768.
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            if (g.best.At(column, row) != 0)
                g.cni.At(column, row) = RegionGridValue(g.level.At(column, row) - 10 * std::log10(sum.At(column, row)));
    // Handoff.
    Grid<uint16_t> code(w, h, 0);
    // The code keeps only the low 8 bits of an id, so 257 would look like 1; this grid holds the
    // whole id of the site last counted in each cell.
    Grid<int32_t> last(w, h, 0);
    for (int32_t id : data.siteIds) {
        const TSite& site = *net.FindSite(id);
        for (int k = 0; k < site.GetStationCount(); ++k) {
            PatternArray pattern;
            site.GetStation(k)->GetHorizontalPattern(pattern, pol);
            const int az = site.GetStation(k)->GetData().antenna.azimuth;
            // No GetSectorAt test here: several sectors of one site may reach the same cell, which
            // is what bit 4 records.
            EachCell(net, site, grid, [&](int column, int row, Point c, int b) {
                const double a = HorizontalPatternLoss(site.GetData().mapPosition, c, az, pattern);
                const int16_t l = RegionGridValue(GetStationPower(site, k) + site.GetStationAntennaGain(k) + gs - b -
                                                  a - GetStationTxHardwareLoss(site, k) - rs);
                if (!(l > thr)) return;
                uint16_t& here = code.At(column, row);
                if (last.At(column, row) == id) {
                    here = static_cast<uint16_t>(here | 4);
                } else {
                    // The high byte is the latest site, bits 0-1 count sites up to 3, and bit 4 is
                    // carried over. Site 5 gives 5 * 256 + 1 = 1281, its second sector makes that
                    // 1285, and site 7 then gives 7 * 256 + 4 + 2 = 1798.
                    here = static_cast<uint16_t>(id * 256 + (here & 4) + std::min((here & 3) + 1, 3));
                    last.At(column, row) = id;
                }
            });
        }
    }
    g.handoff.Assign(w, h, 0);
    std::copy(code.Values().begin(), code.Values().end(), g.handoff.Data());
    return g;
}

}  // namespace regionref
