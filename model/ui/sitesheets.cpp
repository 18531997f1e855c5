#include "model/ui/sitesheets.h"

#include "map/ui/mapservices.h"
#include "model/ui/sitepickers.h"

void RegisterSiteSheets() {
    MapServices& s = Services();
    s.selectSite = SelectSite;
    s.selectLink = SelectLink;
}

void UnregisterSiteSheets() {
    MapServices& s = Services();
    s.selectSite = nullptr;
    s.selectLink = nullptr;
}
