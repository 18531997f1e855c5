#pragma once
// The site property sheets "Site/station parameters" of the four network kinds and their entry
// points on the map view's services.

// Sets the map view's services of the site sheets and pickers (Services(): editSite,
// selectSite, selectLink, editSiteProperties); Unregister clears them again.
void RegisterSiteSheets();
void UnregisterSiteSheets();
