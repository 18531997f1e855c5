#pragma once
// Shared by the site sheet and picker tests: sites with named stations in a network.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "model/network.h"
#include "tests/support/equiputil.h"

struct StationSpec {
    int32_t id;
    std::string name;
};

// A site of the network with the given stations (the station defaults otherwise).
inline TSite* AddTestSite(TNetwork& network, int32_t id, const std::string& name,
                          const std::vector<StationSpec>& stations, Point mapPosition = {100, 100}) {
    SiteData d;
    d.id = id;
    d.name = name;
    d.label.text = name;
    d.mapPosition = mapPosition;
    TSite* site = network.AddSite(d);
    for (const StationSpec& s : stations) {
        StationData st;
        st.id = s.id;
        st.name = s.name;
        site->AddStation(st);
    }
    return site;
}

// The station of a site by name (null when it has none).
inline TStation* StationNamed(const TSite* site, const std::string& name) {
    for (const auto& s : site->Stations())
        if (s->GetName() == name) return s.get();
    return nullptr;
}

// The picker's network: S1 {a1, a2, a3}, S2 {b1, b2}, S3 {c1}, with the links L1 = a1->b1,
// L2 = b2->a2 (made from the far end) and L3 = a3->c1.
struct PickerNetwork {
    explicit PickerNetwork(TNetwork& net) : net(net) {
        s1 = AddTestSite(net, 1, "S1", {{1, "a1"}, {2, "a2"}, {3, "a3"}});
        s2 = AddTestSite(net, 2, "S2", {{4, "b1"}, {5, "b2"}});
        s3 = AddTestSite(net, 3, "S3", {{6, "c1"}});
        l1 = net.AddLine(1, 4, LineData());
        l2 = net.AddLine(5, 2, LineData());
        l3 = net.AddLine(3, 6, LineData());
    }
    TNetwork& net;
    TSite *s1, *s2, *s3;
    TLine *l1, *l2, *l3;
};

// The equipment of the sheet tests: antennas Default and "Yagi"; transceivers Default, T1
// (0.90-0.95 GHz, at most 30 dBm, at least -105 dBm) and T2 (1.10-1.20 GHz); waveguides Default
// and W1 (4.5 dB per 100 m).
struct SheetEquipment {
    SheetEquipment() {
        CreateAntennaDatabase();
        Antenna_Data yagi;
        yagi.name = "Yagi";
        yagi.gain = 12;
        AddAntenna(yagi);
        std::vector<std::string> trx(3);
        WriteTrxRecord(TransceiverEntry(), trx[0]);
        WriteTrxRecord({"T1", 0.90, 0.95, 30, -105, 0}, trx[1]);
        WriteTrxRecord({"T2", 1.10, 1.20, 30, -105, 0}, trx[2]);
        dir.Write(kTransceiverDatabase, DatabaseBytes(kTransceiverDatabase, trx));
        std::vector<std::string> wg(2);
        WriteWaveguideRecord(WaveguideEntry(), wg[0]);
        WriteWaveguideRecord({"W1", 0.0, 4.5}, wg[1]);
        dir.Write(kWaveguideDatabase, DatabaseBytes(kWaveguideDatabase, wg));
    }
    EquipmentDir dir;
};
