#pragma once
// The fixture of the link-analysis tests: a relay network with a 7 GHz channel plan (lower edge
// 7.1 GHz, channels of 28 MHz, duplex offset 154 MHz) in a project with its own equipment
// directory and scripted message boxes, and, where paths are built, a flat map area of
// 300 x 300 points of about 50 m at 100 m above the sea.
#include <memory>
#include <string>

#include "equipment/transceiver.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "tests/support/proptest.h"

class LinkProject : public TestProject {
public:
    LinkProject() : TestProject(kRelay) {
        CreateTrxDatabase();
        NetworkData& d = Network().GetData();
        d.lowerFreq = 7.1;
        d.upperFreq = 7.38;
        d.bandwidth = 0.028;
        d.duplex = 0.154;
        d.channelCount = 10;
        d.cni = 20;
    }

    TSite* Site(int id, const std::string& name, Point at) {
        SiteData s;
        s.id = id;
        s.name = name;
        s.mapPosition = at;
        return Network().AddSite(s);
    }
    TStation* Station(TSite* site, int id, const std::string& name, int channel) {
        StationData st;
        st.id = id;
        st.name = name;
        st.transceiver.channel = channel;
        return site->AddStation(st);
    }
    TLine* Link(TStation* a, TStation* b) { return Network().AddLine(a->GetId(), b->GetId(), LineData()); }
};

// A flat area: 300 x 300 points at 100 m, land type 0.
class FlatArea {
public:
    FlatArea() : area({300, 300, 2.8, 1.6}, [](int, int) { return TestCell(100); }) {}
    TestArea area;
};
