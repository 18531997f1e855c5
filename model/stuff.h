#pragma once
// Map objects: everything the planner places on the map and the map view draws, picks, drags or
// describes (stations, sites, links, obstacles, coverage entries, analysis regions, traces)
// shares the small interface of TStuff, so the view and the object lists treat them alike.
//
// Contract with the map view:
// - Painting: Paint(canvas, scale, pass) with scale 1 on the screen and the printer's resolution
//   over the screen's when printing; symbol sizes are multiplied by the scale, link lines are
//   not. Passes: 1 symbol or line, 2 the label's connector, 3 the label's box and text. The view
//   paints links pass 1, links pass 2, sites pass 2, links pass 3, obstacles pass 1, sites
//   pass 3, sites pass 1.
// - Hit testing: HitTest takes a point in the view's client coordinates; the object converts its
//   own map position with the coordinate chain at the view's zoom and origin (gAreaView). The
//   view asks sites, links, obstacles, then the shown traces, regions and coverage entries.
// - Dragging: GetGeometry gives the id, the map position and the frame size in pixels.
// - Information: ShowReport hands the object's report to the host that shows it.
#include <cstdint>
#include <memory>
#include <string>

#include "map/coords.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "services/report.h"

// The common head of the data records of map objects.
struct StuffData {
    int32_t id = 0;     // unique within its list; the project's subscriber uses -1
    std::string name;   // shown on the map and in lists
    Point mapPosition;  // grid point of the map area, the position every calculation uses
    // Longitude and latitude in arc-seconds. Carried along only: code that needs a geographic
    // position converts the map position (MapPointToGeo).
    GeoPoint geoPosition;
    friend bool operator==(const StuffData&, const StuffData&) = default;
};

// Type codes of map objects; no class answers 4.
enum StuffType : int {
    kStationType = 0,
    kSiteType = 1,
    kLinkType = 2,
    kObstacleType = 3,
    kRegionType = 5,
    kTraceType = 6,
    kCoverageType = 7,
};

class TStuff {
public:
    TStuff() = default;
    // An object's record belongs to it alone: copying would share or lose it.
    TStuff(const TStuff&) = delete;
    TStuff& operator=(const TStuff&) = delete;
    virtual ~TStuff() = default;

    virtual int GetTypeCode() const { return kStationType; }
    virtual std::string GetIdText() const { return "0"; }
    virtual std::string GetName() const { return "NoName"; }
    virtual std::string GetLabel() const { return "NoName"; }
    virtual void Paint(Canvas& /*canvas*/, int /*scale*/, int /*pass*/) {}
    // Leaves the outputs unchanged unless the object can be dragged.
    virtual void GetGeometry(int32_t& /*id*/, Point& /*mapPosition*/, Size& /*size*/) const {}
    virtual void ShowReport(ReportHost& /*host*/) {}
    virtual bool HitTest(Point /*client*/) const { return false; }

    // The object's own data record, valid for the whole of its life; null for objects without
    // one (links and coverage entries).
    const StuffData* Data() const { return DataRecord(); }
    StuffData* Data() { return const_cast<StuffData*>(DataRecord()); }

protected:
    virtual const StuffData* DataRecord() const { return nullptr; }
};
