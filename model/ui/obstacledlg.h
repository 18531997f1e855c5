#pragma once
// The "Obstacle" dialog (new or existing obstacle) and the obstacle picker.
#include <string>

#include "model/obstacle.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxChoice;
class wxListBox;
class wxPanel;
class wxTextCtrl;

class TObstacleSetupDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 231,
        kIdEdit = 101,
        kNameEdit = 102,
        kLatitudeEdit = 103,
        kLongitudeEdit = 104,
        kSymbolChoice = 105,
        kLengthEdit = 106,
        kWidthEdit = 107,
        kHeightEdit = 108,
        kPermittivityEdit = 109,
        kConductivityEdit = 111,
        kPreview = 112,
        kDeleteButton = 113,
    };
    // The dialog's result after Delete removed the obstacle.
    static constexpr int kDeleted = 13;

    // obstacle null: a new obstacle at the map point.
    TObstacleSetupDialog(wxWindow* parent, TObstacle* obstacle, Point mapPoint);

    void LoadData() override;
    // Into the record being edited (Record()); only after OK.
    void StoreData() override;
    // The name and the position are checked before anything is stored.
    bool CheckData() override;
    bool TransferDataToWindow() override;

    // The record as OK would store it: the obstacle's own or the new one.
    const ObstacleData& Record() const { return record_; }
    // What the Delete button does.
    void Delete();

    wxTextCtrl* id = nullptr;
    wxTextCtrl* name = nullptr;
    wxTextCtrl* longitude = nullptr;
    wxTextCtrl* latitude = nullptr;
    wxChoice* symbol = nullptr;
    wxTextCtrl* length = nullptr;
    wxTextCtrl* width = nullptr;
    wxTextCtrl* height = nullptr;
    wxTextCtrl* conductivity = nullptr;
    wxTextCtrl* permittivity = nullptr;
    wxPanel* preview = nullptr;
    wxButton* deleteButton = nullptr;

private:
    struct Buffer {
        std::string name, longitude, latitude, length, width, height, conductivity, permittivity;
    };
    void PaintPreview();

    TObstacle* obstacle_;
    ObstacleData record_;
    Buffer buffer_;
    Point position_;
};

// Runs the dialog on an obstacle, or on a new one at the map point when obstacle is null.
// kIdOk: OK (a new obstacle is appended to gObstacles), kIdCancel: Cancel, kDeleted: the obstacle
// was deleted.
int EditObstacle(wxWindow* parent, TObstacle* obstacle, Point mapPoint);

class TSelectObstacleDialog : public ZELDialog {
public:
    enum : int { kResourceId = 217, kList = 101 };
    explicit TSelectObstacleDialog(wxWindow* parent);
    void LoadData() override;
    void StoreData() override;
    int Selected() const { return selected_; }
    wxListBox* list = nullptr;

private:
    int selected_ = 0;
};

// The obstacle picked in the list; null on Cancel, and after "Obstacle list is empty".
TObstacle* SelectObstacle(wxWindow* parent);

// Sets the map view's obstacle dialog (Services().editObstacle) and registers the command
// Obstacle: the map view back in its creation mode, then the obstacle picked in the list in its
// dialog. Once, when the main window is made.
void RegisterObstacleCommands();
