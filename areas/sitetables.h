#pragma once
// What the region analyses take from a site's stations, and the tables by bearing and loss that
// a site fills while it is swept: the levels of its sectors (or what follows from them) for every
// whole-degree bearing and every stored loss, filled for a bearing when a cell first needs it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "equipment/pattern.h"

class TSite;

// The patterns a site's tables need: the site's composite pattern (the serving sector by
// bearing), or each sector's own horizontal pattern.
enum class SitePatterns { Composite, EachSector };

// A site of a region as its tables see it, looked up on the calling thread before the sweep.
struct SiteSectors {
    struct Sector {
        // Looked up once per station, not per bearing.
        double power = 0;
        double gain = 0;
        double txLoss = 0;
        int32_t azimuth = 0;
        int32_t channel = 0;  // the transceiver's channel: its frequency group
        int32_t channelsPerBandwidth = 0;
        PatternArray pattern{};  // SitePatterns::EachSector: toward the subscriber's polarization
    };
    int32_t id = 0;
    std::vector<Sector> sectors;  // one per station
    PatternArray composite{};     // SitePatterns::Composite: toward the subscriber's polarization

    int StationCount() const { return static_cast<int>(sectors.size()); }
    // The first station's azimuth, from which the sectors serve by bearing (SectorAtBearing).
    int FirstAzimuth() const { return sectors.empty() ? 0 : sectors.front().azimuth; }
};
// The composite pattern is read before the stations' terms, each sector's pattern after them.
SiteSectors LookUpSiteSectors(const TSite& site, int32_t polarization, SitePatterns patterns);

// The index in a site's table of a bearing (-180..180) and a loss (0..255).
inline size_t TableIndex(int bearing, int loss) {
    return static_cast<size_t>(bearing + 180) * 256 + static_cast<size_t>(loss);
}

// The levels of every loss 0..255 at one bearing, a + b + c - loss - d - e - f summed in that
// order (the level of the header), into out[0..255].
void FillLevels(int16_t* out, double a, double b, double c, double d, double e, double f);

// Which bearings' rows of a site's tables are filled. The rows are filled when a cell first needs
// them, by whichever worker meets the bearing first, once: a worker that meets a bearing another
// is filling waits for that row alone (a few microseconds) and then only reads it; workers that
// need other bearings go on, so no worker waits on a lock shared by all bearings.
class BearingsFilled {
public:
    void Clear() {
        for (auto& state : state_) state.store(kEmpty, std::memory_order_relaxed);
    }
    // Calls fill(bearing) unless the bearing's rows are filled already; afterwards they are.
    template <class Fill>
    void Ensure(int bearing, Fill&& fill) {
        std::atomic<uint8_t>& state = state_[static_cast<size_t>(bearing + 180)];
        if (state.load(std::memory_order_acquire) == kFilled) return;
        uint8_t expected = kEmpty;
        if (state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            try {
                fill(bearing);
            } catch (...) {
                state.store(kEmpty, std::memory_order_release);
                state.notify_all();
                throw;
            }
            state.store(kFilled, std::memory_order_release);
            state.notify_all();
            return;
        }
        for (uint8_t now = expected; now != kFilled; now = state.load(std::memory_order_acquire)) {
            if (now == kEmpty) return Ensure(bearing, fill);  // its filler failed
            state.wait(now, std::memory_order_acquire);
        }
    }

private:
    static constexpr uint8_t kEmpty = 0, kFilling = 1, kFilled = 2;
    std::array<std::atomic<uint8_t>, 361> state_{};
};

// One of a sweep's slots (SiteSweep::Slots()): the tables of the site that holds it, T by bearing
// and loss, and which of their bearings are filled. The tables are kept from site to site.
template <class T>
struct SiteSlot {
    std::vector<std::unique_ptr<T[]>> tables;
    BearingsFilled filled;
    const SiteSectors* site = nullptr;

    // Hands the slot to a site whose tables number `count`.
    void Take(const SiteSectors& taker, size_t count) {
        site = &taker;
        // A table by bearing (-180..180) and loss (0..255), left unset: only the rows of the
        // bearings its cells meet are filled (BearingsFilled) and read, so the rest of its pages
        // are never touched, and a run with a table per sector of several sites at once pays for
        // the rows it uses.
        while (tables.size() < count) tables.push_back(std::unique_ptr<T[]>(new T[361 * 256]));
        filled.Clear();
    }
};

// 10^(level/10) for every 16-bit level, as the interference sum takes it, indexed by level + 32768.
const std::vector<double>& PowerOfTen();
