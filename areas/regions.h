#pragma once
// Analysis regions: named rectangles of map cells with a list of sites, over which the CDMA
// multi-site analyses compute their result grids. A network owns its regions. The project file
// keeps only a region's name, analysis type and shown flag; its rectangle and sites live in its
// header file "<name>.rg0" in the project directory, which the result files ".rg1" to ".rg4"
// accompany.
//
// ".rg0": one line without line end, each value written " %d": left, top, height, width (map
// points; height before width), the number of site ids, then the site ids. The rectangle is
// (left, top, left + width, top + height).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "model/stuff.h"
#include "platform/geometry.h"

class TRectRegion : public TStuff {
public:
    // state: the number of site ids the project reader found in the region's header (0 from the
    // dialogs); kept, read by nothing.
    TRectRegion(int32_t state, RegionData data) : data_(std::move(data)), state_(state) {}

    RegionData& GetData() { return data_; }
    const RegionData& GetData() const { return data_; }
    int32_t GetState() const { return state_; }
    int GetTypeCode() const override { return kRegionType; }

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    RegionData data_;
    int32_t state_;
};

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
// current network's name). False, after the warning "Fail to create file<path>", when the file
// cannot be written or the name cannot be a file name.
bool WriteRegionHeader(const RegionData& data);
