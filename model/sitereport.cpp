// The information report of a site: its position and height, then every station with its
// antenna, transceiver, channel and feeders.
#include <cstdlib>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/report.h"
#include "services/texts.h"

// Fills the report from top to bottom without changing the site. A line that cannot be added
// throws, and the unique_ptr then frees the half-filled report, so a caller gets either a complete
// report or none.
std::unique_ptr<ZelReport> BuildSiteReport(const TSite& site) {
    auto report = std::make_unique<ZelReport>(tr("Site/station parameters"), 40);
    ReportLineWriter out(*report, "sites");
    const SiteData& d = site.GetData();
    const int kind = site.GetNetworkKind();
    // This flag settles the layout: relay sites list named stations with numbered channels, the
    // other kinds list cells.
    const bool relay = kind == kRelay;
    // Relay channels in the plan of the site's own network, whatever network is current.
    const TNetwork* plan = site.GetNetwork() ? site.GetNetwork() : gCurrentNetwork;

    out.Line(StrPrintf("%s: %s (#%s)", tr("Site"), d.name.c_str(), site.GetIdText().c_str()), 700);
    const GeoPoint geo = MapPointToGeo(d.mapPosition);
    out.Line(StrPrintf("%-12s", FormatLongitude(geo).c_str()));
    out.Line(StrPrintf("%-12s", FormatLatitude(geo).c_str()));
    const unsigned height = GetTerrainHeight(d.mapPosition);
    // A land type outside the table counts as no extra height, and the range check also keeps the
    // index within gLandTypes.
    const int landType = GetLandTypeAt(d.mapPosition);
    const int extra =
        landType >= 0 && landType < kMaxLandTypes ? gLandTypes[static_cast<size_t>(landType)].extraHeight : 0;
    // The extra height is shown beside the terrain height, not added to it: 250 with an extra of
    // 15 prints as " 250(+15)", and with an extra of 0 the brackets are left out.
    if (extra != 0)
        out.Line(StrPrintf("%s: %4u(%+d) %s", tr("Height"), height, extra, tr("[m]")));
    else
        out.Line(StrPrintf("%s: %4u %s", tr("Height"), height, tr("[m]")));
    out.Line(StrPrintf("%s: %d", relay ? tr("Number of stations") : tr("Number of cells"), site.GetStationCount()));

    // GetStation returns null only for an index outside the list, so the dereference holds as long
    // as i stays below the station count.
    for (int i = 0; i < site.GetStationCount(); ++i) {
        const TStation& station = *site.GetStation(i);
        const StationData& s = station.GetData();
        out.Line("");
        // Relay stations appear under their stored name and id; cells are numbered by their place
        // in the list, from 1.
        if (relay)
            out.Line(StrPrintf("%s %s (#%s)", tr("Station"), s.name.c_str(), station.GetIdText().c_str()), 700);
        else
            out.Line(StrPrintf("%s %d", tr("Cell"), i + 1), 700);
        out.Line(StrPrintf("%s: %s", tr("Antenna"), s.antenna.model.c_str()));
        // The gain is looked up by antenna model through the station; the other antenna lines
        // print values of the station record.
        out.Line(StrPrintf("  %s: %6.2f %s", PadLabel(tr("Gain"), 11).c_str(), station.GetAntennaGain(), tr("[dBi]")));
        out.Line(StrPrintf("  %s: %6.2f %s", PadLabel(tr("Height"), 11).c_str(), s.antenna.height, tr("[m]")));
        out.Line(StrPrintf("  %s: %6d %s", PadLabel(tr("Azimuth"), 11).c_str(), s.antenna.azimuth, tr("[degr.]")));
        out.Line(StrPrintf("  %s: %6d %s", PadLabel(tr("Downtilt"), 11).c_str(), s.antenna.downtilt, tr("[degr.]")));
        out.Line(StrPrintf("  %s: %s", PadLabel(tr("Polarization"), 11).c_str(),
                           s.antenna.polarization != 0 ? tr("Horizontal") : tr("Vertical")));
        out.Line(StrPrintf("%s: %s", tr("Transceiver"), s.transceiver.model.c_str()));
        out.Line(StrPrintf("  %s: %7.2f %s", PadLabel(tr("Power"), 19).c_str(), s.transceiver.power, tr("[dBm]")));
        out.Line(
            StrPrintf("  %s: %7.2f %s", PadLabel(tr("Threshold"), 19).c_str(), s.transceiver.threshold, tr("[dBm]")));
        if (kind == kCellular || kind == kCDMA)
            // The label stands in a column of 19 characters: the report's context has a translation
            // that fits it.
            out.Line(StrPrintf("  %s: %7.2f %s", PadLabel(trc("site report", "Real Threshold"), 19).c_str(),
                               s.transceiver.realThreshold, tr("[dBm]")));
        const int32_t ch = s.transceiver.channel;
        if (relay) {
            // The sign of the channel number picks the half of the plan: 3 prints as "F 3" and -3
            // as "R 3". The number is widened before llabs because the absolute value of the
            // smallest int32_t does not fit in 32 bits.
            std::string line = StrPrintf("  %s: %c%2lld", PadLabel(tr("Channel"), 13).c_str(), ch >= 0 ? 'F' : 'R',
                                         std::llabs(static_cast<long long>(ch)));
            // Without any network the channel stands alone. The frequency is asked for with the
            // signed number, as the two halves differ, and times 1000 turns GHz into MHz.
            if (plan) line += StrPrintf(" (%0.3f %s)", plan->GetChannelFrequency(ch) * 1000.0, tr("MHz"));
            out.Line(line);
        } else if (kind == kCDMA) {
            out.Line(StrPrintf("  %s: %d", PadLabel(tr("Channels per bandwidth"), 13).c_str(),
                               s.transceiver.channelsPerBandwidth));
        } else {
            // Outside relay networks the same channel field holds the frequency group.
            out.Line(StrPrintf("  %s: %d", PadLabel(tr("Frequency group"), 13).c_str(), ch));
        }
        out.Line(StrPrintf("%s:%5.2f %s", PadLabel(tr("Tx Hardware Loss"), 33).c_str(), s.txFeeder.hardwareLoss,
                           tr("[dB]")));
        out.Line(StrPrintf("%s:%5.2f %s", PadLabel(tr("Rx Hardware Loss"), 33).c_str(), s.rxFeeder.hardwareLoss,
                           tr("[dB]")));
        // The diversity lines appear only for relay stations with a value other than 0.
        if (relay && s.antenna.spaceDiversity != 0)
            out.Line(StrPrintf("%s:%6.3f %s", tr("Space diversity"), s.antenna.spaceDiversity, tr("[m]")));
        if (relay && s.antenna.frequencyDiversity != 0)
            out.Line(StrPrintf("%s%6.3f %s", tr("Frequency diversity"), s.antenna.frequencyDiversity, tr("[MHz]")));
    }
    return report;
}
