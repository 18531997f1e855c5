#pragma once
// The map area's projection (a PROJ converter made from the "projection" file) and the
// geodesic on the area's ellipsoid that every distance and azimuth uses.
//
// Units: ProjectForward/ProjectInverse take and give longitude and latitude in radians and x, y
// in the projection's units (metres). The geodesic functions take degrees, longitude first, and
// give metres and degrees (azimuths clockwise from north, -180..180).
#include <geodesic.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

struct PJconsts;  // PROJ's PJ
struct PjDeleter {
    void operator()(PJconsts* pj) const;
};
using ProjHandle = std::unique_ptr<PJconsts, PjDeleter>;

// The record of the "projection" file.
struct AreaProjection {
    int zone = 0;                         // line 2; 0 when empty
    std::string projectionText;           // line 3 as written
    std::string ellipsoid;                // the ellipsoid name as handed to PROJ ("krass")
    std::string keyword;                  // the mapped, lower-cased keyword ("tmerc", "ll", ...)
    std::array<double, 4> values{};       // line 4: degrees, degrees, radians, radians
    int offsetsGiven = 0;                 // 1 when line 4 was read
    std::vector<std::string> parameters;  // the list handed to PROJ (key=value, no '+')
    ProjHandle converter;                 // null for geographic areas ("ll", "ull")

    bool IsGeographic() const { return keyword == "ll" || keyword == "ull"; }
};

// The parameter list of a record, in PROJ's order of reading: "ellps=", the zone slot, "proj=",
// then the texts of line 4. For "ll"/"ull" the list ends after "proj=".
std::vector<std::string> BuildProjectionParameters(const AreaProjection& projection);
// Builds projection.parameters and the converter; false (no converter) when PROJ refuses them.
bool CreateProjectionConverter(AreaProjection& projection);

struct XY {
    double x = 0;
    double y = 0;
};
// Longitude and latitude (radians) to projected x, y; value 3 and value 4 of line 4 are
// subtracted from longitude and latitude first when line 4 was given. Needs a converter.
XY ProjectForward(const AreaProjection& projection, double lonRad, double latRad);
// Projected x, y to longitude (x) and latitude (y) in radians, the offsets added back.
XY ProjectInverse(const AreaProjection& projection, double x, double y);
// Releases the converter and the record.
void FreeAreaProjection(std::unique_ptr<AreaProjection>& projection);

// ---------------------------------------------------------------------------------------------
// Geodesic. One ellipsoid is in use at a time; it is Krassovsky 1940 (a 6378245 m, 1/f 298.3)
// at program start and is replaced by SetupGeodesic (the map area's opening calls it).

// Sets the ellipsoid from PROJ parameter texts ("ellps=krass", "a=..", "rf=..", "units=..",
// arc keys). Throws ZelError "GeoFun error: <cause>" (module "geofun") and then keeps the previous
// ellipsoid.
void SetupGeodesic(const std::vector<std::string>& texts);
// The same check and set-up, without making the result current.
geod_geodesic MakeGeodesic(const std::vector<std::string>& texts);
const geod_geodesic& CurrentGeodesic();
void UseGeodesic(const geod_geodesic& geodesic);

struct GeodesicLine {
    double metres = 0;    // length of the geodesic
    double azimuth1 = 0;  // forward azimuth at the first point, degrees
    double azimuth2 = 0;  // forward azimuth at the second point, degrees
};
GeodesicLine GeodesicInverse(double lon1Deg, double lat1Deg, double lon2Deg, double lat2Deg);

struct GeodesicEnd {
    double lonDeg = 0;
    double latDeg = 0;
    double azimuth = 0;  // forward azimuth at the end, degrees
};
GeodesicEnd GeodesicDirect(double lonDeg, double latDeg, double azimuthDeg, double metres);
