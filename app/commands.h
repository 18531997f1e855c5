#pragma once
// The one command table of the program: every menu item, tool and popup command with its text,
// its hint and the rule that enables it. A command is enabled only when a handler is registered for
// it (services/cmdregistry.h) and its rule agrees, so a command whose work is not available stays
// visible and greyed.
#include <cstddef>
#include <vector>

#include "map/viewstate.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"

enum class EnableRule {
    Always,
    ProjectOpen,
    ProjectOpenKindNot0,
    KindNot0,
    Kind0,
    Kind2or3,
    Kind2,
    SeveralNetworks,
    ChildWindows,
    Never,
};

enum class CheckRule { None, MapType, MouseMode };

struct CommandInfo {
    int id;
    const char* label;  // menu text (translated when shown), may be null
    const char* hint;   // status-bar hint, may be null
    EnableRule enable;
    CheckRule check;
    int checkValue;  // the map type or mouse mode that carries the check mark
};

// What the enable and check rules look at.
struct CommandState {
    bool projectOpen = false;
    int networkKind = -1;  // kind of the current network, -1 without one
    size_t networkCount = 0;
    int mapType = kMapRelief;
    int mouseMode = CM_CREATEMODE;
    bool childWindows = false;
};

const CommandInfo* FindCommand(int id);
const std::vector<CommandInfo>& CommandTable();

bool IsCommandEnabled(int id, const CommandState& state);
bool IsCommandChecked(int id, const CommandState& state);

// Menus as data: a node is a command item (id), a popup (children) or a separator.
struct MenuNode {
    const char* label = nullptr;  // popups: their text; items: null, the command's label is used
    int id = 0;
    std::vector<MenuNode> children;
    bool separator = false;
    bool IsPopup() const { return !children.empty(); }
};

const std::vector<MenuNode>& MainMenu();     // the menu at all times
const std::vector<MenuNode>& ProjectMenu();  // the five popups merged while a project is open

struct ToolInfo {
    int id;  // 0 = separator
    bool radio;
};
const std::vector<ToolInfo>& BaseTools();     // New, Open
const std::vector<ToolInfo>& ProjectTools();  // added while a project is open
