#pragma once
// The program's own tool glyphs and icons, drawn at start-up.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

wxBitmap ToolGlyph(int commandId, int size = 24);
wxIconBundle ProgramIcons();

// The pictures of the history window's rows.
enum HistoryGlyphId : int { kHistoryCoverage = 0, kHistoryLineOfSight = 1, kHistoryTrace = 2, kHistoryRegion = 3 };
wxBitmap HistoryGlyph(int image, int size = 20);
// The pictures of the site list's nodes.
enum SiteListGlyphId : int {
    kSiteListSite = 0,
    kSiteListSelectedSite = 1,
    kSiteListNetwork = 2,
    kSiteListCurrentNetwork = 3,
};
wxBitmap SiteListGlyph(int image, int size = 18);
