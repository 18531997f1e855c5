#include "propagation/ui/modelcommands.h"

#include "app/commands.h"
#include "app/ui/app.h"
#include "map/ui/mapview.h"
#include "propagation/ui/losscalcdlg.h"

namespace {
wxWindow* MapView() { return wxTheApp ? wxGetApp().View() : nullptr; }
}  // namespace

void RegisterModelCommands() { RegisterCommand(CM_LOSSCALCULATOR, [] { ShowLossCalculator(MapView()); }); }

void UnregisterModelCommands() {
    for (int id : {CM_LOSSCALCULATOR}) UnregisterCommand(id);
}
