#pragma once
// Networks: a project holds networks of one kind each (relay, trunk, cellular, CDMA), each with
// its frequency plan and the objects planned in it: sites with their stations, links, coverage
// entries, analysis regions and traces. One network is current: the map view shows it and the
// commands work on it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "equipment/standards.h"
#include "model/links.h"
#include "model/records.h"
#include "model/sites.h"
#include "model/stuff.h"

// Fields in the order of the project file. Frequencies in GHz.
struct NetworkData {
    int32_t number = 1;  // part of the names of the network's result files
    std::string name;    // unique among the project's networks
    int32_t kind = kRelay;
    int32_t modulation = 0;  // kept in files only
    int32_t channelsPerBandwidth = 1;
    double bandwidth = 0;  // width of one frequency channel
    double duplex = 0;     // offset of the reverse band above the forward band
    double cni = 0;        // required C/(N+I), dB
    double lowerFreq = 0;  // lower edge of the forward band
    double upperFreq = 0;  // upper edge of the forward band
    int32_t channelCount = 0;
    double externalInterference = -999.0;  // dB
    int32_t mFactor = 1;                   // M of M-QAM of the relay radios; 1 none
    int32_t frequencyGroups = 1;
    double bitRate = 64.0;       // kb/s
    int32_t subscriberKind = 1;  // 0 "Mobile", 1 "Fixed"

    NetworkData() = default;
    // The defaults of a kind from its first radio standard. A kind without standards (or an
    // unknown kind) keeps a zero band and no channels.
    explicit NetworkData(int32_t networkKind);
    friend bool operator==(const NetworkData&, const NetworkData&) = default;
};

// trunc((upper - lower + 1e-6) / bandwidth); 0 for a bandwidth that is not positive, and never
// negative or beyond int32.
int32_t ChannelCount(double lower, double upper, double bandwidth);

// A coverage result of one owner (the station in a relay network, the site in the others).
class TCoverage : public TStuff {
public:
    TCoverage(int32_t ownerId, int32_t kind) : owner_(ownerId), kind_(kind) {}
    int GetTypeCode() const override { return kCoverageType; }
    int32_t GetOwnerId() const { return owner_; }
    int32_t GetKind() const { return kind_; }  // 0 hidden
    void SetKind(int32_t kind) { kind_ = kind; }
    // The owner id; no position or size of its own; hit where the click lies within the maximum
    // distance of its file's centre; the "Coverage Info" report (propagation/covobject.cpp).
    std::string GetIdText() const override;
    void GetGeometry(int32_t& id, Point& mapPosition, Size& size) const override;
    void ShowReport(ReportHost& host) override;
    bool HitTest(Point client) const override;

private:
    int32_t owner_;
    int32_t kind_;
};

class TNetwork {
public:
    explicit TNetwork(const NetworkData& data);
    // Deletes regions, coverage entries, traces, links and then sites (so no site meets a link).
    ~TNetwork();
    TNetwork(const TNetwork&) = delete;
    TNetwork& operator=(const TNetwork&) = delete;

    NetworkData& GetData() { return data_; }
    const NetworkData& GetData() const { return data_; }

    // Channel plan (GHz); a negative channel lies one duplex offset higher.
    double GetChannelFrequency(int32_t channel) const;
    double GetChannelLowerEdge(int32_t channel) const;
    double GetChannelUpperEdge(int32_t channel) const;

    int GetSiteCount() const { return static_cast<int>(sites_.size()); }
    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    int GetCoverageCount() const { return static_cast<int>(coverages_.size()); }
    int GetRegionCount() const { return static_cast<int>(regions_.size()); }
    int GetTraceCount() const { return static_cast<int>(traces_.size()); }
    // Null for an index outside the list.
    TSite* GetSite(int index) const;
    TLine* GetLine(int index) const;
    TCoverage* GetCoverage(int index) const;
    TStuff* GetRegion(int index) const;
    TStuff* GetTrace(int index) const;
    const std::vector<std::unique_ptr<TSite>>& Sites() const { return sites_; }
    const std::vector<std::unique_ptr<TLine>>& Lines() const { return lines_; }
    const std::vector<std::unique_ptr<TCoverage>>& Coverages() const { return coverages_; }
    const std::vector<std::unique_ptr<TStuff>>& Regions() const { return regions_; }
    const std::vector<std::unique_ptr<TStuff>>& Traces() const { return traces_; }

    TSite* FindSite(int32_t id) const;
    // The first station with the id over the sites in order. Station ids are unique in relay
    // networks; cells are numbered within their site, so elsewhere go through the site.
    // Answered from an index of the stations by id, kept as stations come, go and are
    // renumbered (TStation::SetId), so a project's links find their stations in constant time.
    TStation* FindStation(int32_t id) const;
    TStation* GetFirstStation() const;
    int32_t GetMaxStationId() const;  // 0 without stations
    bool IsStationIdFree(int32_t id) const;
    // The id of a new site: the largest site id + 1, and of a new station: the largest station
    // id + 1. Ids read from files may be anything: where that sum would pass the largest int32,
    // the smallest positive id that is free.
    int32_t NewSiteId() const;
    int32_t NewStationId() const;
    // Whether the station belongs to a site of this network.
    bool HoldsStation(const TStation* station) const;
    // The last link whose station A has id1 or id2.
    TLine* FindLinkOfStation(int32_t id1, int32_t id2) const;
    // Regions and traces by their record's name (exact, letter case included) or id.
    TStuff* FindRegion(const std::string& name) const;
    TStuff* FindTrace(int32_t id) const;
    TStuff* FindTraceByName(const std::string& name) const;
    int32_t GetCoverageKind(int32_t ownerId) const;  // -1 without an entry

    // A site of the network's kind made from the record, appended.
    TSite* AddSite(const SiteData& data);
    // Links the stations of ids A and B (found with FindStation). Null, and nothing changes,
    // when a station is missing, both are one station or either already has a link.
    TLine* AddLine(int32_t idA, int32_t idB, const LineData& data);
    // Links two stations of this network's sites, station A first. Null, and nothing changes,
    // when either is not this network's, both are one station or either already has a link.
    TLine* AddLine(TStation* a, TStation* b, const LineData& data);
    // Deletes a link of this network (both stations lose it). False, and nothing changes, for a
    // link the network does not hold.
    bool RemoveLine(TLine* line);
    // Takes out a site of this network with its coverage entries and links (the far stations
    // stay, unlinked) and deletes it. False, and nothing changes, for a site the network does
    // not hold.
    bool RemoveSite(TSite* site);
    // A copy of a site (of any network) added to this network: id = largest site id + 1, name
    // "<name> (n)" with the first n from 2 that no site here bears (also the label text),
    // stations copied with ids from the largest station id + 1 and named "Station#<id>",
    // without links, at the same map position.
    TSite* DuplicateSite(const TSite& source);
    // The same from a site's record and its stations' records (a copy kept after the site went).
    TSite* DuplicateSite(const SiteData& site, const std::vector<StationData>& stations);
    // The same for a site of this network given by id; null when there is none.
    TSite* DuplicateSite(int32_t siteId);

    // Adds the owner's entry, or sets the kind of the one it has (one entry per owner).
    void AddCoverage(int32_t ownerId, int32_t kind);
    void SetCoverageKind(int32_t ownerId, int32_t kind);
    // 2 when the owner's level file can be read, plus 1 when its line-of-sight file can.
    int ProbeCoverageFiles(int32_t ownerId) const;
    // Deletes the owner's entry; its result files stay.
    void RemoveCoverage(int32_t ownerId);
    // The result file name of an owner: "n<number>s<owner>.<extension>".
    std::string CoverageFileName(int32_t ownerId, const char* extension) const;

    // The analysis regions and traces (objects of the area analyses), in the order added.
    void AddRegion(std::unique_ptr<TStuff> region);
    int IndexOfRegion(const TStuff* region) const;  // -1 when absent
    // Takes a region out of the list without deleting it; null for an index outside the list.
    std::unique_ptr<TStuff> DetachRegion(int index);
    void AddTrace(std::unique_ptr<TStuff> trace);
    // Takes a trace out of the list without deleting it; null for an index outside the list.
    std::unique_ptr<TStuff> DetachTrace(int index);

private:
    friend class TSite;     // tells the index of the stations it adds and removes
    friend class TStation;  // and of a new id
    // The index of the stations by id: per id the first station in site order and how many
    // stations bear it. A change that may move the first one elsewhere (a station added to a site
    // before the last, the first one removed while others share its id) marks the index stale,
    // and the next look-up builds it again.
    struct StationEntry {
        TStation* first = nullptr;
        int32_t count = 0;
    };
    // `appended`: the station is the last of its site, added just now.
    void StationIndexAdd(const TSite& site, TStation& station, bool appended);
    void StationIndexRemove(const TStation& station);
    void RebuildStationIndex() const;
    NetworkData data_;
    std::vector<std::unique_ptr<TSite>> sites_;
    std::vector<std::unique_ptr<TLine>> lines_;
    std::vector<std::unique_ptr<TCoverage>> coverages_;
    std::vector<std::unique_ptr<TStuff>> regions_;
    std::vector<std::unique_ptr<TStuff>> traces_;
    mutable std::unordered_map<int32_t, StationEntry> stations_;
    mutable bool stationsStale_ = false;
};

// The project's networks, in creation order, and the current one (null without a project).
extern std::vector<std::unique_ptr<TNetwork>> gNetworks;
// Whether a network of the project holds a trace of that name. Trace files are named after their
// trace alone, so traces of one name in two networks would share one file.
bool AnyNetworkHasTrace(const std::string& name);
extern TNetwork* gCurrentNetwork;
// Deletes every obstacle, then every network (each with its sites, links, coverage entries,
// regions and traces), and leaves no current network.
void ClearProjectObjects();
// The number given to the last network created; saved with the project.
extern int32_t gLastNetworkId;

int GetNetworkIndex(const TNetwork* network);  // -1 when absent
int FindNetworkIndexByName(const std::string& name);
bool NetworkNameExists(const std::string& name);
TNetwork* FindNetworkByNumber(int32_t number);

// The main window's caption for the project and a network: "Project: P1  network: N1 (CELLULAR)";
// without a network the program's main caption.
std::string BuildFrameCaption(const TNetwork* network);
// " (RELAY)", " (TRUNK)", " (CELLULAR)", " (CDMA)"; empty for an unknown kind.
const char* NetworkKindSuffix(int32_t kind);
