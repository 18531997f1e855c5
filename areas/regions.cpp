/*
 * Implements the region object and the functions around it: its report, its resize handles, the
 * rectangles of its grids and its header file. TRectRegion's methods hand their own record, with
 * the globals for the current network and view, to functions that work on plain RegionData. Map
 * points become window points in WindowRectOf alone, so hit test and handles agree.
 * ParseRegionHeader undoes FormatRegionHeader, so a change to the order of the values must be made
 * in both.
 */
#include "areas/regions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "areas/regionfiles.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "services/paths.h"
#include "services/report.h"
#include "services/texts.h"

TRectRegion* AsRegion(TStuff* object) {
    // The type code is compared first, so the cast runs only for objects that call themselves
    // regions; null comes back as null.
    return object && object->GetTypeCode() == kRegionType ? dynamic_cast<TRectRegion*>(object) : nullptr;
}
const TRectRegion* AsRegion(const TStuff* object) {
    return object && object->GetTypeCode() == kRegionType ? dynamic_cast<const TRectRegion*>(object) : nullptr;
}

std::string UnreadRegionWarning(const TRectRegion& region) {
    if (!region.IsUnread()) return {};
    return StrPrintf(tr("The file of the region \"%s\" did not read when the project was opened: the region "
                        "can only be deleted."),
                     region.GetData().name.c_str());
}

namespace {
struct AnalysisTexts {
    int32_t type;
    const char* caption;
    const char* report;
};
// N_ only marks the texts for translation; whoever shows one passes it through tr, as
// BuildRegionReport does.
constexpr AnalysisTexts kAnalysisTexts[] = {
    {kAnalysisHandoff, N_("Handoff"), N_("Handoff zones")},
    {kAnalysisCI, N_("C/(N+I)"), N_("C/(N+I)")},
    {kAnalysisErp, N_("Actual Mobile ERP"), N_("Actual mobile ERP")},
    {kAnalysisMaxSignal, N_("Traffic Chanel Power"), N_("Traffic channel power")},
    {kAnalysisService, N_("Service"), N_("Service zones")},
    {kAnalysisLinkBalance, N_("Link Balance"), N_("Link Balance")},
};
const AnalysisTexts* TextsOf(int32_t type) {
    for (const AnalysisTexts& t : kAnalysisTexts)
        if (t.type == type) return &t;
    return nullptr;
}
}  // namespace

const char* RegionResultCaption(int32_t type) {
    const AnalysisTexts* t = TextsOf(type);
    return t ? t->caption : "";
}

const char* RegionReportText(int32_t type) {
    const AnalysisTexts* t = TextsOf(type);
    return t ? t->report : "";
}

std::unique_ptr<ZelReport> BuildRegionReport(const RegionData& data, const TNetwork* network) {
    auto report = std::make_unique<ZelReport>(tr("Region Info"), 43);
    ReportLineWriter out(*report, "regions");
    out.Line("");
    out.Line(std::string(tr("Region")) + " \"" + data.name + "\"", 700);
    const char* text = RegionReportText(data.type);
    // A type without a text still adds its line, empty, so the site list starts at the same row
    // for every type.
    out.Line(*text ? StrPrintf("%s %s", tr(text), tr("for stations:")) : std::string(), 700);
    out.Line("");
    for (int32_t id : data.siteIds) {
        // Without a network, or for an id it lacks, the line is still printed with an empty name,
        // so the list keeps every id of the region.
        const TSite* site = network ? network->FindSite(id) : nullptr;
        out.Line(StrPrintf("  %s: %s (#%d)", tr("Station"), site ? site->GetName().c_str() : "", id));
    }
    return report;
}

namespace {
// The eight strips of RegionHandleAt in its order.
std::array<Rect, 8> RegionHandleRects(const Rect& r) {
    // For a window rectangle (100, 50, 200, 150) the left strip is (100, 55, 105, 145) and the
    // top-left corner (100, 50, 105, 55): the edges stop 5 pixels short of the corners.
    return {{
        {r.left, r.top + 5, r.left + 5, r.bottom - 5},
        {r.right - 5, r.top + 5, r.right, r.bottom - 5},
        {r.left + 5, r.top, r.right - 5, r.top + 5},
        {r.left + 5, r.bottom - 5, r.right - 5, r.bottom},
        {r.left, r.top, r.left + 5, r.top + 5},
        {r.right - 5, r.top, r.right, r.top + 5},
        {r.left, r.bottom - 5, r.left + 5, r.bottom},
        {r.right - 5, r.bottom - 5, r.right, r.bottom},
    }};
}

// The handle code and cursor of each strip of RegionHandleRects.
constexpr int kHandleCodes[8] = {1, 6, 3, 4, 0, 5, 2, 7};
// Both tables are indexed by strip and must keep its order: strip 4, the top-left corner, gives
// code 0 and the NWSE cursor.
constexpr int kHandleCursors[8] = {kCursorSizeWE,   kCursorSizeWE,   kCursorSizeNS,   kCursorSizeNS,
                                   kCursorSizeNWSE, kCursorSizeNESW, kCursorSizeNESW, kCursorSizeNWSE};

// The first strip that holds the point wins. In a rectangle 8 wide and 20 high, left and right
// strips overlap from x = 3 to 5, and a point there takes the left handle.
int HandleIn(const std::array<Rect, 8>& strips, Point p, int& handle) {
    for (size_t i = 0; i < strips.size(); ++i)
        if (strips[i].Contains(p)) {
            handle = kHandleCodes[i];
            return kHandleCursors[i];
        }
    handle = -1;
    return 0;
}

// Normalized first, so that a rectangle with swapped edges can still be hit; needs gAreaView to be
// set.
Rect WindowRectOf(const RegionData& d) { return MapRectToScreen(d.rect.Normalized(), gAreaView->zoom); }
}  // namespace

int RegionHandleAt(const Rect& region, Point p, int& handle) { return HandleIn(RegionHandleRects(region), p, handle); }

void TRectRegion::ShowReport(ReportHost& host) {
    std::unique_ptr<ZelReport> report;
    try {
        report = BuildRegionReport(data_, gCurrentNetwork);
    } catch (const ZelError&) {
        return;  // the report said why when its line could not be added
    }
    host.ShowReport(std::move(report), true, 1.5f);
}

bool TRectRegion::HitTest(Point client) const { return WindowRectOf(data_).Contains(client); }

void TRectRegion::BuildHandles() { handles_ = RegionHandleRects(WindowRectOf(data_)); }

int TRectRegion::HitHandle(Point client, int& handle) {
    // Zoom or rectangle may have changed since the last call, so stored strips are not reused.
    BuildHandles();
    return HandleIn(handles_, client, handle);
}

Rect RegionGridRect(const RegionData& d) {
    if (d.rect.IsEmpty()) return {};
    return d.rect;
}

Rect RegionAreaPart(const RegionData& d) {
    if (d.rect.IsEmpty()) return {};
    return OnMapArea(d.rect);
}

Rect OnMapArea(const Rect& rect) { return rect.Intersect(Rect{0, 0, gAreaWidth, gAreaHeight}); }

bool RegionGridTooLarge(const RegionData& d) {
    const Rect g = RegionGridRect(d);
    const int64_t cells = static_cast<int64_t>(g.Width()) * g.Height();
    // Products are taken in 64 bits: 70000 by 70000 cells would overflow 32. With no map area the
    // limit is 1 cell, not 0.
    const int64_t area = std::max<int64_t>(static_cast<int64_t>(std::max(gAreaWidth, 0)) * std::max(gAreaHeight, 0), 1);
    return cells > area;
}

std::string RegionFilePath(const std::string& name, std::string_view extension) {
    return GetFilePath(DirKind::Project, name + std::string(extension));
}

std::string FormatRegionHeader(const RegionData& d) {
    // Rectangle (10, 20, 110, 70) with sites 7 and 9 gives " 10 20 50 100 2 7 9".
    std::string text = StrPrintf(" %d %d %d %d %d", d.rect.left, d.rect.top, d.rect.Height(), d.rect.Width(),
                                 static_cast<int>(d.siteIds.size()));
    for (int32_t id : d.siteIds) text += StrPrintf(" %d", id);
    return text;
}

namespace {
// C's "%d": white space skipped, an optional sign, digits; false when no number is there or it
// does not fit.
bool ScanInt(std::string_view text, size_t& pos, int32_t& value) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    std::string_view rest = text.substr(pos);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are removed
    // beforehand.
    if (!DropPlusSign(rest)) return false;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc()) return false;
    // Measured from the start of the text, so a dropped plus sign is counted too.
    pos = static_cast<size_t>(ptr - text.data());
    return true;
}
}  // namespace

RegionHeaderStatus ParseRegionHeader(std::string_view text, RegionHeader& header) {
    size_t pos = 0;
    int32_t v[5] = {};
    for (int32_t& value : v)
        if (!ScanInt(text, pos, value)) return RegionHeaderStatus::BadRectangle;
    if (v[4] < 0) return RegionHeaderStatus::BadRectangle;
    RegionHeader h;
    // Summed in a wider type, since left 2147483647 plus width 1 does not fit in 32 bits; such a
    // header is rejected.
    const long long right = static_cast<long long>(v[0]) + v[3], bottom = static_cast<long long>(v[1]) + v[2];
    if (right > INT32_MAX || right < INT32_MIN || bottom > INT32_MAX || bottom < INT32_MIN)
        return RegionHeaderStatus::BadRectangle;
    // Values 10 20 50 100 give (10, 20, 110, 70): v[2] is the height, v[3] the width.
    h.rect = {v[0], v[1], static_cast<int>(right), static_cast<int>(bottom)};
    // The list grows only as ids are read: a count of 1000 followed by three ids ends at the
    // fourth with BadSiteId.
    for (int32_t i = 0; i < v[4]; ++i) {
        int32_t id = 0;
        if (!ScanInt(text, pos, id)) {
            header = std::move(h);  // the rectangle and the ids before the bad one
            return RegionHeaderStatus::BadSiteId;
        }
        h.siteIds.push_back(id);
    }
    header = std::move(h);
    return RegionHeaderStatus::Ok;
}

// Sees only the record, not the unread mark: callers must rule out an unread region first, or its
// header would be overwritten with an empty rectangle.
void SaveRegionHeader(const RegionData& data) {
    const std::string path = RegionFilePath(data.name, ".rg0");
    try {
        // Checked inside the try, so a bad name is reported with the same message as a failed
        // write.
        if (!IsSafeFileName(data.name)) throw ZelError("unsafe file name");
        SafeWriteFile(path, FormatRegionHeader(data));
    } catch (const ZelError&) {
        throw ZelError(std::string(tr("Fail to create file")) + path, "regions", __LINE__);
    }
    // Reached only after the write succeeded, so a file that could not be written is not
    // registered.
    RegisterRegionFile(data, data.name + ".rg0");
}
