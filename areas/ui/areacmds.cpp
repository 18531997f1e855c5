/*
 * Fills the map view's service table and the command registry with lambdas that narrow a TStuff to
 * a trace and hand it, or a region, to the matching dialog, report or profile window. The menu
 * commands ask the shell for its map view at the moment they run, so no window pointer is kept
 * here.
 */
#include "areas/ui/areacmds.h"

#include "areas/traces.h"
#include "areas/ui/stationloaddlg.h"
#include "areas/ui/tracedlg.h"
#include "areas/ui/traceprof.h"
#include "map/ui/mapservices.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/ui/reporthost.h"
#include "services/ui/shell.h"

void InstallAreaCommands() {
    MapServices& s = Services();
    s.newTrace = [](wxWindow* parent, const std::vector<Point>& nodes) { return NewTraceFromNodes(parent, nodes); };
    s.editTrace = [](wxWindow* parent, TStuff* trace) { return EditTrace(parent, AsTrace(trace)); };
    s.showTraceProfile = [](wxWindow* view, TStuff* trace) {
        TTrace* t = AsTrace(trace);
        // A null from AsTrace or a refusal by RefuseUnreadTrace ends the call with no window
        // opened.
        if (t && !RefuseUnreadTrace(*t)) ShowTraceProfile(view, t);
    };
    s.showTraceReport = [](TStuff* trace, wxWindow* parent) {
        if (!trace) return;
        WindowReportHost host(parent);
        trace->ShowReport(host);
    };
    s.showStationLoad = [](wxWindow* view, TStuff* region, Point mapPoint) { ShowStationLoad(view, region, mapPoint); };
    // A trace's profile windows close before it goes.
    TraceGoneHook() = [](const TTrace* trace) { CloseTraceProfilesOf(trace); };
    RegisterCommand(CM_EDITTRACE, [] { EditTraceCommand(ShellMapView()); });
    RegisterCommand(CM_TRACEPROFILE, [] { RunTraceProfile(ShellMapView()); });
}
