/*
 * Carries out what the region dialog, the map rectangle and the display popup decide, keeping
 * three things in step: the network's region list, the result files on disk and the log records.
 * EditRegion builds a RegionSetupModel, passes it to the dialog runner and then acts on the
 * model's name and flags. It does not call Accept itself, so the runner has to do so before
 * returning true, or the analysis sees the old sites. Analyses come in as callbacks whose false
 * result means cancelled or failed. Renaming and deleting go through areas/regionfiles, whose log
 * changes apply to the current network.
 */
#include "areas/regionedit.h"

#include <algorithm>

#include "areas/regionfiles.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "model/network.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/covheader.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
bool Lists(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Moves the ids at the indices from one list to the end of the other.
void Move(std::vector<int32_t>& from, std::vector<int32_t>& to, std::vector<int> indices) {
    // Sorted for the binary search below. The walk over `from` sets the order of the moved ids:
    // with {10, 20, 30} and indices {2, 0, 2}, 10 and 30 are appended and 20 stays. An index
    // outside the list matches nothing.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<int32_t> kept;
    for (size_t i = 0; i < from.size(); ++i) {
        if (std::binary_search(indices.begin(), indices.end(), static_cast<int>(i)))
            to.push_back(from[i]);
        else
            kept.push_back(from[i]);
    }
    from = std::move(kept);
}

// Takes a region out of its network, deletes its files and the region.
void DeleteRegion(TNetwork& network, TRectRegion& region) {
    // The detached region is owned by `gone` and destroyed on return, so the caller's reference
    // must not be used after this call.
    const int index = network.IndexOfRegion(&region);
    const std::string name = region.GetData().name;
    std::unique_ptr<TStuff> gone = network.DetachRegion(index);
    DeleteRegionFiles(name);
}
}  // namespace

// The model keeps references to the region and the network, so both must outlive it. Edits stay in
// the model until Accept.
RegionSetupModel::RegionSetupModel(TRectRegion& region, bool isNew, const TNetwork& network)
    : name(region.GetData().name), region_(region), network_(network), isNew_(isNew) {
    const std::vector<int32_t>& ids = region.GetData().siteIds;
    for (const auto& site : network.Sites()) {
        if (Lists(ids, site->GetId())) {
            selected.push_back(site->GetId());
        } else {
            // Only sites the region does not list have their level file tested; a listed site
            // stays selected whatever the state of its file.
            CoverageHeader header;
            std::string problem;
            if (ReadCoverageHeader(CoverageFileName(network.GetData().number, site->GetId()), header, problem) ==
                kCoverageHeaderRead)
                available.push_back(site->GetId());
            if (!problem.empty()) fileProblems.push_back(std::move(problem));
        }
    }
    // Sets the flag so that OK with no other edit still reaches the recomputing branch of
    // EditRegion instead of returning 2.
    for (int32_t id : ids)
        if (!network.FindSite(id)) stationsChanged_ = true;
}

void RegionSetupModel::Add(const std::vector<int>& indices) {
    // An empty selection must not set the flag, which would cost the region its grids on OK.
    if (indices.empty()) return;
    Move(available, selected, indices);
    // The flag is not cleared again: adding a site and then removing it still leads to a new
    // analysis.
    stationsChanged_ = true;
}

void RegionSetupModel::Remove(const std::vector<int>& indices) {
    if (indices.empty()) return;
    Move(selected, available, indices);
    stationsChanged_ = true;
}

std::string RegionSetupModel::SiteName(int32_t id) const {
    const TSite* site = network_.FindSite(id);
    return site ? site->GetName() : std::string();
}

RegionSetupModel::CloseCheck RegionSetupModel::CheckClose() const {
    CloseCheck check;
    if (!isNew_) check.refusal = UnreadRegionWarning(region_);
    if (!check.refusal.empty()) return check;
    if (name.empty() || name == kTempRegionName || !IsSafeFileName(name)) {
        check.refusal = tr("Undefined name");
        return check;
    }
    // The region cannot find itself here: a new one is not in a network yet, and a renamed one is
    // still listed under its old name.
    if (isNew_ || name != region_.GetData().name)
        for (const auto& network : gNetworks)
            if (network->FindRegion(name))
                check.questions.push_back(
                    StrPrintf(tr("Region %s %s"), name.c_str(), tr("already exists.\n Replace?")));
    return check;
}

// Only the sites are taken over; the name stays in the model until EditRegion renames the files
// along with the region.
void RegionSetupModel::Accept() { region_.GetData().siteIds = selected; }

namespace {
// The region of the network with that name other than `keep`, taken out and deleted.
void DropNamesake(TNetwork& network, const std::string& name, const TRectRegion* keep) {
    // The detached region is destroyed at once because the returned owner is dropped. The loop
    // ends there, as the later positions have shifted.
    for (int i = 0; i < network.GetRegionCount(); ++i) {
        const TStuff* r = network.GetRegion(i);
        if (r != keep && r->Data() && r->Data()->name == name) {
            network.DetachRegion(i);
            return;
        }
    }
}

// The sequence that gives a region a new name: its namesake in the network goes, the files of the
// new name go, its own files take the new name, and its header is written under it (a drawn
// region's header may be another drawn region's).
void Rename(TNetwork& network, TRectRegion& region, const std::string& oldName, const std::string& newName,
            std::vector<std::string>& warnings) {
    // The order matters: RenameRegionFiles does not replace an existing file, so the new name's
    // files must be gone first, and the region must carry the new name before its header is saved.
    DropNamesake(network, newName, &region);
    DeleteRegionFiles(newName);
    RenameRegionFiles(oldName, newName);
    region.GetData().name = newName;
    // A header that cannot be written is only a warning, since the grids have already moved to the
    // new name.
    try {
        SaveRegionHeader(region.GetData());
    } catch (const ZelError& e) {
        warnings.push_back(e.what());
    }
}
}  // namespace

int EditRegion(TNetwork& network, TRectRegion* region, const Rect& mapRect, const RegionDialogRunner& dialog,
               const RegionAnalysisRunner& analyse, std::vector<std::string>& warnings) {
    std::unique_ptr<TRectRegion> fresh;
    const bool isNew = region == nullptr;
    if (isNew) {
        fresh = std::make_unique<TRectRegion>(0, RegionData(mapRect, kAnalysisNone));
        region = fresh.get();
    }
    RegionSetupModel model(*region, isNew, network);
    if (!dialog(model)) {
        if (!model.DeleteRequested()) return 2;
        if (!isNew) DeleteRegion(network, *region);
        return 1;
    }
    if (!isNew && region->IsUnread()) return 2;  // kept as read until deleted
    if (isNew) {
        // Working under the temporary name leaves a namesake and its files untouched until the
        // analysis has succeeded. `fresh` still owns the region, so a failed run destroys it on
        // return.
        region->GetData().name = kTempRegionName;
        if (!analyse(*region)) {
            DeleteRegionFiles(kTempRegionName);
            return 2;
        }
        Rename(network, *region, kTempRegionName, model.name, warnings);
        network.AddRegion(std::move(fresh));
        return 1;
    }
    const std::string old = region->GetData().name;
    // The grids go before the analysis runs, so a cancelled run cannot leave results of the old
    // sites on show. The new name is then not applied either.
    if (model.StationsChanged()) {
        // Every grid was made for the old sites: what the region shows later is computed anew.
        DeleteRegionGrids(old);
        if (!analyse(*region)) return 2;
    } else if (model.name == old) {
        return 2;
    }
    if (model.name != old) Rename(network, *region, old, model.name, warnings);
    return 1;
}

bool MakeTempRegion(TNetwork& network, const Rect& mapRect) {
    // The rectangle may be drawn in any direction: corners (500, 400) and (-20, 100) on a 1000 x
    // 1000 area give 0..500 by 100..400.
    const Rect r = mapRect.Normalized().Intersect(Rect{0, 0, gAreaWidth, gAreaHeight});
    if (r.IsEmpty()) return false;
    // One drawn region at a time: its files are named by "tmprgn" alone, whatever its network,
    // so a new rectangle replaces the one drawn before, with that one's results and records.
    std::vector<TNetwork*> networks;
    // The given network may be absent from the global list; it is added then, so that each network
    // is searched once.
    for (const auto& n : gNetworks) networks.push_back(n.get());
    if (std::find(networks.begin(), networks.end(), &network) == networks.end()) networks.push_back(&network);
    for (TNetwork* n : networks)
        for (int i = n->GetRegionCount() - 1; i >= 0; --i) {
            // Counting down keeps the remaining positions valid when an entry is detached.
            const TRectRegion* drawn = AsRegion(n->GetRegion(i));
            if (!drawn || drawn->GetData().name != kTempRegionName) continue;
            n->DetachRegion(i);
            // DeleteRegionFiles below clears the records of the current network only, so those of
            // other networks are removed here.
            if (gProjectLog && n != gCurrentNetwork)
                for (const char* extension : kRegionExtensions)
                    gProjectLog->RemoveRecord(std::string(kTempRegionName) + extension, n->GetData().name);
        }
    DeleteRegionFiles(kTempRegionName);
    RegionData data(r, kAnalysisNone);
    data.name = kTempRegionName;
    network.AddRegion(std::make_unique<TRectRegion>(0, data));
    SaveRegionHeader(data);
    return true;
}

std::string RegionDisplayRefusal(const TRectRegion& region, RegionDisplayKind displayKind) {
    // The range test relies on the kinds from handoff to recalculate being numbered without a gap;
    // delete and hide lie outside it and stay possible.
    if (displayKind < kDisplayHandoff || displayKind > kDisplayRecalculate) return {};
    return UnreadRegionWarning(region);
}

bool SetRegionAnalysis(TNetwork& network, TRectRegion& region, RegionDisplayKind displayKind,
                       const std::function<bool(TRectRegion&, bool recompute)>& analyse) {
    RegionData& data = region.GetData();
    if (!RegionDisplayRefusal(region, displayKind).empty()) return false;
    switch (displayKind) {
        case kDisplayHandoff:
        case kDisplayCI:
        case kDisplayErp:
        case kDisplayMaxSignal:
        case kDisplayService:
        case kDisplayLinkBalance: {
            // Compared before the type is overwritten. The type must be set before the file test,
            // which picks the grids by it: going from C/(N+I) to service group finds the same
            // ".rg2" and needs no analysis.
            const bool same = data.type == displayKind;
            data.type = displayKind;
            if (RegionTypeFilesExist(data)) return !same;
            // A type chosen before whose run was cancelled or failed is computed now.
            return analyse(region, false);
        }
        case kDisplayRecalculate: return analyse(region, true);
        case kDisplayDelete: DeleteRegion(network, region); return true;
        case kDisplayHide: data.shown = 0; return true;
        default: return false;
    }
}

std::vector<RegionPick> RegionPickList(const TNetwork& network) {
    std::vector<RegionPick> picks;
    for (int i = 0; i < network.GetRegionCount(); ++i) {
        auto* region = AsRegion(network.GetRegion(i));
        if (!region || region->GetData().name == kTempRegionName) continue;
        // The position counts skipped entries too: with "tmprgn" first and North second, the item
        // reads "(2)North". The pointer is borrowed and ends with the region.
        picks.push_back({StrPrintf("(%d)%s", i + 1, region->GetData().name.c_str()), region});
    }
    return picks;
}
