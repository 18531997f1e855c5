/*
 * Defines the program's commands as rows of one table, and the menus and toolbars as lists of ids
 * that point into it. A menu item or tool carries no text or rule of its own; these come from the
 * row that FindCommand returns for its id. IsCommandEnabled and IsCommandChecked fetch the same
 * row and weigh its rule against a CommandState filled in by the caller, so no project or view is
 * read here. The table, the index and the menu lists are constant once built, and the functions
 * hand out references or pointers to them that stay valid while the program runs.
 */
#include "app/commands.h"

#include <unordered_map>

#include "services/texts.h"

namespace {
using E = EnableRule;
using C = CheckRule;

// A new command needs a row here before a menu or tool can show it, since lookup by id is the only
// way to its text and rules. In a label, & marks the mnemonic letter and && gives a plain
// ampersand, so "Vigant && Barnett" is doubled in the label but single in the hint. The zoom
// ratios are left out of N_ because they read the same in every language. For MouseMode rows the
// check value repeats the row's own id, and for MapType rows it is a map type constant.
const std::vector<CommandInfo> kTable = {
    {CM_NEW, N_("&New..."), N_("Create a new project"), E::Always, C::None, 0},
    {CM_OPEN, N_("&Open..."), N_("Open an existing project"), E::Always, C::None, 0},
    {CM_SAVE, N_("&Save"), N_("Save the current project"), E::ProjectOpen, C::None, 0},
    {CM_SAVEAS, N_("Save &As..."), N_("Save the current project with a new name"), E::ProjectOpen, C::None, 0},
    {CM_CLOSE, N_("&Close"), N_("Close current project"), E::ProjectOpen, C::None, 0},
    {CM_PREFERENCES, N_("&Project preferences..."), N_("Edit project properties"), E::Always, C::None, 0},
    {CM_PAGESETUP, N_("Pa&ge setup..."), N_("Printer setup"), E::Always, C::None, 0},
    {CM_IMPORTTRACE, N_("&Trace..."), N_("Load new trace from file"), E::ProjectOpenKindNot0, C::None, 0},
    {CM_NOTHING, nullptr, nullptr, E::Always, C::None, 0},
    {CM_IMPORTBASESTATIONS, nullptr, nullptr, E::ProjectOpen, C::None, 0},
    {CM_EXIT, N_("&Exit"), N_("Quit project"), E::Always, C::None, 0},

    {CM_NEWRELAY, N_("&Relay..."), N_("Create new RELAY network"), E::Always, C::None, 0},
    {CM_NEWTRUNK, N_("&Trunk..."), N_("Create new TRUNK network"), E::Always, C::None, 0},
    {CM_NEWCELLULAR, N_("&Cellular..."), N_("Create new CELLULAR network"), E::Always, C::None, 0},
    {CM_NEWCDMA, N_("C&DMA..."), N_("Create new CDMA network"), E::Always, C::None, 0},
    {CM_NETWORKPARAMS, N_("&Parameters..."), nullptr, E::Always, C::None, 0},
    {CM_SWITCHNETWORK, N_("&Switch..."), nullptr, E::SeveralNetworks, C::None, 0},
    {CM_DELETENETWORK, N_("&Delete"), nullptr, E::SeveralNetworks, C::None, 0},

    {CM_BASESTATION, N_("&Base Station..."), N_("Update base station parameters"), E::Always, C::None, 0},
    {CM_SUBSCRIBER, N_("&Subscriber..."), N_("Update user station parameters"), E::Always, C::None, 0},
    {CM_OBSTACLE, N_("&Obstacle..."), N_("Update obstacle parameters"), E::Always, C::None, 0},
    {CM_EDITREGION, N_("&Region..."), nullptr, E::KindNot0, C::None, 0},
    {CM_EDITTRACE, N_("&Trace..."), nullptr, E::KindNot0, C::None, 0},

    {CM_NAVIGATOR, N_("&Navigator"), N_("Display window to navigate on map"), E::Always, C::None, 0},
    {CM_SITELIST, N_("&Site list"), nullptr, E::Always, C::None, 0},
    {CM_RELIEF, N_("Relief"), N_("Display relief map "), E::Always, C::MapType, kMapRelief},
    {CM_TERRAIN, N_("Terrain"), N_("Display terrain map"), E::Always, C::MapType, kMapTerrain},
    {CM_HEIGHT, N_("Height"), N_("Display height map"), E::Always, C::MapType, kMapHeight},
    {CM_NOMAP, N_("No map"), N_("Do not display map"), E::Always, C::MapType, kMapNone},
    {CM_ZOOM0 + 0, "5:1", N_("Zoom factor"), E::Always, C::None, 0},
    {CM_ZOOM0 + 1, "4:1", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 2, "3:1", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 3, "2:1", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 4, "1:1", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 5, "1:2", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 6, "1:3", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 7, "1:4", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 8, "1:5", nullptr, E::Always, C::None, 0},
    {CM_ZOOM0 + 9, "1:6", nullptr, E::Always, C::None, 0},
    {CM_POSITION, N_("Position"), N_("Change map position"), E::Always, C::None, 0},
    {CM_MOVELEFT, N_("Move Left"), N_("Move left"), E::Always, C::None, 0},
    {CM_MOVERIGHT, N_("Move Right"), N_("Move right"), E::Always, C::None, 0},
    {CM_MOVEUP, N_("Move Up"), N_("Move up"), E::Always, C::None, 0},
    {CM_MOVEDOWN, N_("Move Down"), N_("Move down"), E::Always, C::None, 0},
    {CM_CREATEMODE, N_("&Create/Update mode"), N_("Create / Edit stuff mode"), E::Always, C::MouseMode, CM_CREATEMODE},
    {CM_MOVEMODE, N_("&Move mode"), N_("Move stuff mode"), E::Always, C::MouseMode, CM_MOVEMODE},
    {CM_ZOOMMODE, N_("&Zoom mode"), N_("Zoom mode"), E::Always, C::MouseMode, CM_ZOOMMODE},
    {CM_REGIONMODE, N_("&RectRegion mode"), N_("Select rectangle "), E::Always, C::MouseMode, CM_REGIONMODE},
    {CM_LINEMODE, N_("Free &line mode"), N_("Select line"), E::Always, C::MouseMode, CM_LINEMODE},
    {CM_TRACEMODE, N_("Tr&ace mode"), N_("Create trace"), E::Kind2, C::MouseMode, CM_TRACEMODE},
    {CM_COVERAGE, N_("&Coverage"), nullptr, E::Always, C::None, 0},
    {CM_HISTORY, N_("&History"), N_("View history of created files"), E::Always, C::None, 0},

    {CM_LOS, N_("&Line-Of-Sight..."), N_("Line-of-Sight analysis"), E::Always, C::None, 0},
    {CM_HATA, N_("&Hata (COST 231)..."), N_("Signal strength prediction based on Hata (COST 231) model"), E::Always,
     C::None, 0},
    {CM_WALFISH, N_("&Walfish-Ikegami..."), N_("Signal strength prediction based on Walfish-Ikegami (COST 231) model"),
     E::Always, C::None, 0},
    {CM_CCIR, N_("&CCIR..."), nullptr, E::Always, C::None, 0},
    {CM_ZELMODEL, N_("&ZEL..."), N_("Signal strength prediction based on Point-to-Point link analysis"), E::Always,
     C::None, 0},
    {CM_MAXSIGNAL, N_("&Max. signal..."), nullptr, E::KindNot0, C::None, 0},
    {CM_SIGNALNOISE, N_("&Signal/Noise..."), nullptr, E::KindNot0, C::None, 0},
    {CM_SERVICESECTORS, N_("S&ervice sectors..."), nullptr, E::Kind2or3, C::None, 0},
    {CM_HANDOFF, N_("&Handoff..."), nullptr, E::Kind2or3, C::None, 0},
    {CM_ERP, N_("&ERP..."), nullptr, E::KindNot0, C::None, 0},
    {CM_RXTHRESHOLD, N_("&RX threshold estimation..."), nullptr, E::Kind2or3, C::None, 0},
    {CM_RESTORERX, N_("R&estore RX threshold..."), nullptr, E::Kind2or3, C::None, 0},
    {CM_LINKBALANCE, N_("&Link balance..."), nullptr, E::KindNot0, C::None, 0},
    {CM_STATIONLOAD, N_("&Station load..."), N_("Station load"), E::Never, C::None, 0},
    {CM_TRACEPROFILE, N_("&Trace Profile..."), N_("Trace profile"), E::KindNot0, C::None, 0},
    {CM_LINKPROFILE, N_("Link &Profile..."), N_("Link profile"), E::Kind0, C::None, 0},
    {CM_LINKBUDGET, N_("Link &Budget..."), N_("Link budget"), E::Kind0, C::None, 0},
    {CM_OUTAGEANT, N_("&ANT  model..."), N_("Outage report (ANT model)"), E::Kind0, C::None, 0},
    {CM_OUTAGECCIR, N_("&CCIR model..."), N_("Outage report (CCIR model)"), E::Kind0, C::None, 0},
    {CM_OUTAGEVIGANT, N_("&Vigant && Barnett model..."), N_("Outage report (Vigant & Barnett model)"), E::Kind0,
     C::None, 0},
    {CM_FARINTERFERENCE, N_("&Far  Interference..."), N_("Far interference report"), E::Kind0, C::None, 0},
    {CM_EMS, N_("Calculate  &EMS..."), nullptr, E::Always, C::None, 0},
    {CM_NEARINTERFERENCE, N_("&Near Interference..."), N_("Near interference report"), E::Kind0, C::None, 0},

    {CM_ANTENNAS, N_("&Antennas..."), N_("View/Edit antenna database"), E::Always, C::None, 0},
    {CM_TRANSCEIVERS, N_("&Transceivers..."), N_("View/Edit Transceivers database"), E::Always, C::None, 0},
    {CM_WAVEGUIDES, N_("&Waveguides..."), N_("View/Edit waveguide database"), E::Always, C::None, 0},
    {CM_LOSSCALCULATOR, N_("&Loss Calculator..."), N_("Loss Calculator"), E::Always, C::None, 0},
    {CM_HEALTH, N_("&Health registration certificate..."), nullptr, E::Always, C::None, 0},
    {CM_DEFINEREGION, N_("&Define Region"), N_("Define Area Region"), E::Always, C::MouseMode, CM_DEFINEREGION},
    {CM_OBJECTPARAMS, N_("&Object parameters..."), N_("Update ZEL options"), E::Always, C::None, 0},
    {CM_MAPPARAMS, N_("&Map paramaters..."), N_("Select Map items"), E::Always, C::None, 0},
    {CM_HELPTOPICS, N_("Help &Topics..."), N_("Help Contents"), E::Always, C::None, 0},
    {CM_USINGHELP, N_("&Using Help..."), N_("Using Help"), E::Always, C::None, 0},
    {CM_ABOUT, N_("&About..."), N_("Diplay information about program and designers"), E::Always, C::None, 0},

    {CM_CASCADE, N_("&Cascade"), N_("Cascade open windows"), E::ChildWindows, C::None, 0},
    {CM_TILE, N_("&Tile"), N_("Tile open windows"), E::ChildWindows, C::None, 0},
    {CM_ARRANGEICONS, N_("Arrange &Icons"), N_("Arrange iconic windows along bottom"), E::Never, C::None, 0},
    {CM_CLOSEALL, N_("C&lose All"), N_("Close all open windows"), E::ChildWindows, C::None, 0},
    // Hints of the map view's region popup.
    {51685, nullptr, N_("Edit RectRegion"), E::Always, C::None, 0},
};

// The null label tells the menu builder to take the text from the command's row, so a label is
// written in one place only.
MenuNode Item(int id) { return MenuNode{nullptr, id, {}, false}; }
// Id 0 and the separator flag go together; the flag is what tells this node from a popup, which
// has id 0 too.
MenuNode Sep() { return MenuNode{nullptr, 0, {}, true}; }
// The children must not be empty: IsPopup looks only at them, so a popup without any would pass
// for an item with id 0.
MenuNode Popup(const char* label, std::vector<MenuNode> children) {
    return MenuNode{label, 0, std::move(children), false};
}
}  // namespace

// Gives access to the whole table for callers that walk all rows; to find one id, FindCommand is
// the quicker way.
const std::vector<CommandInfo>& CommandTable() { return kTable; }

// Returns null for an id without a row, and both rule functions below turn that into false. The
// pointer refers to the table's own row and must not be deleted.
const CommandInfo* FindCommand(int id) {
    // Built by the lambda on the first call and kept, so later calls cost one hash look-up instead
    // of a walk through the table. The first call must come after static initialisation has filled
    // kTable; otherwise the index could be made from an empty table and stay empty.
    static const std::unordered_map<int, const CommandInfo*> index = [] {
        std::unordered_map<int, const CommandInfo*> m;
        // Stores addresses of rows, which is sound because kTable is const and never reallocates.
        // The loop variable has to be a reference: with a copy, the map would hold the address of
        // a local. If two rows shared an id, emplace would keep the first.
        for (const CommandInfo& c : kTable) m.emplace(c.id, &c);
        return m;
    }();
    auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// Answers for one command at a time from the state passed in, so a caller has to ask again after
// the project, the network or the open windows change.
bool IsCommandEnabled(int id, const CommandState& s) {
    const CommandInfo* info = FindCommand(id);
    // The handler test comes before the rule, so even an Always command is refused until something
    // has registered to carry it out.
    if (!info || !HasCommandHandler(id)) return false;
    // The kind rules compare plain numbers. With networkKind 2, KindNot0, Kind2or3 and Kind2 hold
    // and Kind0 fails; with 3, Kind2 fails as well; with -1, meaning no network, all of them fail.
    switch (info->enable) {
        case E::Always: return true;
        case E::ProjectOpen: return s.projectOpen;
        // The test for >= 0 is needed because -1 also differs from 0; without it, trace import
        // would be offered in a project that has no current network.
        case E::ProjectOpenKindNot0: return s.projectOpen && s.networkKind >= 0 && s.networkKind != 0;
        case E::KindNot0: return s.networkKind >= 0 && s.networkKind != 0;
        // Needs no separate test for a missing network, since -1 can't equal 0.
        case E::Kind0: return s.networkKind == 0;
        case E::Kind2or3: return s.networkKind == 2 || s.networkKind == 3;
        case E::Kind2: return s.networkKind == 2;
        // Switching or deleting needs a second network: a count of 1 gives false and 2 gives true,
        // so these commands can't be used on the last network left.
        case E::SeveralNetworks: return s.networkCount > 1;
        case E::ChildWindows: return s.childWindows;
        // Keeps a command greyed even when a handler is registered; the station load and arrange
        // icons rows use it.
        case E::Never: return false;
    }
    // Reached only by a value outside the enumeration. The switch has no default on purpose of
    // clarity: a compiler can then warn when a new EnableRule has no case.
    return false;
}

// Looks neither at the handler nor at the enable rule, so a command can be greyed and still carry
// the check mark, as trace mode does if it is the current mouse mode while the network kind isn't
// 2.
bool IsCommandChecked(int id, const CommandState& s) {
    const CommandInfo* info = FindCommand(id);
    if (!info) return false;
    switch (info->check) {
        // The map type shares its integer with the elevation lines bit, which has to be masked out
        // before comparing. With kMapRelief | kElevationLinesBit the masked value is kMapRelief,
        // so Relief keeps its mark when the lines are switched on.
        case C::MapType: return (s.mapType & ~kElevationLinesBit) == info->checkValue;
        // The current mouse mode is stored as the id of the command that selects it, so the mark
        // moves as soon as the caller passes a new mode.
        case C::MouseMode: return s.mouseMode == info->checkValue;
        // Plain actions, the zoom factors among them, never show a mark through this function.
        case C::None: return false;
    }
    return false;
}

// Every id placed in these trees needs a table row with a label, because the item itself has none.
// The rows whose label is null appear in neither menu tree.
const std::vector<MenuNode>& MainMenu() {
    // Made on the first call and then shared, so callers may keep pointers to the nodes. Children
    // are drawn in the order listed here.
    static const std::vector<MenuNode> menu = {
        Popup(N_("&Project"), {Item(CM_NEW), Item(CM_OPEN), Item(CM_SAVE), Item(CM_SAVEAS), Item(CM_CLOSE), Sep(),
                               Popup(N_("&Import"), {Item(CM_IMPORTTRACE)}), Sep(), Item(CM_PREFERENCES),
                               Item(CM_PAGESETUP), Sep(), Item(CM_EXIT)}),
        Popup(N_("&Equipment"), {Item(CM_ANTENNAS), Item(CM_TRANSCEIVERS), Item(CM_WAVEGUIDES)}),
        Popup(N_("&Window"), {Item(CM_CASCADE), Item(CM_TILE), Item(CM_ARRANGEICONS), Item(CM_CLOSEALL)}),
        Popup(N_("&Help"), {Item(CM_HELPTOPICS), Item(CM_USINGHELP), Sep(), Item(CM_ABOUT)}),
    };
    return menu;
}

// Kept apart from MainMenu so that these popups can be added and taken away as a unit when a
// project opens or closes.
const std::vector<MenuNode>& ProjectMenu() {
    // The Zoom Factor popup writes its ids as the numbers 200 to 209, while the table counts its
    // ten rows from CM_ZOOM0. The two meet only while CM_ZOOM0 is 200, so a change of that
    // constant must be made here too.
    static const std::vector<MenuNode> menu = {
        Popup(N_("&Network"),
              {Popup(N_("&New"), {Item(CM_NEWRELAY), Item(CM_NEWTRUNK), Item(CM_NEWCELLULAR), Item(CM_NEWCDMA)}),
               Item(CM_NETWORKPARAMS), Item(CM_SWITCHNETWORK), Item(CM_DELETENETWORK)}),
        Popup(N_("E&dit"),
              {Item(CM_BASESTATION), Item(CM_SUBSCRIBER), Item(CM_OBSTACLE), Item(CM_EDITREGION), Item(CM_EDITTRACE)}),
        Popup(N_("&View"),
              {Item(CM_NAVIGATOR), Item(CM_SITELIST),
               Popup(N_("Map &type"), {Item(CM_RELIEF), Item(CM_TERRAIN), Item(CM_HEIGHT), Item(CM_NOMAP)}),
               Popup(N_("Zoom &Factor"), {Item(200), Item(201), Item(202), Item(203), Item(204), Item(205), Item(206),
                                          Item(207), Item(208), Item(209)}),
               Popup(N_("Move &Window"),
                     {Item(CM_POSITION), Item(CM_MOVELEFT), Item(CM_MOVERIGHT), Item(CM_MOVEUP), Item(CM_MOVEDOWN)}),
               Sep(), Item(CM_CREATEMODE), Item(CM_MOVEMODE), Item(CM_ZOOMMODE), Item(CM_REGIONMODE), Item(CM_LINEMODE),
               Item(CM_TRACEMODE), Sep(), Item(CM_COVERAGE), Item(CM_HISTORY)}),
        Popup(N_("&Run"),
              {Item(CM_LOS),
               Popup(N_("&Coverage model"), {Item(CM_HATA), Item(CM_WALFISH), Item(CM_CCIR), Item(CM_ZELMODEL)}),
               Popup(N_("&Multisite coverage"),
                     {Popup(N_("&Forward line"),
                            {Item(CM_MAXSIGNAL), Item(CM_SIGNALNOISE), Item(CM_SERVICESECTORS), Item(CM_HANDOFF)}),
                      Popup(N_("&Reverse line"), {Item(CM_ERP), Item(CM_RXTHRESHOLD), Item(CM_RESTORERX)}),
                      Item(CM_LINKBALANCE)}),
               Sep(), Item(CM_STATIONLOAD), Item(CM_TRACEPROFILE), Sep(), Item(CM_LINKPROFILE), Item(CM_LINKBUDGET),
               Popup(N_("&Outage"), {Item(CM_OUTAGEANT), Item(CM_OUTAGECCIR), Item(CM_OUTAGEVIGANT)}),
               Item(CM_FARINTERFERENCE), Item(CM_EMS), Item(CM_NEARINTERFERENCE)}),
        Popup(N_("&Tools"), {Item(CM_OBJECTPARAMS), Item(CM_MAPPARAMS), Sep(), Item(CM_DEFINEREGION),
                             Item(CM_LOSSCALCULATOR), Item(CM_HEALTH)}),
    };
    return menu;
}

const std::vector<ToolInfo>& BaseTools() {
    // Neither tool is a radio tool: each starts an action and leaves no state to show as pressed.
    static const std::vector<ToolInfo> tools = {{CM_NEW, false}, {CM_OPEN, false}};
    return tools;
}

// Holds only ids and the radio flag, so a tool's enabled and pressed states can come from the same
// rule functions as its menu item.
const std::vector<ToolInfo>& ProjectTools() {
    // The six radio tools stand together between two separators and are the mouse modes of the
    // View menu. Their rows use the MouseMode check, so at most one matches the current mode.
    // Define Region is a mouse mode without a tool here, so while it is active none of the six
    // matches.
    static const std::vector<ToolInfo> tools = {
        {CM_SAVE, false},
        {0, false},
        {CM_CREATEMODE, true},
        {CM_MOVEMODE, true},
        {CM_ZOOMMODE, true},
        {CM_REGIONMODE, true},
        {CM_LINEMODE, true},
        {CM_TRACEMODE, true},
        {0, false},
        {CM_NAVIGATOR, false},
        {CM_MOVELEFT, false},
        {CM_MOVERIGHT, false},
        {CM_MOVEUP, false},
        {CM_MOVEDOWN, false},
        {0, false},
        {CM_MAPPARAMS, false},
        {CM_OBJECTPARAMS, false},
    };
    return tools;
}
