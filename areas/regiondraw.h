#pragma once
// Drawing the results of the analysis regions into the map view's results layer (8-bit palette
// indexes): every shown region of the current network whose grids are present, in list order (a
// later region covers an earlier one), each pixel the colour its analysis type gives the cell
// under it: maximum signal, C/(N+I) and mobile ERP banded by the project's level tables, link
// balance, service group and handoff class.
//
// A region whose grids are missing or of another size is skipped; one whose best-site grid names
// a site the network no longer has stops at that cell, and "Invalid site ID" goes to the thread's
// warning scope (once per region) for the view to show after its paint.
class MapDib;
struct RegionData;

void DrawRegionResults(MapDib& layer);
// One region (its grids tested first); false when they are missing.
bool DrawRegionResult(MapDib& layer, const RegionData& data);
