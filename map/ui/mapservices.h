#pragma once
// What the map view's mouse actions and popup items call in the other subsystems: site sheets,
// link analyses, coverage and region analyses, traces, printing. Each subsystem sets the members
// it owns when it is built; a popup item or a mouse action whose service is not set stays greyed
// or does nothing, so the view offers every item from the start and each comes alive with its
// subsystem.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "map/mapids.h"
#include "platform/geometry.h"

class MapDib;
class TCoverage;
class TLine;
class TNetwork;
class TObstacle;
struct LineData;
class TSite;
class TStuff;
class wxWindow;

struct MapServices {
    // The map objects' own dialogs: an obstacle (a new one at the map point when null) and the
    // display attributes of a link; the dialog's result (kIdCancel: cancelled).
    std::function<int(wxWindow* parent, TObstacle* obstacle, Point mapPoint)> editObstacle;
    std::function<int(wxWindow* parent, LineData& line)> editLinkAttributes;

    // Results drawn into the map's layers (palette indexes of the coverage and region groups).
    std::function<void(MapDib& layer, const Rect& client)> drawCoverages;
    std::function<void(MapDib& layer)> drawRegionResults;

    // Site property sheets by network kind (relay, trunk, cellular, CDMA) on a site, or on a new
    // site at the map point when the site is null; the sheet's result (kIdCancel: cancelled).
    std::array<std::function<int(wxWindow* parent, TSite* site, Point mapPoint)>, 4> editSite;
    // A site's property sheet in its network's kind; true after OK.
    std::function<bool(TSite* site, TNetwork* network, wxWindow* view)> editSiteProperties;
    // The link of the current network between two sites (ids; 0 = any), picked when there are
    // several; null when there is none or the choice was cancelled.
    std::function<TLine*(wxWindow* parent, int32_t siteA, int32_t siteB)> selectLink;

    // Link analyses.
    std::function<void(wxWindow* view, TLine* link)> showLinkProfile;
    std::function<void(wxWindow* view, TLine* link, LinkDirection direction)> showLinkBudget;
    std::function<void(TLine* link, AlignEnds ends)> alignLinkAntennas;
    // The profile of a free line between two window points, with the site at its start or null.
    std::function<void(wxWindow* view, Point from, Point to, TSite* site)> showPointProfile;

    // Coverage entries.
    std::function<void(TCoverage* coverage, wxWindow* parent)> showCoverageReport;
    std::function<void(TCoverage* coverage, wxWindow* parent)> showCoverageSectorLoad;

    // Analysis regions (region objects of the current network).
    // A temporary region from a window rectangle; mode RectRegion.
    std::function<bool(wxWindow* view, const Rect& clientRect)> makeTempRegion;
    // The region dialog on a region (or a new one for the map rectangle); kIdCancel: cancelled.
    std::function<int(wxWindow* view, TStuff* region, const Rect& mapRect)> editRegion;
    std::function<void(TStuff* region, wxWindow* parent)> showRegionReport;
    // Display kinds 1..9 of the region popup; true when the display changed.
    std::function<bool(wxWindow* view, TStuff* region, RegionDisplayKind displayKind)> setRegionAnalysis;
    std::function<bool(const TStuff* region)> regionLevelFilesExist;
    std::function<bool(const TStuff* region)> regionCNIFilesExist;
    // Sets the region's analysis type and computes its grids; false when it failed or was
    // cancelled.
    std::function<bool(wxWindow* parent, TStuff* region, RegionAnalysisType analysisType)> runRegionAnalysis;
    std::function<void(wxWindow* view, TStuff* region, Point mapPoint)> showStationLoad;
    std::function<void(wxWindow* view, TStuff* region)> estimateRxThreshold;
    std::function<void(TStuff* region)> restoreRxThreshold;
    std::function<void(wxWindow* view, const Rect& mapRect)> printMapArea;
    std::function<void(wxWindow* view, const Rect& mapRect)> previewMapArea;

    // Traces.
    // A new trace from the nodes drawn (map points): its dialog, id, file and list entry; true
    // when the trace was added.
    std::function<bool(wxWindow* parent, const std::vector<Point>& mapNodes)> newTrace;
    std::function<int(wxWindow* parent, TStuff* trace)> editTrace;
    std::function<void(wxWindow* view, TStuff* trace)> showTraceProfile;
    std::function<void(TStuff* trace, wxWindow* parent)> showTraceReport;

    // Area regions of the MapInfo export: the region dialog on the polygon drawn (map points).
    std::function<void(wxWindow* parent, const std::vector<Point>& mapPolygon)> defineRegion;

    // The site list's refill after a change of sites or networks.
    std::function<void()> refreshSiteList;
};

MapServices& Services();

// Refills the site list when there is one.
void RefreshSiteList();
