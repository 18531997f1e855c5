#pragma once
// Making, naming, editing and deleting analysis regions of the current network, and choosing what
// a region shows. The dialogs live in areas/ui; here is what they decide and what follows, so
// that the flows run without a display with a scripted dialog and analysis.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "areas/regions.h"
#include "map/mapids.h"
#include "platform/geometry.h"

class TNetwork;

// The region dialog's data ("Multisite analysis"): the name, the sites offered and the sites
// chosen, and the flags its buttons set.
class RegionSetupModel {
public:
    static constexpr size_t kMaxNameChars = 29;

    // Every site of the network, in network order, is selected when the region lists it, else
    // offered when its level file has a readable header; a site without one is in neither list.
    // A region that lists an id no site of the network has starts with its stations changed: on
    // OK its site list loses that id, which its header must then be written for.
    RegionSetupModel(TRectRegion& region, bool isNew, const TNetwork& network);

    // What the level files met while the lists were made ("Read Error <path>", "Damaged coverage
    // file <path>"), in network order, for the dialog to show before it opens.
    std::vector<std::string> fileProblems;
    std::string name;
    std::vector<int32_t> selected;   // site ids, "Selected Stations"
    std::vector<int32_t> available;  // "Available Stations"

    bool StationsChanged() const { return stationsChanged_; }
    bool DeleteRequested() const { return deleteRequested_; }

    // "<< Add" and "Remove>>": the ids at the indices (ascending) move to the end of the other
    // list, in index order; the stations are then changed.
    void Add(const std::vector<int>& availableIndices);
    void Remove(const std::vector<int>& selectedIndices);
    // "Delete": the dialog then closes with Cancel.
    void RequestDelete() { deleteRequested_ = true; }
    // The site's name in the lists.
    std::string SiteName(int32_t id) const;

    // What OK needs, for the dialog to show and ask: a region kept without its header (IsUnread)
    // is refused with the warning that it can only be deleted; the name must be given, must not
    // be "tmprgn" (letter case counts) and must be able to be a file name, else the refusal is
    // "Undefined name". Without a refusal, for a new region or a new name, one question
    // "Region <name> already exists.\n Replace?" per network that has a region of that name, asked
    // in network order: No keeps the dialog open.
    struct CloseCheck {
        std::string refusal;
        std::vector<std::string> questions;
    };
    CloseCheck CheckClose() const;
    // OK accepted (no refusal, every question answered Yes): the region takes the selected sites.
    void Accept();

private:
    TRectRegion& region_;
    const TNetwork& network_;
    bool isNew_;
    bool stationsChanged_ = false;
    bool deleteRequested_ = false;
};

// The dialog run on a model: true when it closed with OK, false with Cancel.
using RegionDialogRunner = std::function<bool(RegionSetupModel& model)>;
// An analysis of a region with its analysis type (RunRegionAnalysis without recomputing).
using RegionAnalysisRunner = std::function<bool(TRectRegion& region)>;

// Creates (region null: a type-0 region of the map rectangle) or edits a region of the current
// network with its dialog; 1 when something changed, 2 when nothing did (cancelled or failed).
// A header that cannot be written under a new name adds "Fail to create file<path>" to
// `warnings` (the region keeps its new name; the command shows the warnings):
// - a new region is analysed as "tmprgn" and then named (a region of that name in the network
//   goes, with its files), or discarded with its files when the analysis fails;
// - a region renamed keeps its results, which take the new name (with a header of its own);
// - a region whose sites changed loses every grid and is analysed again under its name, then
//   renamed when the name changed too;
// - Delete removes the region with its files;
// - a region kept without its header (IsUnread) can only be deleted: OK changes nothing.
int EditRegion(TNetwork& network, TRectRegion* region, const Rect& mapRect, const RegionDialogRunner& dialog,
               const RegionAnalysisRunner& analyse, std::vector<std::string>& warnings);

// A region drawn on the map (map points; normalised and clipped to the area here) becomes a
// type-0 region named "tmprgn" at the end of the network's list, with its header written. There
// is at most one "tmprgn" in the project (its files are named by that name alone): the one drawn
// before, in any network, goes with its files and records. False, and nothing changed, when
// nothing of the rectangle lies on the area. Throws ZelError "Fail to create file<path>" when the
// header cannot be written (the region is in the list then, as drawn).
bool MakeTempRegion(TNetwork& network, const Rect& mapRect);

// The warning display kinds 1..7 give on a region kept without its header (that it can only be
// deleted); "" for any other kind or region.
std::string RegionDisplayRefusal(const TRectRegion& region, RegionDisplayKind displayKind);

// The display kinds of the region popup on a region: 1..6 make the kind the region's analysis
// type and compute its grids when they are missing (true when the display changed: the grids
// were there or the computation succeeded; false when the region already had the type and its
// grids, or the computation failed); 7 recomputes the grids the region has; 8 deletes the region
// and its files (the region is gone afterwards); 9 hides it. On a region kept without its header
// (IsUnread) 1..7 compute and change nothing, and give false: the command shows
// RegionDisplayRefusal first. `analyse(region, recompute)` is RunRegionAnalysis.
bool SetRegionAnalysis(TNetwork& network, TRectRegion& region, RegionDisplayKind displayKind,
                       const std::function<bool(TRectRegion&, bool recompute)>& analyse);

// The region picker's items: "(<position>)<name>" for the regions of the network not named
// "tmprgn" (position counted from 1 in the network's list), with the region of each item.
struct RegionPick {
    std::string text;
    TRectRegion* region;
};
std::vector<RegionPick> RegionPickList(const TNetwork& network);
