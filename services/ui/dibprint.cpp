/*
 * Turns a DIB into a wxImage and back, and places a DIB on a device context. PrintDIB fits the
 * rectangle to the page and hands it to StretchDibBlt, which plans the copy, converts just the
 * needed source part with DibToImage and draws it. Drawing takes one of three routes: a plain
 * copy, a stretch in memory, or a stretch by the device.
 */
#include "services/ui/dibprint.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Up to this many target pixels a stretch is made in memory; larger ones (whole printed pages at
// printer resolution) are left to the device.
constexpr int64_t kMaxStretchInMemory = 16 * 1024 * 1024;
}  // namespace

DeviceMetrics DeviceMetricsOf(const wxDC& dc) {
    const wxSize size = dc.GetSize();
    const wxSize ppi = dc.GetPPI();
    return {size.x, size.y, ppi.x, ppi.y};
}

wxImage DibToImage(const DibImage& dib) { return DibToImage(dib, {0, 0, dib.Width(), dib.Height()}); }

// The wanted part is cut to the bitmap first, so an oversized rectangle yields a smaller image; no
// overlap yields an invalid wxImage, which callers detect with IsOk.
wxImage DibToImage(const DibImage& dib, const Rect& wanted) {
    const Rect source = wanted.Intersect({0, 0, dib.Width(), dib.Height()});
    if (dib.Empty() || source.IsEmpty()) return wxImage();
    // The false skips clearing the pixels, since the loops below write every byte.
    wxImage image(source.Width(), source.Height(), false);
    if (!image.IsOk()) return image;
    unsigned char* out = image.GetData();
    std::array<ColorRef, 256> palette{};
    if (dib.BitCount() == 8)
        for (int i = 0; i < 256; ++i) palette[size_t(i)] = dib.PaletteEntry(i);
    for (int y = source.top; y < source.bottom; ++y) {
        const uint8_t* row = dib.Row(y);
        for (int x = source.left; x < source.right; ++x) {
            if (dib.BitCount() == 8) {
                const ColorRef c = palette[row[x]];
                *out++ = static_cast<unsigned char>(RedOf(c));
                *out++ = static_cast<unsigned char>(GreenOf(c));
                *out++ = static_cast<unsigned char>(BlueOf(c));
            } else {
                // A 24-bit DIB stores blue, green, red while wxImage wants red, green, blue, so
                // the bytes are taken in reverse: 10 20 30 becomes 30 20 10.
                const uint8_t* p = row + size_t(x) * 3;
                *out++ = p[2];
                *out++ = p[1];
                *out++ = p[0];
            }
        }
    }
    return image;
}

// Only the colour bytes are read, so an alpha channel or mask does not come across. The input is
// packed without row padding, hence one pointer runs through all rows, while each output row is
// fetched by Row.
DibImage DibFromImage(const wxImage& image) {
    if (!image.IsOk()) return DibImage();
    DibImage dib = DibImage::Create(image.GetWidth(), image.GetHeight(), 24);
    const unsigned char* in = image.GetData();
    for (int y = 0; y < dib.Height(); ++y) {
        uint8_t* row = dib.Row(y);
        for (int x = 0; x < dib.Width(); ++x, in += 3) {
            row[size_t(x) * 3] = in[2];
            row[size_t(x) * 3 + 1] = in[1];
            row[size_t(x) * 3 + 2] = in[0];
        }
    }
    return dib;
}

int StretchDibBlt(wxDC& dc, const Rect& target, const Rect& clip, const DibImage& dib) {
    const DibBlitPlan plan = PlanDibBlit(target, clip, dib.Width(), dib.Height());
    // Nothing of the bitmap falls into the clip: that counts as success.
    if (plan.empty) return kDibDrawn;
    const wxImage part = DibToImage(dib, plan.source);
    if (!part.IsOk()) return plan.oneToOne ? kDibCopyFailed : kDibStretchFailed;
    const Rect& d = plan.dest;
    if (plan.oneToOne) {
        wxBitmap bitmap(part);
        if (!bitmap.IsOk()) return kDibCopyFailed;
        dc.DrawBitmap(bitmap, d.left, d.top, false);
        return kDibDrawn;
    }
    // The product is taken in 64 bits so it cannot overflow an int. 4000 x 4000 = 16,000,000 stays
    // under the limit of 16,777,216; 5000 x 7000 = 35,000,000 goes to the device.
    if (int64_t(d.Width()) * d.Height() <= kMaxStretchInMemory) {
        // Each target pixel takes the nearest source pixel.
        const wxImage scaled = part.Scale(d.Width(), d.Height(), wxIMAGE_QUALITY_NEAREST);
        wxBitmap bitmap(scaled);
        if (!scaled.IsOk() || !bitmap.IsOk()) return kDibStretchFailed;
        dc.DrawBitmap(bitmap, d.left, d.top, false);
        return kDibDrawn;
    }
    wxBitmap bitmap(part);
    if (!bitmap.IsOk()) return kDibStretchFailed;
    wxMemoryDC source(bitmap);
    // The part is already cropped, so the source origin is 0, 0 and not that of plan.source.
    if (!dc.StretchBlit(d.left, d.top, d.Width(), d.Height(), &source, 0, 0, part.GetWidth(), part.GetHeight()))
        return kDibStretchFailed;
    return kDibDrawn;
}

int PrintDIB(const DibImage* dib, Rect& rect, int mode, int /*flag*/, wxDC& dc) {
    if (!dib || dib->Empty()) return kDibNoBitmap;
    if (!FitPrintArea(DeviceMetricsOf(dc), rect, mode, dib->Width(), dib->Height())) return kDibStretchFailed;
    // The fitted rectangle serves as both target and clip, so the clip cuts nothing off.
    return StretchDibBlt(dc, rect, rect, *dib);
}
