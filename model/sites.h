#pragma once
// Sites and their stations: a site is a place on the map with one or more stations (the relay
// stations of a relay site, the sectors of a trunk, cellular or CDMA base station). The station
// carries the radio data, the site the position, symbol and label. Also the project's site
// display defaults and its subscriber (the user terminal at the far end of coverage
// calculations).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "equipment/pattern.h"
#include "map/siteicon.h"
#include "model/records.h"
#include "model/stuff.h"

class TLine;
class TNetwork;
class TSite;

class TStation : public TStuff {
public:
    TStation(TSite* site, const StationData& data);
    // A station that goes while still linked unbinds its link, so no link keeps its address.
    ~TStation() override;

    StationData& GetData() { return data_; }
    const StationData& GetData() const { return data_; }
    int32_t GetId() const { return data_.id; }
    // Renumbers the station; its network finds it under the new id (write the id here, not into
    // the record).
    void SetId(int32_t id);
    TSite* GetSite() const { return site_; }
    TLine* GetLink() const { return link_; }

    std::string GetIdText() const override;
    std::string GetName() const override { return data_.name; }
    std::string GetLabel() const override;  // "Sector1(Hill)"

    // The station at the other end of the link; null without a link.
    TStation* GetLinkedStation() const;

    // The antenna's pattern looked up by model name and sampled at every whole degree (index k
    // is k - 180 degrees from the main lobe, linear values); plane 1 horizontal, 0 vertical.
    void GetAntennaPattern(PatternArray& out, int plane, bool copolar) const;
    // The horizontal pattern, co-polar when the station's polarization matches the given one
    // (IsCoPolar), cross-polar otherwise; out[360] repeats out[0].
    void GetHorizontalPattern(PatternArray& out, int polarization) const;
    double GetAntennaGain() const;  // dBi

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    friend class TLine;  // binds and unbinds itself
    StationData data_;
    TSite* site_;
    TLine* link_ = nullptr;
};

// The index of the sector that serves a bearing (whole degrees, any value): the stations are
// taken as sectors of equal width 360 div N (at least 1) clockwise from station 0's azimuth.
// -1 when the site has no station.
int SectorAtBearing(int bearing, int stationCount, int azimuth0);

class TSite : public TStuff {
public:
    // network: the owning network (set by TNetwork::AddSite), null for a site on its own.
    TSite(const SiteData& data, int networkKind, TNetwork* network = nullptr);
    // Removes its stations one by one (each taking its link out of the network first).
    ~TSite() override;

    SiteData& GetData() { return data_; }
    const SiteData& GetData() const { return data_; }
    int32_t GetId() const { return data_.id; }
    int GetNetworkKind() const { return kind_; }
    TNetwork* GetNetwork() const { return network_; }

    int GetStationCount() const { return static_cast<int>(stations_.size()); }
    // Null for an index outside the list.
    TStation* GetStation(int index) const;
    const std::vector<std::unique_ptr<TStation>>& Stations() const { return stations_; }
    TStation* AddStation(const StationData& data);
    // Takes the station's link (and a partner's) out of the network and deletes it, then deletes
    // the station (which takes itself out of a link that no network held). False, and nothing
    // changes, for a station of another site.
    bool RemoveStation(TStation* station);

    // The station serving the direction of a map point (SectorAtBearing of MapBearing); -1 for
    // a site without stations.
    int GetSectorAt(Point mapPoint) const;
    double GetStationAntennaGain(int index) const;  // dBi; 0 for an index outside the list
    // Per degree the largest horizontal pattern value over the stations, station j turned by
    // j x (360 div N) from station 0's pointing; all 0 without stations; out[360] = out[0].
    void GetCompositePattern(PatternArray& out, int polarization) const;
    // The stations' mean antenna height in whole metres: a running sum truncated at every step,
    // then divided with truncation; 0 without stations.
    double GetMeanAntennaHeight() const;

    int GetTypeCode() const override { return kSiteType; }
    std::string GetIdText() const override;
    std::string GetName() const override { return data_.name; }
    std::string GetLabel() const override { return data_.name; }
    void Paint(Canvas& canvas, int scale, int pass) override;
    void GetGeometry(int32_t& id, Point& mapPosition, Size& size) const override;
    // Builds the site report and hands it to the host; a report that cannot be completed is
    // dropped (its builder has said why).
    void ShowReport(ReportHost& host) override;
    bool HitTest(Point client) const override;

    // The window point of the site at the view's zoom and origin.
    Point ClientPosition() const;

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    friend class TNetwork;  // sets the back-pointer of the sites it adopts
    SiteData data_;
    std::vector<std::unique_ptr<TStation>> stations_;
    int kind_;
    TNetwork* network_;
};

// The "Site/station parameters" report of a site (40-character lines). Relay channels are shown
// with the frequencies of the site's own network (the current network for a site on its own).
// Throws ZelError("Error: Out of memory") when a line cannot be added.
std::unique_ptr<ZelReport> BuildSiteReport(const TSite& site);

// The project's site display defaults (symbol and label of new sites).
extern SiteGeneralOptions gSiteGeneralOptions;
// The label := the program's default label, the symbol := the icon defaults.
void InitSiteDefaults();
SiteGeneralOptions DefaultSiteGeneralOptions();  // what InitSiteDefaults sets

// The project's subscriber station "DefaultUser" (id -1).
extern StationData gSubscriber;
inline constexpr const char* kSubscriberName = "DefaultUser";
// id -1, "DefaultUser", antenna "Default" 1.5 m above ground, the station defaults otherwise.
void InitSubscriberDefaults();
StationData DefaultSubscriber();  // what InitSubscriberDefaults sets
