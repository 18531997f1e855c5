// The map-object base, the data records and the generic list helpers.
#include "model/records.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/stuff.h"
#include "platform/recordcanvas.h"
#include "services/objlist.h"

namespace {
// Overrides nothing, so the answers in the next test are those of the base class itself.
class Bare : public TStuff {};
}  // namespace

TEST(MapObjects, BaseBehaviour) {
    Bare b;
    EXPECT_EQ(b.GetTypeCode(), 0);
    EXPECT_EQ(b.GetIdText(), "0");
    EXPECT_EQ(b.GetName(), "NoName");
    EXPECT_EQ(b.GetLabel(), "NoName");
    EXPECT_FALSE(b.HitTest({0, 0}));
    EXPECT_EQ(b.Data(), nullptr);
    // Odd start values show that GetGeometry leaves its three arguments alone when the object has
    // no geometry; with zeros, a write of zeros would pass unnoticed.
    int32_t id = 77;
    Point p{-5, -6};
    Size s{-7, -8};
    b.GetGeometry(id, p, s);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(p, (Point{-5, -6}));
    EXPECT_EQ(s, (Size{-7, -8}));
    RecordingCanvas c;
    for (int pass = 1; pass <= 3; ++pass) b.Paint(c, 1, pass);
    EXPECT_TRUE(c.ops.empty());
    // Checked when compiling: making the base class copyable stops the build here.
    static_assert(!std::is_copy_constructible_v<TStuff> && !std::is_copy_assignable_v<TStuff>);
}

TEST(MapObjects, TypeCodes) {
    SiteData sd;
    TSite site(sd, kRelay);
    // The site keeps its stations behind pointers, so a stays valid when b is added.
    TStation* a = site.AddStation(StationData());
    TStation* b = site.AddStation(StationData());
    // Braces, because ObstacleData() in parentheses would make this the declaration of a function.
    TObstacle obstacle{ObstacleData()};
    TCoverage coverage(1, 3);
    {
        // The link refers to two stations that the site owns, so the block ends its life before
        // theirs.
        TLine line(a, b, LineData());
        const std::vector<const TStuff*> objects = {a, &site, &line, &obstacle, &coverage};
        const std::vector<int> codes = {0, 1, 2, 3, 7};
        for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->GetTypeCode(), codes[i]);
        for (const TStuff* o : objects) EXPECT_NE(o->GetTypeCode(), 4);
        // Links and coverage entries have no data record; the others point at their own.
        EXPECT_EQ(line.Data(), nullptr);
        EXPECT_EQ(coverage.Data(), nullptr);
        EXPECT_EQ(coverage.GetName(), "NoName");
        EXPECT_EQ(coverage.GetLabel(), "NoName");
        // The addresses must be equal: Data() gives the object's own record and not a copy, so a
        // change made through GetData() is seen there at once.
        EXPECT_EQ(a->Data(), static_cast<const StuffData*>(&a->GetData()));
        EXPECT_EQ(site.Data(), static_cast<const StuffData*>(&site.GetData()));
        EXPECT_EQ(obstacle.Data(), static_cast<const StuffData*>(&obstacle.GetData()));
    }
}

TEST(MapObjects, ListHelpers) {
    std::vector<std::unique_ptr<TObstacle>> list;
    EXPECT_EQ(MaxObjectId(list), 0);  // the first object gets id 1
    // The names hold the position in the list, from o0 to o3, so the two objects of id 7 can be
    // told apart: the lookup gives o1, the other is o3.
    for (int id : {3, 7, 5, 7}) {
        ObstacleData d;
        d.id = id;
        d.name = "o" + std::to_string(list.size());
        list.push_back(std::make_unique<TObstacle>(d));
    }
    EXPECT_EQ(MaxObjectId(list), 7);
    EXPECT_FALSE(IsIdFree(list, 7));
    EXPECT_TRUE(IsIdFree(list, 4));
    EXPECT_EQ(FindObjectByData(list, 7)->GetName(), "o1");  // the first of a repeated id
    EXPECT_EQ(FindObjectByData(list, 4), nullptr);
    EXPECT_EQ(ObjectAt(list, -1), nullptr);
    EXPECT_EQ(ObjectAt(list, 4), nullptr);
    EXPECT_EQ(ObjectAt(list, 3)->GetName(), "o3");
}

TEST(Records, Defaults) {
    // A const object without an initialiser compiles only if its type provides the defaults, so a
    // plain field added without one stops the build here, unless the class has a default
    // constructor of its own.
    const StationData s;
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.mapPosition, (Point{0, 0}));
    EXPECT_EQ(s.antenna.model, "Default");
    EXPECT_EQ(s.antenna.height, 30.0);
    EXPECT_EQ(s.antenna.downtilt, 0);
    EXPECT_EQ(s.antenna.azimuth, 0);
    EXPECT_EQ(s.antenna.polarization, 0);
    EXPECT_EQ(s.antenna.frequencyDiversity, 0.0);
    EXPECT_EQ(s.antenna.spaceDiversity, 0.0);
    EXPECT_EQ(s.transceiver.model, "Default");
    EXPECT_EQ(s.transceiver.power, 28.0);
    EXPECT_EQ(s.transceiver.channelsPerBandwidth, 1);
    EXPECT_EQ(s.transceiver.threshold, -100.0);
    EXPECT_EQ(s.transceiver.realThreshold, -100.0);
    EXPECT_EQ(s.transceiver.channel, 1);
    // 0 although the channel is 1: the record does not work out the one from the other.
    EXPECT_EQ(s.transceiver.receiveChannel, 0);
    for (const HardwareLossData* f : {&s.txFeeder, &s.rxFeeder}) {
        EXPECT_EQ(f->model, "Default");
        EXPECT_EQ(f->length, 0);
        EXPECT_EQ(f->otherLoss, 0.0);
        EXPECT_EQ(f->hardwareLoss, 0.0);
    }
    EXPECT_EQ(s.voiceActivity, 1.0);

    const SiteData site;
    EXPECT_EQ(site.id, 0);
    EXPECT_EQ(site.icon, IconData());
    EXPECT_EQ(site.label, TLabelAttributes());
    EXPECT_EQ(site.label.text, "");

    const ObstacleData o;
    EXPECT_EQ(o.length, 100);
    EXPECT_EQ(o.width, 100);
    EXPECT_EQ(o.height, 50);
    EXPECT_EQ(o.conductivity, 0.03);
    EXPECT_EQ(o.permittivity, 81.0);
    EXPECT_EQ(o.icon, IconData());

    const LineData l;
    EXPECT_EQ(l.color, 0u);
    EXPECT_EQ(l.style, 0);
    EXPECT_EQ(l.width, 1);

    const RegionData r;
    EXPECT_EQ(r.name, "new");
    EXPECT_EQ(r.type, -1);
    EXPECT_EQ(r.shown, 0);
    EXPECT_TRUE(r.siteIds.empty());
    EXPECT_EQ(r.rect, Rect());
    // The constructor with a rectangle also marks the region as shown, which the default one does
    // not.
    const RegionData r2(Rect{1, 2, 30, 40}, 0);
    EXPECT_EQ(r2.name, "new");
    EXPECT_EQ(r2.rect, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(r2.type, 0);
    EXPECT_EQ(r2.shown, 1);
}

TEST(Records, CopiesAreIndependent) {
    SiteData a;
    a.name = "Hill";
    a.label.text = "Hill label";
    SiteData b = a;
    // The label is a nested record with a string of its own; writing to the copy must not reach
    // the original.
    b.label.text = "other";
    b.name = "Dale";
    EXPECT_EQ(a.label.text, "Hill label");
    EXPECT_EQ(a.name, "Hill");
    StationData s;
    StationData t = s;
    t.antenna.model = "Panel";
    EXPECT_EQ(s.antenna.model, "Default");
    // A station holds its own copy of the record it was made from.
    TSite site(SiteData(), kCellular);
    TStation* st = site.AddStation(s);
    // Changed after the station was made: had the station kept a reference to s, its name would
    // change too.
    s.name = "changed";
    EXPECT_EQ(st->GetData().name, "");
}

// In the cases here the two match when both are 0 or neither is, so 2 goes with 1 and -1 with 2,
// but 2 does not go with 0.
TEST(Records, PolarizationCompare) {
    const struct {
        int station, requested;
        bool copolar;
    } cases[] = {{0, 0, true}, {1, 1, true}, {2, 1, true}, {0, 1, false}, {2, 0, false}, {-1, 2, true}, {0, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsCoPolar(c.station, c.requested), c.copolar) << c.station << "/" << c.requested;
}
