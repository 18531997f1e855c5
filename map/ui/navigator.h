#pragma once
// The overview window ("Navigator") and the "Window Position" dialog.
//
// The overview shows the whole map area as a small shaded relief with the map view's rectangle
// as a dotted frame; a click moves the map view there. Inside the picture the mouse pointer is a
// frame of the view's size. The picture comes from the cache of map/navcache.h, rendered only
// when the area or the picture size changed. There is at most one overview; it is a child frame
// of the main window and closes with the project.
#include <wx/bitmap.h>
#include <wx/frame.h>

#include "map/navcache.h"
#include "platform/geometry.h"
#include "services/ui/zeldialog.h"

class TMapWindow;
class wxTextCtrl;

// A frame that shows one picture of a fixed size.
class BitmapWindow : public wxFrame {
public:
    BitmapWindow(wxWindow* parent, const wxString& title, wxPoint position, Size picture);
    // Makes the picture; false when there is none (the window then paints its background only).
    virtual bool MakeBitmap() { return false; }
    // Draws over the picture.
    virtual void PaintOver(wxDC&) {}
    // What a paint of the picture panel draws: the picture, then PaintOver.
    void Draw(wxDC& dc);
    wxWindow* Panel() const { return panel_; }
    const wxBitmap& Bitmap() const { return bitmap_; }
    Size PictureSize() const { return picture_; }

protected:
    void SetPicture(const DibImage& picture);

private:
    wxWindow* panel_ = nullptr;
    wxBitmap bitmap_;
    Size picture_;
};

class TNavigator : public BitmapWindow {
public:
    TNavigator(TMapWindow* view, wxPoint position, const NavigatorSize& size);
    ~TNavigator() override;
    bool MakeBitmap() override;
    void PaintOver(wxDC& dc) override;

    // The one overview, or null.
    static TNavigator* Instance();
    int Zoom() const { return zoom_; }
    // Whether the picture was rendered (not taken from the cache) when it was made.
    bool Rendered() const { return rendered_; }
    // The map view's rectangle on the picture.
    Rect ViewFrame() const;
    // The frame that follows the mouse, empty when the mouse is not over the picture.
    Rect MovingFrame() const;

    // The mouse over the picture, in picture pixels.
    void MouseMove(Point p);
    void MouseLeave();
    void Click(Point p);

private:
    TMapWindow* view_;
    int zoom_;
    bool rendered_ = false;
    bool moving_ = false;
    Point movingAt_;
};

// Shows the overview: the existing one is brought forward, else one is made (warning "Work area
// is too large..." when no picture fits the screen).
TNavigator* OpenNavigator(TMapWindow* view);

// "Window Position": the view's origin as a longitude and a latitude.
class TMoveDialog : public ZELDialog {
public:
    enum : int { kResourceId = 212, kLongitudeEdit = 101, kLatitudeEdit = 102 };
    static constexpr size_t kTextChars = 30;
    TMoveDialog(wxWindow* parent, std::string longitudeText, std::string latitudeText);
    void LoadData() override;
    void StoreData() override {}
    const std::string& Longitude() const { return longitude_; }
    const std::string& Latitude() const { return latitude_; }
    wxTextCtrl* longitude = nullptr;
    wxTextCtrl* latitude = nullptr;

private:
    std::string longitude_;
    std::string latitude_;
};

// Runs the dialog on the view's origin; on OK the view moves to the position typed (a position
// outside the area gives the area's north-west corner). Returns kIdOk or kIdCancel.
int MoveViewTo(TMapWindow* view);
