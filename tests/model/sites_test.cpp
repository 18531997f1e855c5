/*
 * Checks sites and their stations below the level of the dialogs: which sector serves a bearing,
 * antenna patterns and gain looked up by model name, links between stations, painting in passes,
 * hit testing and project defaults. Small builders make station and site records. Two guard
 * classes prepare shared state, one an equipment directory with two antennas, the other a fixed
 * map view that it puts back. Most sites stand alone without a network; the removal test needs
 * one, because there a station's link must also leave the network's list.
 */
#include "model/sites.h"

#include <gtest/gtest.h>

#include "equipment/antenna.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/network.h"
#include "platform/recordcanvas.h"
#include "tests/support/equiputil.h"

namespace {
// A triangular horizontal pattern: 0 behind, 1 at the main lobe.
Antenna_Data Triangle() {
    // Between the three points the gain runs in a straight line, so 45 degrees off the lobe gives
    // 0.75, 90 degrees 0.5 and 135 degrees 0.25. The pattern test relies on these numbers.
    Antenna_Data a;
    a.name = "Tri";
    a.gain = 7.5f;
    a.horizontalCo = {{-180, 0.0f}, {0, 1.0f}, {180, 0.0f}};
    return a;
}

// An equipment directory holding the Default antenna and "Tri".
class AntennaDir {
public:
    // The member dir is constructed before this body runs, so the directory is in place when the
    // database is created. Adding an antenna needs that database, hence the order.
    AntennaDir() {
        EXPECT_TRUE(CreateAntennaDatabase());
        EXPECT_TRUE(AddAntenna(Triangle()).changed);
    }
    EquipmentDir dir;
};

StationData Station(int id, const char* name, double height = 30.0, int azimuth = 0) {
    StationData s;
    s.id = id;
    s.name = name;
    s.antenna.height = height;
    s.antenna.azimuth = azimuth;
    return s;
}

SiteData Site(int id, const char* name, Point at = {}) {
    SiteData d;
    d.id = id;
    d.name = name;
    d.mapPosition = at;
    return d;
}

// A fixed view: origin (0, 0), zoom 0, restored afterwards.
class ViewAtOrigin {
public:
    // The old view and zoom are saved by the initializers before the body overwrites them. With
    // the origin at (0, 0) and zoom 0, a site at map point (100, 100) is painted at pixel (100,
    // 100).
    ViewAtOrigin() : view_(gAreaView->view), zoom_(gAreaView->zoom) {
        gAreaView->view = {0, 0, 800, 600};
        gAreaView->zoom = 0;
    }
    ~ViewAtOrigin() {
        gAreaView->view = view_;
        gAreaView->zoom = zoom_;
    }

private:
    Rect view_;
    int zoom_;
};
}  // namespace

TEST(Sites, SectorServingABearing) {
    const struct {
        int bearing, count, azimuth, sector;
    } cases[] = {
        {59, 3, 0, 0},
        {60, 3, 0, 1},
        {300, 3, 0, 0},
        {180, 3, 0, 2},
        {0, 3, 0, 0},
        {100, 3, 0, 1},
        {200, 3, 0, 2},
        {299, 3, 0, 2},
        {0, 4, 45, 0},
        {90, 4, 45, 1},
        {359, 4, 45, 3},
        {10, 2, 350, 0},
        {80, 2, 350, 1},
        {260, 2, 350, 0},
        {200, 7, 0, 4},
        {123, 1, 77, 0},
        {-100, 3, 0, 2},   // a bearing west of
                           // north as MapBearing
                           // gives it
        {10, 3, 1000, 1},  // azimuth from a file: taken modulo 360
        {10, 3, -1000, 2},
        {5, 400, 0, 5},  // more stations than degrees: sectors of 1 degree
        {5, 0, 0, -1},   // no station: no serving sector
    };
    // Sector 0 is centred on the azimuth and the others follow clockwise, each owning its lower
    // edge but not its upper. With 3 stations at azimuth 0, sector 0 runs from 300 to 59, so 60
    // already belongs to sector 1. Azimuth 1000 counts as 280: sector 0 then ends at 339 and
    // bearing 10 falls in sector 1.
    for (const auto& c : cases) {
        const int s = SectorAtBearing(c.bearing, c.count, c.azimuth);
        EXPECT_EQ(s, c.sector) << c.bearing << " " << c.count << " " << c.azimuth;
    }
    // Every azimuth and bearing gives a station index within the site.
    for (int n = 1; n <= 13; ++n)
        for (int az = -1080; az <= 1080; az += 37)
            for (int b = -180; b < 360; b += 7) {
                // An assertion ends the test at the first bad index instead of reporting up to
                // some 60,000 combinations.
                const int s = SectorAtBearing(b, n, az);
                ASSERT_TRUE(s >= 0 && s < n) << b << " " << n << " " << az;
            }
    TSite empty(Site(1, "E"), kCellular);
    EXPECT_EQ(empty.GetSectorAt({10, 10}), -1);
}

TEST(Sites, MeanAntennaHeight) {
    const struct {
        std::vector<double> heights;
        double mean;
    } cases[] = {{{30.7, 30.7}, 30.0}, {{10.9, 20.0}, 15.0}, {{10.5, 10.5, 10.5}, 10.0}, {{}, 0.0}, {{45.0}, 45.0}};
    // The mean drops its fraction, so two antennas at 30.7 m give 30.0. A site without stations
    // gives 0 rather than a division by zero.
    for (const auto& c : cases) {
        TSite site(Site(1, "S"), kCellular);
        for (double h : c.heights) site.AddStation(Station(1, "c", h));
        EXPECT_EQ(site.GetMeanAntennaHeight(), c.mean);
    }
}

TEST(Sites, PatternsAndGainFromTheDatabase) {
    AntennaDir equipment;
    TSite site(Site(1, "Hill"), kCellular);
    StationData s = Station(1, "A");
    s.antenna.model = "Tri";
    site.AddStation(s);
    site.AddStation(s);
    EXPECT_FLOAT_EQ(site.GetStationAntennaGain(0), 7.5f);
    // A position past the last station yields gain 0 instead of an access out of range.
    EXPECT_EQ(site.GetStationAntennaGain(5), 0.0);

    PatternArray out;
    site.GetCompositePattern(out, 0);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Index 180 is straight ahead of station 0, and station 1 is turned half a circle although
    // both records hold azimuth 0. At index 45 station 0 gives 0.25 and station 1 gives 0.75; the
    // result is the larger, not the sum.
    EXPECT_FLOAT_EQ(out[45], 0.75f);
    EXPECT_FLOAT_EQ(out[90], 0.5f);
    EXPECT_FLOAT_EQ(out[180], 1.0f);
    EXPECT_FLOAT_EQ(out[360], 1.0f);
    // Station 1 cross-polar (horizontal): the Tri record's cross-polar table is empty, so 0.
    site.GetStation(1)->GetData().antenna.polarization = 2;
    site.GetCompositePattern(out, 0);
    // With station 1 at zero, station 0's own share of 0.25 is left.
    EXPECT_FLOAT_EQ(out[45], 0.25f);
    EXPECT_FLOAT_EQ(out[360], out[0]);

    // The station's horizontal pattern chooses co- or cross-polar by the boolean compare.
    TStation* v = site.GetStation(0);
    v->GetData().antenna.model = "Default";
    v->GetHorizontalPattern(out, 1);  // vertical station asked for horizontal: cross-polar Default
    for (float x : out) EXPECT_EQ(x, 0.0f);
    v->GetData().antenna.polarization = 2;
    v->GetHorizontalPattern(out, 1);  // 2 counts as horizontal
    for (float x : out) EXPECT_EQ(x, 1.0f);
    v->GetAntennaPattern(out, 0, true);  // the Default vertical pattern: -90..90
    // Index 90 stands for -90 degrees, the first point of the Default vertical pattern; index 89
    // lies outside it and must be 0.
    EXPECT_EQ(out[89], 0.0f);
    EXPECT_EQ(out[90], 1.0f);

    TSite none(Site(2, "None"), kCellular);
    none.GetCompositePattern(out, 0);
    for (float x : out) EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(equipment.dir.prompts.shown.empty());
}

TEST(Sites, StationTextsAndLinkedStation) {
    TSite hill(Site(1, "Hill"), kRelay);
    TStation* a = hill.AddStation(Station(5, "Sector1"));
    TStation* b = hill.AddStation(Station(5, "Sector2"));  // the same id, as a file may give
    TStation* c = hill.AddStation(Station(6, "Sector3"));
    EXPECT_EQ(a->GetIdText(), "5");
    EXPECT_EQ(a->GetLabel(), "Sector1(Hill)");
    EXPECT_EQ(a->GetSite(), &hill);
    EXPECT_EQ(a->GetLinkedStation(), nullptr);
    {
        // The line attaches itself to both stations when constructed and detaches when the block
        // ends, which is why GetLink is null afterwards.
        TLine link(a, b, LineData());
        EXPECT_EQ(a->GetLinkedStation(), b);
        EXPECT_EQ(b->GetLinkedStation(), a);  // not the station itself, although the ids are equal
        EXPECT_EQ(c->GetLinkedStation(), nullptr);
    }
    EXPECT_EQ(a->GetLink(), nullptr);
    EXPECT_EQ(hill.GetStation(-1), nullptr);
    EXPECT_EQ(hill.GetStation(3), nullptr);
    EXPECT_EQ(hill.GetIdText(), "1");
    EXPECT_EQ(hill.GetLabel(), "Hill");
}

TEST(Sites, RemoveStationTakesItsLinkOutOfTheNetwork) {
    ScriptedPrompts prompts;
    TNetwork net(NetworkData{});
    TSite* hill = net.AddSite(Site(1, "Hill"));
    TSite* dale = net.AddSite(Site(2, "Dale"));
    StationData sa = Station(1, "A");
    sa.transceiver.channel = 3;
    StationData sb = Station(2, "B");
    sb.transceiver.channel = -3;
    TStation* a = hill->AddStation(sa);
    TStation* b = dale->AddStation(sb);
    TStation* other = dale->AddStation(Station(3, "C"));
    ASSERT_NE(net.AddLine(1, 2, LineData()), nullptr);
    // Linking gives each station the other's channel as its receive channel.
    EXPECT_EQ(a->GetData().transceiver.receiveChannel, -3);

    // The station is destroyed by a successful removal, so the pointer a must not be used after
    // this call.
    EXPECT_TRUE(hill->RemoveStation(a));
    EXPECT_EQ(net.GetLineCount(), 0);
    EXPECT_EQ(hill->GetStationCount(), 0);
    EXPECT_EQ(b->GetLink(), nullptr);
    EXPECT_EQ(b->GetData().transceiver.receiveChannel, 3);  // kept
    EXPECT_TRUE(prompts.shown.empty());

    // A station of another site: refused, nothing changes.
    EXPECT_FALSE(hill->RemoveStation(other));
    EXPECT_FALSE(hill->RemoveStation(nullptr));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(dale->GetStationCount(), 2);
}

TEST(Sites, PaintingPassesAndHitTest) {
    ViewAtOrigin view;
    SiteData d = Site(1, "Hill", {100, 100});
    d.icon.kind = 1;  // directional: the radius shows the azimuth of station 0
    d.label.SetDefaults(96);
    d.label.angle = 90;
    TSite site(d, kCellular);
    site.AddStation(Station(1, "c1", 30, 90));
    site.AddStation(Station(2, "c2", 30, 180));

    RecordingCanvas p1;
    // The second argument scales the symbol, here to 26 pixels; the third picks the pass: 1 the
    // symbol, 2 the connector, 3 the label. A caller can thus paint the layers of several sites
    // one after the other.
    site.Paint(p1, 2, 1);
    auto lines = p1.OfKind(RecordingCanvas::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->points[0], (Point{100, 100}));  // 26-pixel square at (87, 87): r 13
    EXPECT_EQ(lines[0]->points[1], (Point{113, 100}));  // east: station 0's azimuth 90
    EXPECT_EQ(p1.OfKind(RecordingCanvas::Kind::Ellipse)[0]->rect, (Rect{87, 87, 113, 113}));

    RecordingCanvas p2;
    site.Paint(p2, 1, 2);
    ASSERT_EQ(p2.ops.size(), 1u);
    EXPECT_EQ(p2.ops[0].points, (std::vector<Point>{{100, 100}, {125, 100}}));
    RecordingCanvas p3;
    site.Paint(p3, 1, 3);
    EXPECT_EQ(p3.Texts(), std::vector<std::string>{"Text"});

    site.GetData().label.visible = 0;  // no connector, no label
    RecordingCanvas hidden;
    site.Paint(hidden, 1, 2);
    site.Paint(hidden, 1, 3);
    EXPECT_TRUE(hidden.ops.empty());

    // At scale 1 the symbol is 13 pixels wide, so around 100 the pixels 94 to 106 hit and 93 and
    // 107 miss.
    EXPECT_TRUE(site.HitTest({94, 94}));
    EXPECT_TRUE(site.HitTest({106, 106}));
    EXPECT_FALSE(site.HitTest({107, 100}));
    EXPECT_FALSE(site.HitTest({93, 100}));
    int32_t id = 0;
    Point at;
    Size size;
    site.GetGeometry(id, at, size);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(at, (Point{100, 100}));
    EXPECT_EQ(size, (Size{13, 13}));

    // A site without stations (possible in a file) paints with azimuth 0.
    TSite empty(d, kCellular);
    RecordingCanvas e;
    empty.Paint(e, 1, 1);
    // Azimuth 0 points north, up the screen: the radius of a 13-pixel symbol is 6, so it ends at y
    // = 94.
    EXPECT_EQ(e.OfKind(RecordingCanvas::Kind::Line)[0]->points[1], (Point{100, 94}));
}

TEST(Sites, ProjectDefaults) {
    gDefaultLabel.SetDefaults(96);
    // The icon kind, and further down the subscriber's power, are first set to other values, so
    // the checks show that the init functions really overwrite them.
    gSiteGeneralOptions.icon.kind = 4;
    InitSiteDefaults();
    EXPECT_EQ(gSiteGeneralOptions.label, gDefaultLabel);
    EXPECT_EQ(gSiteGeneralOptions.icon, IconData());

    gSubscriber.transceiver.power = 5;
    InitSubscriberDefaults();
    EXPECT_EQ(gSubscriber.id, -1);
    EXPECT_EQ(gSubscriber.name, "DefaultUser");
    EXPECT_EQ(gSubscriber.antenna.model, "Default");
    EXPECT_EQ(gSubscriber.antenna.height, 1.5);
    EXPECT_EQ(gSubscriber.transceiver.power, 28.0);
    EXPECT_EQ(gSubscriber.transceiver.threshold, -100.0);
    EXPECT_EQ(gSubscriber.voiceActivity, 1.0);
}
