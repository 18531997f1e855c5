// Whether a picture in memory can be drawn on: cairo refuses pictures it cannot make, and the
// toolkit then hands out a context that draws nothing.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "platform/ui/picture.h"

namespace {
int gToolkitChecks = 0;
void CountCheck(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++gToolkitChecks; }
}  // namespace

TEST(PictureReady, APictureCairoCannotMakeIsRefused) {
    struct Case {
        int width, height;
        bool ready;
    };
    // Cairo makes no picture wider or higher than 32767 pixels, as it makes none it has no memory
    // for: both leave the same failed context.
    const Case cases[] = {{64, 48, true}, {1600, 1200, true}, {40000, 4, false}, {4, 40000, false}};
    const wxAssertHandler_t previous = wxSetAssertHandler(CountCheck);
    for (const Case& c : cases) {
        gToolkitChecks = 0;
        wxBitmap bitmap(c.width, c.height, 24);
        ASSERT_TRUE(bitmap.IsOk()) << c.width;
        {
            wxMemoryDC dc(bitmap);
            EXPECT_EQ(PictureReady(dc), c.ready) << c.width << "x" << c.height;
        }
        // The toolkit checked, failing, exactly where the picture could not be made.
        EXPECT_EQ(gToolkitChecks > 0, !c.ready) << c.width << "x" << c.height;
    }
    wxSetAssertHandler(previous);
    wxMemoryDC none;
    EXPECT_FALSE(PictureReady(none));
}
