#include "areas/sitetables.h"

#include <cmath>

#include "areas/regionfiles.h"
#include "model/sites.h"
#include "propagation/path.h"

SiteSectors LookUpSiteSectors(const TSite& site, int32_t polarization, SitePatterns patterns) {
    SiteSectors s;
    s.id = site.GetId();
    if (patterns == SitePatterns::Composite) site.GetCompositePattern(s.composite, polarization);
    const int count = site.GetStationCount();
    s.sectors.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        SiteSectors::Sector& sector = s.sectors[static_cast<size_t>(k)];
        sector.power = GetStationPower(site, k);
        sector.gain = site.GetStationAntennaGain(k);
        sector.txLoss = GetStationTxHardwareLoss(site, k);
    }
    for (int k = 0; k < count; ++k) {
        const TStation& station = *site.GetStation(k);
        SiteSectors::Sector& sector = s.sectors[static_cast<size_t>(k)];
        sector.azimuth = station.GetData().antenna.azimuth;
        sector.channel = station.GetData().transceiver.channel;
        sector.channelsPerBandwidth = station.GetData().transceiver.channelsPerBandwidth;
        if (patterns == SitePatterns::EachSector) station.GetHorizontalPattern(sector.pattern, polarization);
    }
    return s;
}

// A plain loop the compiler can widen: the tables of a sector are a fixed cost of every site,
// whatever the region's size.
void FillLevels(int16_t* out, double a, double b, double c, double d, double e, double f) {
    const double abc = a + b + c;
    if (std::isnan(abc - d - e - f)) {  // then every sum is one (RegionGridValue's no value)
        std::fill(out, out + 256, kNoGridValue);
        return;
    }
    // RegionGridValue without its branches: held within -32767..32767 first, then truncated by
    // the conversion (the same whole number either way).
    for (int loss = 0; loss < 256; ++loss)
        out[loss] = static_cast<int16_t>(static_cast<int32_t>(std::clamp(abc - loss - d - e - f, -32767.0, 32767.0)));
}

const std::vector<double>& PowerOfTen() {
    static const std::vector<double> table = [] {
        std::vector<double> t(65536);
        for (int level = -32768; level <= 32767; ++level)
            t[static_cast<size_t>(level + 32768)] = std::pow(10.0, level / 10.0);
        return t;
    }();
    return table;
}
