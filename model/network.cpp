/*
 * Holds the project's networks and, inside each, the sites, links, coverages, regions and traces
 * that it owns. Lookups walk these lists, except that stations are found through an index from id
 * to first bearer, which is marked stale when a change cannot be worked in cheaply and is rebuilt
 * at the next lookup. Links point at stations owned by the sites, so the destructor and the
 * removal of a relay site drop links before stations. New site and station ids follow the largest
 * one in use.
 */
#include "model/network.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/obstacle.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "services/objlist.h"
#include "services/paths.h"
#include "services/product.h"
#include "services/texts.h"

std::vector<std::unique_ptr<TNetwork>> gNetworks;
// Points into gNetworks without owning, so it has to be moved or cleared before its network is
// destroyed.
TNetwork* gCurrentNetwork = nullptr;
int32_t gLastNetworkId = 0;

int32_t ChannelCount(double lower, double upper, double bandwidth) {
    if (!(bandwidth > 0) || !std::isfinite(bandwidth)) return 0;
    // The added 1e-6 GHz, or 1 kHz, keeps a band of whole channels from losing one to rounding.
    // For 0.890 to 0.915 GHz and a bandwidth of 0.0002 the quotient becomes 125.005 and is cut to
    // 125.
    const double count = std::trunc((upper - lower + 1e-6) / bandwidth);
    // An upper edge below the lower one, or a NaN, ends here as 0.
    if (!(count > 0)) return 0;
    // Capped before the cast, which would be undefined for a value beyond int32.
    return count >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(count);
}

NetworkData::NetworkData(int32_t networkKind) : kind(networkKind) {
    // The range tests guard the array index and so come first. A record made while the kind has no
    // standards also leaves here, with only its kind and terminal choice set by this constructor.
    if (networkKind < 0 || networkKind >= kNetworkKindCount || gRadioStandards[networkKind].empty()) {
        subscriberKind = networkKind == kCellular ? 0 : 1;
        return;
    }
    const RadioStandard& s = gRadioStandards[networkKind].front();
    // A relay network takes one channel per bandwidth whatever its standard says.
    channelsPerBandwidth = networkKind == kRelay ? 1 : s.channelsPerBandwidth;
    bandwidth = s.bandwidth;
    duplex = s.duplex;
    cni = s.cni;
    lowerFreq = s.lowerFreq;
    upperFreq = s.upperFreq;
    channelCount = ChannelCount(lowerFreq, upperFreq, bandwidth);
    bitRate = networkKind == kCDMA ? s.dataRate : 64.0;
    switch (networkKind) {
        case kRelay:
        case kTrunk: subscriberKind = 1; break;
        case kCellular: subscriberKind = 0; break;
        // Only CDMA gets here, since kinds outside the table have already returned; it alone takes
        // the terminal choice from its standard.
        default: subscriberKind = s.terminal != 0 ? 1 : 0; break;
    }
}

// ---------------------------------------------------------------------------------------------
TNetwork::TNetwork(const NetworkData& data) : data_(data) {}

TNetwork::~TNetwork() {
    regions_.clear();
    coverages_.clear();
    traces_.clear();
    // The destructor of a link reaches into both stations to unbind them, so links go while the
    // sites still hold their stations.
    lines_.clear();
    sites_.clear();
}

namespace {
// The sign of a channel number picks the side of the duplex pair: -3 is channel 3 moved by the
// duplex offset.
double ChannelOffset(const NetworkData& d, int32_t channel) { return channel < 0 ? d.duplex : 0.0; }
double AbsChannel(int32_t channel) { return std::fabs(static_cast<double>(channel)); }
}  // namespace

// Gives the centre of a channel, counting from 1. With a lower edge of 0.890 GHz and a bandwidth
// of 0.0002, channel 1 lies at 0.8901 and spans 0.8900 to 0.8902, the values of the two edge
// methods below.
double TNetwork::GetChannelFrequency(int32_t channel) const {
    return AbsChannel(channel) * data_.bandwidth + data_.lowerFreq - data_.bandwidth * 0.5 +
           ChannelOffset(data_, channel);
}

double TNetwork::GetChannelLowerEdge(int32_t channel) const {
    return (AbsChannel(channel) - 1) * data_.bandwidth + data_.lowerFreq + ChannelOffset(data_, channel);
}

double TNetwork::GetChannelUpperEdge(int32_t channel) const {
    return AbsChannel(channel) * data_.bandwidth + data_.lowerFreq + ChannelOffset(data_, channel);
}

TSite* TNetwork::GetSite(int index) const { return ObjectAt(sites_, index); }
TLine* TNetwork::GetLine(int index) const { return ObjectAt(lines_, index); }
TCoverage* TNetwork::GetCoverage(int index) const { return ObjectAt(coverages_, index); }
TStuff* TNetwork::GetRegion(int index) const { return ObjectAt(regions_, index); }
TStuff* TNetwork::GetTrace(int index) const { return ObjectAt(traces_, index); }

TSite* TNetwork::FindSite(int32_t id) const { return FindObjectByData(sites_, id); }

// When several stations share the id, the one that stands first in site order, then station order,
// is meant. The call is const but may rebuild the index.
TStation* TNetwork::FindStation(int32_t id) const {
    if (stationsStale_) RebuildStationIndex();
    auto it = stations_.find(id);
    if (it == stations_.end()) return nullptr;
    if (it->second.first->GetId() != id) {
        // An id written into a station's record directly, past SetId: the index is built anew
        // from the stations as they are.
        RebuildStationIndex();
        it = stations_.find(id);
        if (it == stations_.end()) return nullptr;
    }
    return it->second.first;
}

void TNetwork::StationIndexAdd(const TSite& site, TStation& station, bool appended) {
    // A stale index is rebuilt whole at the next lookup, so there is nothing to keep up.
    if (stationsStale_) return;
    // An existing entry is left as it is, and a new one starts at 0 so that the increment below is
    // right for both. The first bearer of id 7 gives a count of 1, a second one gives 2 while the
    // first stays the answer.
    auto [it, added] = stations_.try_emplace(station.GetId(), StationEntry{&station, 0});
    ++it->second.count;
    if (added || it->second.first == &station) return;
    // Another station bears the id: it stays the first when it stands earlier, which is sure for a
    // station appended to the last site or to the other station's own site.
    const TSite* other = it->second.first->GetSite();
    const bool later = appended && (other == &site || (!sites_.empty() && sites_.back().get() == &site));
    // The new station may stand before the present first one; only a walk in list order can tell.
    if (!later) stationsStale_ = true;
}

// Finds the entry by the station's present id, so it must run while the station still has the id
// it was counted under.
void TNetwork::StationIndexRemove(const TStation& station) {
    if (stationsStale_) return;
    auto it = stations_.find(station.GetId());
    // The station was never counted under this id, so the index no longer matches the sites and is
    // given up.
    if (it == stations_.end() || it->second.count <= 0) {
        stationsStale_ = true;
        return;
    }
    // When the last bearer leaves, its entry goes too. If the entry names another station although
    // the count reached 0, the two disagree and a rebuild is due. When a later bearer leaves, the
    // lower count is all that changes.
    if (--it->second.count == 0) {
        if (it->second.first == &station)
            stations_.erase(it);
        else
            stationsStale_ = true;
    } else if (it->second.first == &station) {
        stationsStale_ = true;  // the next one of the id is found by the rebuild
    }
}

void TNetwork::RebuildStationIndex() const {
    stations_.clear();
    for (const auto& site : sites_)
        for (const auto& s : site->Stations()) {
            StationEntry& e = stations_[s->GetId()];
            // Only the first bearer met finds a count of 0, so the earliest station is kept and
            // later ones are merely counted.
            if (e.count++ == 0) e.first = s.get();
        }
    stationsStale_ = false;
}

TStation* TNetwork::GetFirstStation() const {
    for (const auto& site : sites_)
        if (site->GetStationCount() > 0) return site->GetStation(0);
    return nullptr;
}

int32_t TNetwork::GetMaxStationId() const {
    int32_t best = 0;
    // Lets negative ids count: -5 and -3 give -3, where a plain maximum starting at 0 would give
    // 0. Without stations the result is 0, so the first new id is 1.
    bool any = false;
    for (const auto& site : sites_)
        for (const auto& s : site->Stations()) {
            if (!any || s->GetId() > best) best = s->GetId();
            any = true;
        }
    return best;
}

bool TNetwork::IsStationIdFree(int32_t id) const { return FindStation(id) == nullptr; }

namespace {
// The largest id + 1, or the smallest positive free id when that passes int32.
template <class IsFree>
int32_t NextId(long long largest, IsFree isFree) {
    // The sum is made in long long, so the largest int32 plus 1 is compared correctly instead of
    // overflowing.
    if (largest + 1 <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(largest + 1);
    // Reached when 2147483647 is in use. With the ids 1, 2 and 2147483647 the result is 3.
    int32_t id = 1;
    while (!isFree(id) && id < std::numeric_limits<int32_t>::max()) ++id;
    return id;
}
}  // namespace

int32_t TNetwork::NewSiteId() const {
    return NextId(MaxObjectId(sites_), [this](int32_t id) { return IsIdFree(sites_, id); });
}

int32_t TNetwork::NewStationId() const {
    return NextId(GetMaxStationId(), [this](int32_t id) { return IsStationIdFree(id); });
}

// Compares addresses only, so a station of another network is told apart even when it bears the
// same id.
bool TNetwork::HoldsStation(const TStation* station) const {
    if (!station) return false;
    return std::any_of(sites_.begin(), sites_.end(), [station](const std::unique_ptr<TSite>& site) {
        return std::any_of(site->Stations().begin(), site->Stations().end(),
                           [station](const std::unique_ptr<TStation>& s) { return s.get() == station; });
    });
}

TLine* TNetwork::FindLinkOfStation(int32_t id1, int32_t id2) const {
    // Newest link first. Station A is compared with both ids, so they may come in either order: 1,
    // 2 and 2, 1 both find the link 1-2.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        const TStation* a = (*it)->GetStationA();
        if (a && (a->GetId() == id1 || a->GetId() == id2)) return it->get();
    }
    return nullptr;
}

namespace {
TStuff* FindByRecord(const std::vector<std::unique_ptr<TStuff>>& list, auto&& matches) {
    // Objects that return no record are passed over, and the first match in list order wins.
    for (const auto& object : list)
        if (const StuffData* d = object->Data(); d && matches(*d)) return object.get();
    return nullptr;
}
}  // namespace

TStuff* TNetwork::FindRegion(const std::string& name) const {
    return FindByRecord(regions_, [&](const StuffData& d) { return d.name == name; });
}

TStuff* TNetwork::FindTrace(int32_t id) const {
    return FindByRecord(traces_, [&](const StuffData& d) { return d.id == id; });
}

bool AnyNetworkHasTrace(const std::string& name) {
    for (const auto& n : gNetworks)
        if (n->FindTraceByName(name)) return true;
    return false;
}

TStuff* TNetwork::FindTraceByName(const std::string& name) const {
    return FindByRecord(traces_, [&](const StuffData& d) { return d.name == name; });
}

int32_t TNetwork::GetCoverageKind(int32_t ownerId) const {
    for (const auto& c : coverages_)
        if (c->GetOwnerId() == ownerId) return c->GetKind();
    return -1;
}

TSite* TNetwork::AddSite(const SiteData& data) {
    // The list holds pointers, so the returned site stays where it is when the list grows later.
    sites_.push_back(std::make_unique<TSite>(data, data_.kind, this));
    return sites_.back().get();
}

TLine* TNetwork::AddLine(int32_t idA, int32_t idB, const LineData& data) {
    TStation* a = FindStation(idA);
    TStation* b = FindStation(idB);
    // Tested beforehand because the constructor of TLine throws for stations that cannot be
    // linked. The test also covers the null of an unknown id.
    if (!TLine::CanLink(a, b)) return nullptr;
    lines_.push_back(std::make_unique<TLine>(a, b, data));
    return lines_.back().get();
}

TLine* TNetwork::AddLine(TStation* a, TStation* b, const LineData& data) {
    // Takes the stations themselves, which matters when ids repeat, and therefore has to check
    // that both belong to this network.
    if (!TLine::CanLink(a, b) || !HoldsStation(a) || !HoldsStation(b)) return nullptr;
    lines_.push_back(std::make_unique<TLine>(a, b, data));
    return lines_.back().get();
}

bool TNetwork::RemoveLine(TLine* line) {
    // By identity: station ids may repeat, and an entry found by id could be another link's.
    auto it = std::find_if(lines_.rbegin(), lines_.rend(),
                           [line](const std::unique_ptr<TLine>& l) { return l.get() == line; });
    if (!line || it == lines_.rend()) return false;
    // The base of a reverse iterator lies one place behind its element, so it is advanced once to
    // erase the found link and not the one after it.
    lines_.erase(std::next(it).base());
    return true;
}

bool TNetwork::RemoveSite(TSite* site) {
    // The site is looked up before anything changes, so a foreign site leaves this network as it was.
    auto it = std::find_if(sites_.rbegin(), sites_.rend(),
                           [site](const std::unique_ptr<TSite>& s) { return s.get() == site; });
    if (!site || it == sites_.rend()) return false;
    // A coverage is owned by a station in a relay network and by a site in the other kinds, so the
    // owner id differs.
    if (data_.kind == kRelay) {
        for (const auto& station : site->Stations()) {
            RemoveCoverage(station->GetId());
            // Done while the station exists, since destroying the link clears the station's
            // pointer to it. The list being walked is the site's stations, which this does not
            // change.
            if (station->GetLink()) RemoveLine(station->GetLink());
        }
    } else {
        RemoveCoverage(site->GetId());
    }
    sites_.erase(std::next(it).base());
    return true;
}

TSite* TNetwork::DuplicateSite(int32_t siteId) {
    const TSite* source = FindSite(siteId);
    return source ? DuplicateSite(*source) : nullptr;
}

TSite* TNetwork::DuplicateSite(const TSite& source) {
    // The source's stations are read before the copy joins the list (the source may be a site
    // of this network).
    std::vector<StationData> stations;
    for (const auto& s : source.Stations()) stations.push_back(s->GetData());
    return DuplicateSite(source.GetData(), stations);
}

TSite* TNetwork::DuplicateSite(const SiteData& site, const std::vector<StationData>& stationRecords) {
    SiteData copy = site;
    copy.id = NewSiteId();
    const std::string& base = site.name;
    // Hill becomes Hill (2), or Hill (3) when that is taken. A copy of Hill (2) becomes Hill (2)
    // (2), because the whole name serves as the base.
    for (long long n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")";
        bool used = std::any_of(sites_.begin(), sites_.end(),
                                [&](const std::unique_ptr<TSite>& s) { return s->GetData().name == candidate; });
        if (!used) {
            copy.name = candidate;
            break;
        }
    }
    copy.label.text = copy.name;
    TSite* added = AddSite(copy);
    for (StationData data : stationRecords) {
        // Taken one at a time, after the previous station has joined: NewStationId looks at the
        // stations present, so ids drawn in advance would all be equal.
        data.id = NewStationId();
        data.name = StrPrintf("Station#%d", data.id);
        data.transceiver.receiveChannel = 0;  // the copy has no link
        added->AddStation(data);
    }
    return added;
}

void TNetwork::AddCoverage(int32_t ownerId, int32_t kind) {
    // Keeps one coverage per owner: a second call for the same owner only changes the kind.
    // RemoveCoverage relies on this when it stops at the first match.
    if (std::any_of(coverages_.begin(), coverages_.end(), [&](const auto& c) { return c->GetOwnerId() == ownerId; })) {
        SetCoverageKind(ownerId, kind);
        return;
    }
    coverages_.push_back(std::make_unique<TCoverage>(ownerId, kind));
}

void TNetwork::SetCoverageKind(int32_t ownerId, int32_t kind) {
    for (const auto& c : coverages_)
        if (c->GetOwnerId() == ownerId) {
            c->SetKind(kind);
            return;
        }
}

std::string TNetwork::CoverageFileName(int32_t ownerId, const char* extension) const {
    // "n%ds%d.%s" without a formatted print: a project's open asks for two names per owner.
    char buffer[40] = "n";
    // Eleven characters hold the longest int32, -2147483648. With both numbers at that length the
    // text takes 25 of the 40 characters. Network 2 and owner 15 give n2s15.lev for the extension
    // lev.
    char* end = std::to_chars(buffer + 1, buffer + 12, data_.number).ptr;
    *end++ = 's';
    end = std::to_chars(end, end + 11, ownerId).ptr;
    *end++ = '.';
    return std::string(buffer, end) + extension;
}

int TNetwork::ProbeCoverageFiles(int32_t ownerId) const {
    auto readable = [&](const char* extension) {
        return CanOpenRegularFile(
            ResolveExistingPath(GetFilePath(DirKind::Project, CoverageFileName(ownerId, extension))));
    };
    // The two values add up without overlap: 3 means both files can be opened, 0 neither.
    return (readable("lev") ? 2 : 0) + (readable("los") ? 1 : 0);
}

void TNetwork::RemoveCoverage(int32_t ownerId) {
    auto it =
        std::find_if(coverages_.begin(), coverages_.end(), [&](const auto& c) { return c->GetOwnerId() == ownerId; });
    if (it != coverages_.end()) coverages_.erase(it);
}

void TNetwork::AddRegion(std::unique_ptr<TStuff> region) {
    // Nulls are kept out because the searches call through each entry without a test.
    if (region) regions_.push_back(std::move(region));
}

int TNetwork::IndexOfRegion(const TStuff* region) const {
    for (size_t i = 0; i < regions_.size(); ++i)
        if (regions_[i].get() == region) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TStuff> TNetwork::DetachRegion(int index) {
    if (index < 0 || index >= GetRegionCount()) return nullptr;
    // Ownership passes to the caller. The emptied slot is then erased, so the regions behind it
    // move down by one index.
    std::unique_ptr<TStuff> region = std::move(regions_[static_cast<size_t>(index)]);
    regions_.erase(regions_.begin() + index);
    return region;
}

void TNetwork::AddTrace(std::unique_ptr<TStuff> trace) {
    if (trace) traces_.push_back(std::move(trace));
}

std::unique_ptr<TStuff> TNetwork::DetachTrace(int index) {
    if (index < 0 || index >= GetTraceCount()) return nullptr;
    std::unique_ptr<TStuff> trace = std::move(traces_[static_cast<size_t>(index)]);
    traces_.erase(traces_.begin() + index);
    return trace;
}

// ---------------------------------------------------------------------------------------------
int GetNetworkIndex(const TNetwork* network) {
    // Compares addresses, so null or a network outside the project gives -1; RemoveNetwork and
    // NetworkSuccessor rely on that.
    for (size_t i = 0; i < gNetworks.size(); ++i)
        if (gNetworks[i].get() == network) return static_cast<int>(i);
    return -1;
}

int FindNetworkIndexByName(const std::string& name) {
    for (size_t i = 0; i < gNetworks.size(); ++i)
        if (gNetworks[i]->GetData().name == name) return static_cast<int>(i);
    return -1;
}

bool NetworkNameExists(const std::string& name) { return FindNetworkIndexByName(name) >= 0; }

TNetwork* FindNetworkByNumber(int32_t number) {
    for (const auto& n : gNetworks)
        if (n->GetData().number == number) return n.get();
    return nullptr;
}

const char* NetworkKindSuffix(int32_t kind) {
    // Each suffix brings its own leading space and can be put straight after the name; an unknown
    // kind adds nothing.
    switch (kind) {
        case kRelay: return tr(" (RELAY)");
        case kTrunk: return tr(" (TRUNK)");
        case kCellular: return tr(" (CELLULAR)");
        case kCDMA: return tr(" (CDMA)");
        default: return "";
    }
}

std::string BuildFrameCaption(const TNetwork* network) {
    if (!network) return MainCaption();
    return StrPrintf("%s: %s  %s: %s", tr("Project"), GetProjectName().c_str(), tr("network"),
                     network->GetData().name.c_str()) +
           NetworkKindSuffix(network->GetData().kind);
}

void ClearProjectObjects() {
    // Obstacles first, as the project closes; then the networks, each deleting what it owns.
    while (!gObstacles.empty()) gObstacles.pop_back();
    // Cleared before the networks go, so it never points at a destroyed one. The last given number
    // stays; PrepareNewNetwork restarts it once the list is empty.
    gCurrentNetwork = nullptr;
    while (!gNetworks.empty()) gNetworks.pop_back();
}
