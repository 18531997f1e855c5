#pragma once
// Device-independent bitmaps on wx device contexts: the profile printouts draw their picture
// into the page with PrintDIB.
#include <wx/dc.h>
#include <wx/image.h>

#include "services/dib.h"

// Result codes of PrintDIB and StretchDibBlt.
enum : int { kDibDrawn = 0, kDibNoBitmap = 1, kDibCopyFailed = 16, kDibStretchFailed = 32 };

// Draws the bitmap into the device by a print-area mode (PrintAreaMode); rect is read by the
// mode and comes back as the rectangle drawn into. Returns kDibNoBitmap without a bitmap (or an
// empty one) and draws nothing; otherwise kDibDrawn, kDibCopyFailed or kDibStretchFailed. Pixels
// are stretched by taking the nearest one, never blended. flag has no meaning and is ignored.
// The device context is used in its own pixels (no user scale).
int PrintDIB(const DibImage* dib, Rect& rect, int mode, int flag, wxDC& dc);
// Copies the part of the bitmap that falls into clip when the bitmap fills target: one to one
// when the sizes agree, else stretched.
int StretchDibBlt(wxDC& dc, const Rect& target, const Rect& clip, const DibImage& dib);
// What a device context tells about its page.
DeviceMetrics DeviceMetricsOf(const wxDC& dc);

// Conversions to and from the toolkit's images (rows from the top); source limits the part.
wxImage DibToImage(const DibImage& dib);
wxImage DibToImage(const DibImage& dib, const Rect& source);
DibImage DibFromImage(const wxImage& image);  // 24 bits per pixel
