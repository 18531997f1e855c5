/*
 * Connects command numbers and service hooks to the map view's dialogs, looking the view up afresh
 * each time a command runs.
 */
#include "map/ui/mapcommands.h"

#include "map/ui/arearegiondlg.h"
#include "map/ui/mapprint.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapsheet.h"
#include "map/ui/mapview.h"
#include "map/ui/objsheet.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/ui/shell.h"

namespace {
// Gives null when the shell has no map view or one of another class; the commands then do nothing.
TMapWindow* View() { return dynamic_cast<TMapWindow*>(ShellMapView()); }
}  // namespace

void RegisterMapViewCommands() {
    RegisterCommand(CM_NAVIGATOR, [] {
        if (TMapWindow* view = View()) view->CmNavigator();
    });
    RegisterCommand(CM_POSITION, [] {
        if (TMapWindow* view = View()) view->CmPosition();
    });
    RegisterCommand(CM_OBJECTPARAMS, [] {
        // The two sheets also need a view that isn't blank, unlike the navigator and position
        // commands.
        if (TMapWindow* view = View(); view && !view->IsBlank()) ObjectParametersSheet(view);
    });
    RegisterCommand(CM_MAPPARAMS, [] {
        if (TMapWindow* view = View(); view && !view->IsBlank()) MapParametersSheet(view);
    });
}

void UnregisterMapViewCommands() {
    for (int id : {CM_NAVIGATOR, CM_POSITION, CM_OBJECTPARAMS, CM_MAPPARAMS}) UnregisterCommand(id);
}

void InstallMapViewServices() {
    // The region lives only for this call, and DefineRegion's result isn't passed on.
    Services().defineRegion = [](wxWindow* parent, const std::vector<Point>& polygon) {
        TAreaRegion region;
        region.points = polygon;
        DefineRegion(parent, region);
    };
    Services().printMapArea = PrintMapArea;
    Services().previewMapArea = PreviewMapArea;
}
