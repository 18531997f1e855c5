// Bitmaps drawn into device contexts: PrintDIB on a memory device and on a printed PDF page.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/print.h>

#include "services/ui/dibprint.h"
#include "services/ui/printer.h"
#include "services/ui/printing.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"
#include "tests/support/ui/printdialog.h"

namespace {
const ColorRef kRed = Rgb(255, 0, 0), kBlue = Rgb(0, 0, 255), kWhite = Rgb(255, 255, 255);

// Left half red, right half blue, with a green pixel in the top-left corner.
DibImage Halves(int width, int height, int bits) {
    DibImage d = DibImage::Create(width, height, bits);
    // Palette entry 0 is left alone: 1 is red, 2 blue and 3 the green of the corner, so an index
    // that gets lost on the way doesn't pass for one of the three.
    if (bits == 8) {
        d.SetPaletteEntry(1, kRed);
        d.SetPaletteEntry(2, kBlue);
        d.SetPaletteEntry(3, Rgb(0, 255, 0));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division puts the middle column of an odd width in the blue half: for width
            // 7 the limit is 3, so columns 0 to 2 are red and 3 to 6 blue.
            ColorRef c = x < width / 2 ? kRed : kBlue;
            if (bits == 8)
                d.SetPixelIndex(x, y, c == kRed ? 1 : 2);
            else
                d.SetPixel(x, y, c);
        }
    // Written after the loop, which has already coloured this pixel like the rest of its half.
    if (bits == 8)
        d.SetPixelIndex(0, 0, 3);
    else
        d.SetPixel(0, 0, Rgb(0, 255, 0));
    return d;
}

// A white page in memory.
struct Page {
    Page(int w, int h) : bitmap(w, h, 24), dc(bitmap) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxImage Image() {
        // The bitmap is taken out of the device context while it is converted, since wxWidgets
        // wants a bitmap deselected before its pixels are read elsewhere. Selecting it again lets
        // a test go on drawing.
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }
    // Must stay declared before dc: members are built in this order, and dc is constructed on the
    // finished bitmap. Destruction runs the other way, so dc lets go first.
    wxBitmap bitmap;
    wxMemoryDC dc;
};

ColorRef At(const wxImage& image, int x, int y) {
    return Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool AllWhite(const wxImage& image) {
    const unsigned char* p = image.GetData();
    // wxImage keeps three bytes per pixel, so one flat loop covers all channels. The size_t cast
    // makes the whole product unsigned and wide.
    for (size_t i = 0, n = size_t(image.GetWidth()) * image.GetHeight() * 3; i < n; ++i)
        if (p[i] != 255) return false;
    return true;
}

// A printout that draws one bitmap into the page with 20 mm margins, as the profile printouts do.
class BitmapPrintout : public wxPrintout {
public:
    // Only a reference is kept, so the bitmap must outlive the printout.
    explicit BitmapPrintout(const DibImage& dib) : dib_(dib) {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override { *minPage = *maxPage = *from = *to = 1; }
    bool OnPrintPage(int) override {
        // Goes in as margins and comes back as the rectangle drawn, in device units; the copy in
        // drawn is therefore taken after the call.
        Rect margins{20, 20, 20, 20};
        result = PrintDIB(&dib_, margins, kPrintAreaMargins, 0, *GetDC());
        drawn = margins;
        // Saved while the printer's device context exists, so that the test can work out the
        // expected area once printing is over.
        metrics = DeviceMetricsOf(*GetDC());
        // The job goes on whatever PrintDIB answered; the test reads the answer from result, which
        // stays -1 if no page was printed.
        return true;
    }
    int result = -1;
    Rect drawn;
    DeviceMetrics metrics;

private:
    const DibImage& dib_;
};
}  // namespace

TEST(PrintDIBTest, WithoutABitmapNothingIsDrawn) {
    Page page(200, 100);
    Rect r{20, 20, 20, 20};
    EXPECT_EQ(PrintDIB(nullptr, r, kPrintAreaMargins, 0, page.dc), kDibNoBitmap);
    DibImage empty;
    EXPECT_EQ(PrintDIB(&empty, r, kPrintAreaPage, 0, page.dc), kDibNoBitmap);
    // On this path the rectangle keeps its margins instead of receiving a drawn area.
    EXPECT_EQ(r, (Rect{20, 20, 20, 20}));
    EXPECT_TRUE(AllWhite(page.Image()));
}

TEST(PrintDIBTest, MarginsModeFillsThePageKeepingProportions) {
    for (int bits : {8, 24}) {
        Page page(600, 800);
        DibImage dib = Halves(40, 20, bits);
        Rect r{20, 20, 20, 20};
        ASSERT_EQ(PrintDIB(&dib, r, kPrintAreaMargins, 1234, page.dc), kDibDrawn);
        Rect expected{20, 20, 20, 20};
        // FitPrintArea gets no counterpart of the 1234 passed above, so equal rectangles also show
        // that this argument doesn't change the area in margins mode.
        ASSERT_TRUE(FitPrintArea(DeviceMetricsOf(page.dc), expected, kPrintAreaMargins, 40, 20));
        EXPECT_EQ(r, expected);
        EXPECT_NEAR(double(r.Width()) / r.Height(), 2.0, 0.02);
        wxImage image = page.Image();
        const int midY = (r.top + r.bottom) / 2;
        // A quarter and three quarters of the width lie in the middle of each half, well away from
        // the edge between the colours.
        EXPECT_EQ(At(image, r.left + r.Width() / 4, midY), kRed) << bits;
        EXPECT_EQ(At(image, r.left + 3 * r.Width() / 4, midY), kBlue) << bits;
        EXPECT_EQ(At(image, r.left, r.top), Rgb(0, 255, 0)) << bits;  // the corner pixel, stretched
        EXPECT_EQ(At(image, r.left - 1, midY), kWhite);
        // right and bottom are exclusive: the column at r.right is already outside the picture,
        // while r.left is its first column.
        EXPECT_EQ(At(image, r.right, midY), kWhite);
        EXPECT_EQ(At(image, r.left + 5, r.bottom), kWhite);
        EXPECT_EQ(At(image, r.left + 5, r.top - 1), kWhite);
        // Nearest pixels only: no blended colours along the red-blue edge.
        for (int x = r.left; x < r.right; ++x) {
            ColorRef c = At(image, x, midY);
            EXPECT_TRUE(c == kRed || c == kBlue) << x;
        }
    }
}

TEST(PrintDIBTest, OneToOneAndClippedCopies) {
    Page page(100, 60);
    DibImage dib = Halves(40, 20, 24);
    // The target is 40 by 20, the size of the bitmap, and the clip is the whole page, so page
    // pixel (10 + x, 10 + y) must equal source pixel (x, y).
    EXPECT_EQ(StretchDibBlt(page.dc, {10, 10, 50, 30}, {0, 0, 100, 60}, dib), kDibDrawn);
    wxImage image = page.Image();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(At(image, 10 + x, 10 + y), dib.PixelColor(x, y)) << x << "," << y;
    EXPECT_EQ(At(image, 9, 10), kWhite);
    EXPECT_EQ(At(image, 50, 10), kWhite);

    // Twice the size through a clip: only the clipped part, each source pixel 2 x 2.
    Page big(100, 60);
    EXPECT_EQ(StretchDibBlt(big.dc, {0, 0, 80, 40}, {20, 10, 60, 30}, dib), kDibDrawn);
    wxImage clipped = big.Image();
    EXPECT_EQ(At(clipped, 19, 15), kWhite);
    EXPECT_EQ(At(clipped, 60, 15), kWhite);
    EXPECT_EQ(At(clipped, 30, 9), kWhite);
    EXPECT_EQ(At(clipped, 30, 30), kWhite);
    // At double size the page position is halved: (20, 10) shows source pixel (10, 5). The clip
    // cuts the picture without moving or rescaling it.
    EXPECT_EQ(At(clipped, 20, 10), dib.PixelColor(10, 5));
    // 39 / 2 = 19 is the last red column and 40 / 2 = 20 the first blue one.
    EXPECT_EQ(At(clipped, 39, 29), kRed);
    EXPECT_EQ(At(clipped, 40, 10), kBlue);
    // Nothing to draw when the clip misses the target.
    Page none(100, 60);
    // The target ends at column 80 and the clip starts at 90. An empty overlap still counts as
    // drawn, not as an error.
    EXPECT_EQ(StretchDibBlt(none.dc, {0, 0, 80, 40}, {90, 0, 100, 60}, dib), kDibDrawn);
    EXPECT_TRUE(AllWhite(none.Image()));
}

TEST(PrintDIBTest, ImagesBothWays) {
    DibImage dib = Halves(7, 3, 8);
    wxImage image = DibToImage(dib);
    ASSERT_TRUE(image.IsOk());
    DibImage back = DibFromImage(image);
    // The way back gives 24 bits without a palette, so the loop compares colours, not indices.
    EXPECT_EQ(back.BitCount(), 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(back.PixelColor(x, y), dib.PixelColor(x, y));
    // Right and bottom are exclusive here too: 7 - 3 = 4 columns and 3 - 1 = 2 rows, with source
    // pixel (3, 1) at the origin.
    wxImage part = DibToImage(dib, {3, 1, 7, 3});
    EXPECT_EQ(part.GetSize(), wxSize(4, 2));
    EXPECT_EQ(At(part, 0, 0), dib.PixelColor(3, 1));
    EXPECT_FALSE(DibToImage(DibImage()).IsOk());
    EXPECT_TRUE(DibFromImage(wxImage()).Empty());
}

TEST(PrintDIBTest, APrintedPageCarriesTheBitmap) {
    TempDir dir;
    const std::string pdf = dir.File("profile.pdf");
    DibImage dib = Halves(400, 200, 24);
    BitmapPrintout printout(dib);
    // Has to come before the dialog opens, since it changes the shared printer settings to write
    // to this file.
    PrintToPdf(PrinterData(), pdf);
    bool printed = false;
    // Two results are checked: the helper's own, and that of PrintWithDialog, which the lambda
    // carries out through printed.
    EXPECT_TRUE(PressPrintInTheDialog([&] { printed = PrintWithDialog(nullptr, printout); }));
    EXPECT_TRUE(printed);
    EXPECT_EQ(printout.result, kDibDrawn);
    // Within the 20 mm margins of the page, with the bitmap's proportions.
    Rect expected{20, 20, 20, 20};
    ASSERT_TRUE(FitPrintArea(printout.metrics, expected, kPrintAreaMargins, 400, 200));
    EXPECT_EQ(printout.drawn, expected);
    EXPECT_GT(printout.drawn.left, 0);
    std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // An image object in the file shows that the bitmap itself reached the page; a blank page
    // would pass the header check as well.
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
    // The settings are shared by the whole program; fresh ones keep later tests from printing to
    // this file.
    PrinterData() = wxPrintData();
}
