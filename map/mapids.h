#pragma once
// The named numbers of the map view: the items of its popup menus, the display kinds of the region
// popup with the analysis types they show, what the link popup asks, and the cursors. The numbers
// are the command and resource numbers the program has always used; the map types sit with gMapType
// (map/viewstate.h).
#include <cstdint>

// Items of the map view's popup menus.
enum PopupItem : int {
    kPopupNewSite = 1100,
    kPopupNewObstacle = 1101,
    kPopupPrintMap = 1102,
    kPopupPrintPreview = 1103,
    kPopupSiteInfo = 1106,
    kPopupSiteDelete = 1107,
    kPopupRegionInfo = 1109,
    kPopupRegionHandoff = 1110,
    kPopupRegionCI = 1111,
    kPopupRegionErp = 1112,
    kPopupRegionMaxSignal = 1113,
    kPopupRegionLinkBalance = 1114,
    kPopupRegionService = 1115,
    kPopupRegionChannels = 1116,
    kPopupRegionRecalculate = 1117,
    kPopupRegionDelete = 1118,
    kPopupRegionHide = 1119,
    kPopupRegionRxThreshold = 1121,
    kPopupRegionResetThreshold = 1122,
    kPopupLinkBudgetForward = 1128,
    kPopupLinkBudgetReverse = 1129,
    kPopupLinkProfile = 1130,
    kPopupAlignFirst = 1131,
    kPopupAlignSecond = 1132,
    kPopupAlignBoth = 1133,
    kPopupLinkFirstSite = 1134,
    kPopupLinkSecondSite = 1135,
    kPopupLinkOptions = 1136,
    kPopupCoverageInfo = 1140,
    kPopupCoverageHide = 1141,
    kPopupCoverageLoad = 1142,
    kPopupCoverageUpdate = 1143,
    kPopupCoverageDelete = 1144,
    kPopupTraceProfile = 1151,
    kPopupTraceInfo = 1152,
    kPopupTraceDelete = 1153,
    kPopupTraceHide = 1154,
};

// The analysis type of a region: which result its grids hold and the map shows (the project
// file keeps the number).
enum RegionAnalysisType : int32_t {
    kAnalysisNone = 0,
    kAnalysisHandoff = 1,
    kAnalysisCI = 2,         // C/(N+I)
    kAnalysisErp = 3,        // actual mobile ERP
    kAnalysisMaxSignal = 4,  // traffic channel power
    kAnalysisService = 5,
    kAnalysisLinkBalance = 6,
};

// What the region popup asks of a region: kinds 1 to 6 show an analysis (the region's analysis
// type of the same number), 7 recomputes it, 8 deletes the region, 9 hides it.
enum RegionDisplayKind : int {
    kDisplayHandoff = 1,
    kDisplayCI = 2,
    kDisplayErp = 3,
    kDisplayMaxSignal = 4,
    kDisplayService = 5,
    kDisplayLinkBalance = 6,
    kDisplayRecalculate = 7,
    kDisplayDelete = 8,
    kDisplayHide = 9,
};

// Which way a link's budget runs: forward makes the link's first station end A.
enum class LinkDirection { Forward, Reverse };

// The ends of a link whose antennas the popup's "Optimal orientation" turns toward each other.
enum AlignEnds : int { kAlignBoth = 0, kAlignFirst = 1, kAlignSecond = 2 };

// The cursors of the map view by their resource numbers. Unknown numbers give the arrow.
enum MapCursorId : int {
    kCursorHand = 1331,
    kCursorMove = 1332,  // four-way arrow
    kCursorTick = 1333,
    kCursorArrow = 1334,
    kCursorMagnifier = 1335,
    kCursorCoverage = 1336,  // hand with a circle
    kCursorRegion = 1337,    // hand with a rectangle
    kCursorTrace = 1338,     // hand with a polyline
    kCursorSizeWE = 1343,    // the double arrows of the region handles
    kCursorSizeNS = 1344,
    kCursorSizeNWSE = 1345,
    kCursorSizeNESW = 1346,
};
