// The model and map services as the equipment, propagation, link and area code calls them: every
// name with the signature those callers are written against. A rename or a changed argument
// breaks this file's build before it breaks theirs.
#include <gtest/gtest.h>

#include <type_traits>

#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "map/palette.h"
#include "map/raster.h"
#include "map/siteicon.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/recordcanvas.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/objlist.h"
#include "services/paths.h"
#include "services/preferences.h"

namespace {
// Expected is written out and Actual is deduced from the argument, so the two must match exactly,
// including the return type and a trailing const. From C++17 on, noexcept belongs to the type too,
// and adding it to a checked function breaks the assertion.
template <class Expected, class Actual>
constexpr bool Is(Actual) {
    return std::is_same_v<Expected, Actual>;
}
}  // namespace

// Records: field names and types.
static_assert(std::is_same_v<decltype(StuffData::id), int32_t>);
// Naming a member inside decltype needs no object and yields its declared type. The match is
// exact: a type that merely converts, such as an enum for int32_t, fails.
static_assert(std::is_same_v<decltype(StuffData::name), std::string>);
static_assert(std::is_same_v<decltype(StuffData::mapPosition), Point>);
static_assert(std::is_same_v<decltype(StuffData::geoPosition), GeoPoint>);
// These four records inherit the number, name and positions checked above, so code that takes a
// StuffData can be handed any of them.
static_assert(std::is_base_of_v<StuffData, StationData> && std::is_base_of_v<StuffData, SiteData> &&
              std::is_base_of_v<StuffData, ObstacleData> && std::is_base_of_v<StuffData, RegionData>);
static_assert(std::is_same_v<decltype(AntennaData::height), double>);
static_assert(std::is_same_v<decltype(AntennaData::downtilt), int32_t>);
static_assert(std::is_same_v<decltype(AntennaData::azimuth), int32_t>);
static_assert(std::is_same_v<decltype(AntennaData::polarization), int32_t>);
static_assert(std::is_same_v<decltype(TransceiverData::channel), int32_t>);
static_assert(std::is_same_v<decltype(TransceiverData::receiveChannel), int32_t>);
static_assert(std::is_same_v<decltype(HardwareLossData::length), int32_t>);
static_assert(std::is_same_v<decltype(HardwareLossData::hardwareLoss), double>);
static_assert(std::is_same_v<decltype(StationData::txFeeder), HardwareLossData>);
static_assert(std::is_same_v<decltype(StationData::rxFeeder), HardwareLossData>);
static_assert(std::is_same_v<decltype(StationData::voiceActivity), double>);
static_assert(std::is_same_v<decltype(SiteData::label), TLabelAttributes>);
static_assert(std::is_same_v<decltype(SiteData::icon), IconData>);
static_assert(std::is_same_v<decltype(SiteGeneralOptions::icon), IconData>);
// The network kind is a plain integer and not an enum type, which is why the constants can be
// stored in and compared with an int32_t.
static_assert(std::is_same_v<decltype(NetworkData::kind), int32_t>);
// Callers take their own copy of a station record and work on that, so it has to stay copyable
// when fields are added.
static_assert(std::is_copy_constructible_v<StationData> && std::is_copy_assignable_v<StationData>);

// Map objects and networks.
static_assert(Is<int (TSite::*)() const>(&TSite::GetStationCount));
// The method is const but returns a pointer to a modifiable station, so a const site does not
// protect its stations from change.
static_assert(Is<TStation* (TSite::*)(int) const>(&TSite::GetStation));
static_assert(Is<TStation* (TSite::*)(const StationData&)>(&TSite::AddStation));
static_assert(Is<bool (TSite::*)(TStation*)>(&TSite::RemoveStation));
static_assert(Is<int (TSite::*)(Point) const>(&TSite::GetSectorAt));
static_assert(Is<double (TSite::*)(int) const>(&TSite::GetStationAntennaGain));
// The result goes into the array passed by reference, so the caller provides the storage.
static_assert(Is<void (TSite::*)(PatternArray&, int) const>(&TSite::GetCompositePattern));
static_assert(Is<double (TSite::*)() const>(&TSite::GetMeanAntennaHeight));
static_assert(Is<TStation* (TStation::*)() const>(&TStation::GetLinkedStation));
static_assert(Is<double (TStation::*)() const>(&TStation::GetAntennaGain));
static_assert(Is<void (TStation::*)(PatternArray&, int, bool) const>(&TStation::GetAntennaPattern));
static_assert(Is<void (TStation::*)(PatternArray&, int) const>(&TStation::GetHorizontalPattern));
// A constructor has no address, so Is cannot check it. This asserts that such a call compiles,
// conversions included, which is looser than the exact matches around it.
static_assert(std::is_constructible_v<TLine, TStation*, TStation*, const LineData&>);
static_assert(Is<double (TNetwork::*)(int32_t) const>(&TNetwork::GetChannelFrequency));
static_assert(Is<double (TNetwork::*)(int32_t) const>(&TNetwork::GetChannelLowerEdge));
static_assert(Is<double (TNetwork::*)(int32_t) const>(&TNetwork::GetChannelUpperEdge));
static_assert(Is<TSite* (TNetwork::*)(int32_t) const>(&TNetwork::FindSite));
static_assert(Is<TStation* (TNetwork::*)(int32_t) const>(&TNetwork::FindStation));
static_assert(Is<TStation* (TNetwork::*)() const>(&TNetwork::GetFirstStation));
static_assert(Is<int32_t (TNetwork::*)() const>(&TNetwork::GetMaxStationId));
static_assert(Is<TSite* (TNetwork::*)(const SiteData&)>(&TNetwork::AddSite));
static_assert(Is<bool (TNetwork::*)(TSite*)>(&TNetwork::RemoveSite));
static_assert(Is<bool (TNetwork::*)(TLine*)>(&TNetwork::RemoveLine));
static_assert(Is<void (TNetwork::*)(int32_t, int32_t)>(&TNetwork::AddCoverage));
// Regions are looked up by name and traces by number, and both come back as the base type TStuff,
// so a caller that needs more has to convert the pointer.
static_assert(Is<TStuff* (TNetwork::*)(const std::string&) const>(&TNetwork::FindRegion));
static_assert(Is<TStuff* (TNetwork::*)(int32_t) const>(&TNetwork::FindTrace));
static_assert(Is<TObstacle* (*)(Point)>(&FindObstacleAt));
static_assert(Is<int (*)(Point)>(&GetLandTypeAt));
static_assert(Is<std::string (*)(const TNetwork*)>(&BuildFrameCaption));
static_assert(Is<bool (*)(const std::string&)>(&NetworkNameExists));
static_assert(Is<int (*)(const TNetwork*)>(&GetNetworkIndex));
// The vector owns the networks through unique_ptr. Growing it moves the owners and not the
// networks, so plain pointers to them stay valid until the network itself is destroyed.
static_assert(std::is_same_v<decltype(gNetworks), std::vector<std::unique_ptr<TNetwork>>>);
// A plain pointer that owns nothing, so it must be changed before the network it points to is
// removed from gNetworks.
static_assert(std::is_same_v<decltype(gCurrentNetwork), TNetwork*>);
static_assert(std::is_same_v<decltype(gLastNetworkId), int32_t>);  // the last network number
static_assert(std::is_same_v<decltype(gSubscriber), StationData>);
static_assert(std::is_same_v<decltype(gSiteGeneralOptions), SiteGeneralOptions>);
static_assert(std::is_same_v<decltype(gLineGeneral), LineData>);
static_assert(std::is_same_v<decltype(Preferences::kFactor), double>);
// The setting is a byte and not a bool, and the exact match keeps it that way.
static_assert(std::is_same_v<decltype(Preferences::subscriberOnRoof), uint8_t>);

// Common services.
static_assert(Is<int (*)(const std::string&, unsigned)>(&ReportWarning));
static_assert(Is<int (*)(const std::string&, unsigned)>(&AskQuestion));
static_assert(Is<int (*)(const std::string&)>(&ReportError));
static_assert(Is<std::string (*)(DirKind)>(&GetDirectory));
static_assert(Is<std::string (*)(DirKind, std::string_view)>(&GetFilePath));
// The address of an overloaded name cannot be deduced by Is, so the cast picks the overload first.
// If that overload disappears, the cast itself stops compiling.
static_assert(Is<std::string (*)()>(static_cast<std::string (*)()>(&CurrentDateText)));

// Map and geography.
static_assert(Is<GeoPoint (*)(Point)>(&MapPointToGeo));
// Default arguments are not part of a function's type. A changed default for the bool would pass
// here unnoticed.
static_assert(Is<Point (*)(const GeoPoint&, bool)>(static_cast<Point (*)(const GeoPoint&, bool)>(&GeoToMapPoint)));
static_assert(Is<Point (*)(const std::string&, const std::string&)>(&ParseMapPoint));
static_assert(Is<std::string (*)(const GeoPoint&)>(&FormatLongitude));
static_assert(Is<Point (*)(Point, int)>(&ScreenToMapPoint));
static_assert(Is<Point (*)(Point, int)>(&MapPointToScreen));
static_assert(Is<double (*)(Point, Point)>(&MapDistance));
static_assert(Is<double (*)(Point, Point, double, double)>(&MapDistanceAtHeights));
static_assert(Is<int (*)(Point, Point)>(&MapBearing));
static_assert(Is<unsigned (*)(Point)>(&GetTerrainHeight));
static_assert(Is<size_t (*)(size_t)>(&AlignDibRow));
static_assert(Is<ColorRef (*)(int, int)>(&GetLandTypeColor));
static_assert(Is<void (*)(Canvas&, const Rect&, const IconData&, int, int)>(&DrawSiteIcon));
static_assert(Is<void (*)(Canvas&, const TLabelAttributes&, Point)>(&DrawLabel));
static_assert(Is<void (*)(Canvas&, const TLabelAttributes&, Point, Point)>(&DrawLabelConnector));
// Checks that five integers are accepted, not how the constructor declares them.
static_assert(std::is_constructible_v<region, int, int, int, int, int>);
// tuple_size works for std::array and not for a built-in array, so this fixes the container as
// well as the count. Valid land type indices are 0 to 63.
static_assert(std::tuple_size_v<decltype(gLandTypes)> == 64);

TEST(ServiceContract, CalledAsTheAnalysesCallThem) {
    // A relay network with two linked stations, read the way a link budget reads it.
    TNetwork net{NetworkData(kRelay)};
    SiteData sd;
    sd.id = 1;
    sd.name = "A";
    TSite* a = net.AddSite(sd);
    // The same record is changed and passed again, which relies on AddSite having copied it. The
    // pointer to the first site is used further down, so adding a second site must not move it.
    sd.id = 2;
    sd.name = "B";
    TSite* b = net.AddSite(sd);
    StationData st;
    st.id = 1;
    a->AddStation(st);
    st.id = 2;
    // Set on station 2 alone, so the receive channel read from station 1 below is compared with
    // the channel of its partner.
    st.transceiver.channel = -1;
    b->AddStation(st);
    // An assertion that stops the test, because the lines below follow the link through pointers.
    ASSERT_NE(net.AddLine(1, 2, gLineGeneral), nullptr);
    TStation* end = net.FindStation(1);
    EXPECT_EQ(end->GetLinkedStation(), net.FindStation(2));
    EXPECT_EQ(end->GetData().transceiver.receiveChannel, -1);  // the partner channel
    // The copy is a separate record, so an analysis can alter it without touching the network.
    StationData copy = end->GetData();                         // paths take records by value
    EXPECT_EQ(copy.id, 1);
    EXPECT_EQ(net.GetLine(0)->GetStationA(), end);
    EXPECT_EQ(MaxObjectId(net.Sites()), 2);
    EXPECT_EQ(FindObjectByData(net.Sites(), 2), b);
    // The site has one station whose antenna was left as constructed, so the mean is simply the
    // default height of 30.
    EXPECT_EQ(a->GetMeanAntennaHeight(), 30.0);
    EXPECT_EQ(StationData().id, 0);
    // Drawing calls are collected in a list here, so the icon code can run and be checked without
    // a window.
    RecordingCanvas canvas;
    DrawSiteIcon(canvas, IconSquare({10, 10}, gSiteGeneralOptions.icon.size), gSiteGeneralOptions.icon, 1, 0);
    EXPECT_FALSE(canvas.ops.empty());
}
