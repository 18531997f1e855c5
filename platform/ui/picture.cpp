/*
 * Looks for an error in both the cairo context and its target surface, since either can hold the
 * failure; a renderer other than cairo counts as ready.
 */
#include "platform/ui/picture.h"

#include <cairo/cairo.h>
#include <wx/graphics.h>

bool PictureReady(const wxDC& dc) {
    if (!dc.IsOk()) return false;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    wxGraphicsRenderer* renderer = gc ? gc->GetRenderer() : nullptr;
    if (!renderer || renderer->GetName() != "cairo") return true;  // nothing of cairo's to fail
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(cairo_get_target(cr)) == CAIRO_STATUS_SUCCESS;
}
