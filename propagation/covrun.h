#pragma once
// What the coverage run commands decide before and around their dialogs, without a window: the
// owners a run can be made for, the checks of the station and site lists and of the model's
// range, the dialog defaults, the window question and the coverage selection's lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

class TNetwork;
class TSite;
class TStation;
class TCoverage;

// One entry of a run dialog's list: a station of a relay network ("name (site site)") or a site.
struct CoverageOwner {
    std::string label;
    TStation* station = nullptr;
    TSite* site = nullptr;
};
std::vector<CoverageOwner> CoverageOwners(const TNetwork& network);

// "Station list is empty" in a relay network without a station, "Site list is empty" in the other
// kinds without a site; empty when the run can go on.
std::string CoverageListsRefusal(const TNetwork& network);

// A check before a run: a restriction question that must be answered Yes for the run to go on, or
// the refusal of a run that cannot be made at all (shown as a warning; it ends the checks).
struct RangeCheck {
    std::string text;
    bool refusal = false;
};

// The model-restriction question, "%s %0.3lf %s\n%s" (three decimals) or "%s %0.1lf %s\n%s" (one).
std::string RestrictionQuestion(const char* quantity, double value, const char* unit, bool threeDecimals);
// The Hata model's range: the band middle between 150 and 2000 MHz outside 200..400 MHz and a
// subscriber height between 1 and 10 m; each breach is a restriction question, in that order. A
// subscriber height that is not positive is refused outright (the formula takes its logarithm).
// Empty when the run needs no question.
std::vector<RangeCheck> HataRangeChecks(const TNetwork& network, double subscriberHeight_m);

// The base antenna height and frequency (GHz) a dialog shows for an owner: the station's own
// antenna height and channel frequency, or the site's mean antenna height and the band middle.
double OwnerBaseHeight(const CoverageOwner& owner);
double OwnerFrequency(const TNetwork& network, const CoverageOwner& owner);

// The map point the run is centred on (the station's site or the site). Outside the visible map
// rectangle (right and bottom exclusive), the run command asks "Site/station is out of the window.
// Continue?".
Point OwnerPosition(const CoverageOwner& owner);

// The coverage selection: one entry per coverage object of the network, its caption ("station
// (Site site)" in relay networks, "site (#id)" elsewhere; "?" and the owner id when the owner is
// gone) and whether a file of each type exists and can be read. What the files met ("Read Error
// <path>", "Damaged coverage file <path>") is added to fileProblems in the order met, for the
// selection to show before it opens.
struct CoverageChoice {
    std::string caption;
    TCoverage* coverage = nullptr;
    bool levelReadable = false;
    bool losReadable = false;
};
std::vector<CoverageChoice> CoverageChoices(const TNetwork& network, std::vector<std::string>& fileProblems);
// The shown flag of an analysis region of the network: the record of a map object of the region
// type is a RegionData; null for any other object.
uint8_t* RegionShownFlag(class TStuff& region);
inline constexpr int kMaxSelectionEntries = 1000;
