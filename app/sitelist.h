#pragma once
// The site list's rules, without its window: the tree of networks and their sites, the copy of a
// site and its paste into a network, and which popup items are enabled.
//
// The list keeps network numbers and site ids, never pointers: whatever changes between a click
// and its command, the command looks its objects up again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/network.h"

// One network of the tree, with its sites in the list's order.
struct SiteListNetwork {
    std::string name;
    int32_t number = 0;
    bool current = false;
    struct Site {
        std::string name;
        int32_t id = 0;
    };
    std::vector<Site> sites;
};
// Every network of the project in its order, each with its sites sorted by name: letter case
// aside first (over Latin, Greek and Cyrillic letters), then exactly, then in list order.
std::vector<SiteListNetwork> BuildSiteListTree();
// The order of two site names in the tree.
bool SiteNameBefore(std::string_view a, std::string_view b);

// A site copied in the list: its record and its stations' records as they were at the copy, and
// the kind of its network. A paste rebuilds it, so it still works after the site or its network
// is gone.
struct SiteClipboard {
    bool empty = true;
    int32_t networkKind = -1;
    SiteData site;
    std::vector<StationData> stations;
};
SiteClipboard CopySite(const TSite& site, int32_t networkKind);
// The copy as a new site of the network (a network of the copy's kind): a new id, the name
// "<name> (n)" among the network's names (also the label text), its stations "Station#<id>" from
// the network's largest station id + 1, without links or coverage entries, at the same place.
// Null when nothing was copied or the kinds differ.
TSite* PasteSite(TNetwork& network, const SiteClipboard& copy);

// The items of the network popup.
struct NetworkMenuState {
    bool select = false;  // the network is not the current one
    bool paste = false;   // a copy of this network's kind, and the site sheet to open it in
    bool remove = false;  // the project keeps a network afterwards
};
NetworkMenuState NetworkMenuStates(const TNetwork& network, const SiteClipboard& copy, bool sheetAvailable);
