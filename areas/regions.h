#pragma once
// Analysis regions: named rectangles of map cells with a list of sites, over which the CDMA
// multi-site analyses compute their result grids. A network owns its regions. The project file
// keeps only a region's name, analysis type and shown flag; its rectangle and sites live in its
// header file "<name>.rg0" in the project directory, which the result files ".rg1" to ".rg4"
// accompany (regionfiles.h).
//
// ".rg0": one line without line end, each value written " %d": left, top, height, width (map
// points; height before width), the number of site ids, then the site ids. The rectangle is
// (left, top, left + width, top + height).
//
// A region is kept as its header stores it, even when its rectangle is empty or reaches past the
// map area. Its result grids have the shape of that whole rectangle (RegionGridRect), so that every
// reader of a grid sees the shape its header gives; the analyses compute the cells that lie on the
// area (RegionAreaPart) and leave the others without a value.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "model/stuff.h"
#include "platform/geometry.h"

class TNetwork;
class ZelReport;

// The name of a region drawn on the map and not yet named in its dialog.
inline constexpr const char* kTempRegionName = "tmprgn";

class TRectRegion : public TStuff {
public:
    // state: the number of site ids the project reader found in the region's header (0 from the
    // dialogs); kept, read by nothing.
    TRectRegion(int32_t state, RegionData data) : data_(std::move(data)), state_(state) {}

    RegionData& GetData() { return data_; }
    const RegionData& GetData() const { return data_; }
    int32_t GetState() const { return state_; }
    int GetTypeCode() const override { return kRegionType; }
    std::string GetName() const override { return data_.name; }
    std::string GetLabel() const override { return data_.name; }

    // The "Region Info" report, with the sites' names from the current network.
    void ShowReport(ReportHost& host) override;
    // Whether a window point lies in the region's window rectangle (right and bottom excluded).
    bool HitTest(Point client) const override;
    // The region's header did not read when the project was opened: the region holds only what
    // the project file gave (name, analysis type, shown flag; no rectangle, no sites) and stays
    // so, written back as it was read and its files left alone, until the user deletes it.
    bool IsUnread() const { return unread_; }
    void MarkUnread() { unread_ = true; }

    // The eight resize handles at the current zoom (RegionHandleAt), rebuilt first; the cursor of
    // the handle under the point and its code, or 0 and -1.
    int HitHandle(Point client, int& handle);
    void BuildHandles();
    const std::array<Rect, 8>& Handles() const { return handles_; }

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    RegionData data_;
    int32_t state_;
    bool unread_ = false;
    std::array<Rect, 8> handles_{};  // window points, in the order RegionHandleAt tests them
};

// For a region kept without its header (IsUnread): the warning that it can only be deleted (the
// command shows it and does nothing else); "" for any other region.
std::string UnreadRegionWarning(const TRectRegion& region);

// The region object of a map object, or null for any other object.
TRectRegion* AsRegion(TStuff* object);
const TRectRegion* AsRegion(const TStuff* object);

// The progress window's title of an analysis type ("Handoff", "C/(N+I)", "Actual Mobile ERP",
// "Traffic Chanel Power", "Service", "Link Balance"), untranslated; "" for any other code.
const char* RegionResultCaption(int32_t type);
// The line "Region Info" prints for an analysis type ("Handoff zones", "C/(N+I)", "Actual mobile
// ERP", "Traffic channel power", "Service zones", "Link Balance"), untranslated; "" for others.
const char* RegionReportText(int32_t type);

// The "Region Info" report: width 43; an empty line, `Region "<name>"` (bold), "<text> for
// stations:" (bold; empty for type 0 and unknown types), an empty line, then per site id
// "  Station: <site name> (#<id>)" (a site the network lacks shows an empty name). Throws
// ZelError("Error: Out of memory") when a line cannot be added.
std::unique_ptr<ZelReport> BuildRegionReport(const RegionData& data, const TNetwork* network);

// The resize handles of a window rectangle R: eight 5-pixel strips inside it, tested in the order
// left edge, right edge, top edge, bottom edge, top-left, top-right, bottom-left, bottom-right.
// Returns the cursor (1343 left/right, 1344 top/bottom, 1345 top-left and bottom-right, 1346
// top-right and bottom-left) and the handle (0 top-left, 1 left, 2 bottom-left, 3 top, 4 bottom,
// 5 top-right, 6 right, 7 bottom-right), or 0 and -1.
int RegionHandleAt(const Rect& region, Point p, int& handle);

// The rectangle of the region's result grids: the whole rectangle of its header, also where it
// reaches past the map area. Empty for an empty rectangle.
Rect RegionGridRect(const RegionData& data);
// The part of the region's rectangle that lies on the open map area: the cells its analyses
// compute. Empty for a rectangle that is empty or lies off the area.
Rect RegionAreaPart(const RegionData& data);
// The part of a rectangle of map points that lies on the open map area (empty when none does).
Rect OnMapArea(const Rect& rect);
// Whether the region's grids would hold more cells than the whole map area: only a damaged or
// foreign header gives such a rectangle, and its grids are not computed.
bool RegionGridTooLarge(const RegionData& data);

// The path of a region's file: the project directory, the region name and the extension
// (".rg0" .. ".rg4").
std::string RegionFilePath(const std::string& name, std::string_view extension);

// The content of a region's ".rg0" file.
std::string FormatRegionHeader(const RegionData& data);

struct RegionHeader {
    Rect rect;
    std::vector<int32_t> siteIds;
    friend bool operator==(const RegionHeader&, const RegionHeader&) = default;
};
enum class RegionHeaderStatus {
    Ok,
    BadRectangle,  // the five integers do not read (or the count is negative)
    BadSiteId,     // a site id does not read
};
// Reads a ".rg0" text: whitespace-separated integers as C's "%d" reads them (leading blanks
// skipped; anything after the last value ignored). BadSiteId leaves the rectangle and the ids
// read before the bad one in header; BadRectangle leaves header as it was.
RegionHeaderStatus ParseRegionHeader(std::string_view text, RegionHeader& header);

// Writes the region's ".rg0" file safely and registers it in the project's log (with the
// current network's name). Throws ZelError "Fail to create file<path>" when the file cannot be
// written or the name cannot be a file name (the command shows it as a warning).
void SaveRegionHeader(const RegionData& data);
