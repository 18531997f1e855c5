#pragma once
// The coordinate chain: position texts, geographic points (arc-seconds), map points (grid
// indexes of the open map area) and window points (pixels of the map view at a zoom), and the
// geodesic distance and azimuth between map points.
//
// Map points: x eastwards from the area's west edge, y southwards from its north edge; (0, 0) is
// the north-west corner. Zoom index z: 0 one map point per pixel, z > 0 enlarges by z + 1, z < 0
// shrinks by 1 - z. Window conversions use the view origin of gAreaView (maparea.h).
#include <string>

#include "platform/geometry.h"
#include "services/earth.h"

// A geographic position in arc-seconds, east and north positive.
struct GeoPoint {
    double x = 0;  // longitude
    double y = 0;  // latitude
    GeoPoint() = default;
    GeoPoint(double lon, double lat) : x(lon), y(lat) {}
    // Degrees, minutes and seconds of each coordinate, added as they are.
    GeoPoint(int lonDegrees, int lonMinutes, double lonSeconds, int latDegrees, int latMinutes, double latSeconds);
    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// Degrees, minutes and seconds; every part carries the sign of its coordinate.
struct DmsPoint {
    int lonDegrees = 0;
    int lonMinutes = 0;
    float lonSeconds = 0;
    int latDegrees = 0;
    int latMinutes = 0;
    float latSeconds = 0;
};
DmsPoint GeoToDms(const GeoPoint& geo);

// "E 37-2-48.00" / "N 55-1-36.00": hemisphere letter, blank, absolute degrees-minutes-seconds,
// the seconds rounded to hundredths.
std::string FormatLongitude(const GeoPoint& geo);
std::string FormatLatitude(const GeoPoint& geo);
// Reads two position texts ("%c%d%c%d%c%f": letter, degrees, separator, minutes, separator,
// seconds; 'W' and 'S' negative) and converts them with the area check. A text that does not
// hold all six fields gives (0, 0) with gOutOfArea set.
Point ParseMapPoint(const std::string& longitude, const std::string& latitude);

// The nearest map point (lon, lat in arc-seconds). With check, a point outside 0..width,
// 0..height (the width and height themselves count as inside) gives (0, 0) and sets gOutOfArea.
// With no area open, or for a position absurdly far away, the result is (0, 0) (and gOutOfArea
// with check).
Point GeoToMapPoint(double lon, double lat, bool check);
inline Point GeoToMapPoint(const GeoPoint& geo, bool check) { return GeoToMapPoint(geo.x, geo.y, check); }
GeoPoint MapPointToGeo(Point mapPoint);

Point ScreenToMapPoint(Point window, int zoom);
Point MapPointToScreen(Point mapPoint, int zoom);
Rect ScreenToMapRect(const Rect& window, int zoom);
Rect MapRectToScreen(const Rect& map, int zoom);

// Geodesic distance on the area's ellipsoid, km; 0 between a point and itself.
double MapDistance(Point from, Point to);
// MapDistance scaled to the mean height of the two antenna tops: heights above ground in m at
// each end, added to the terrain heights there; (R + (h1 + h2) / 2) * d / R with gEarthRadius.
double MapDistanceAtHeights(Point from, Point to, double aboveGround1, double aboveGround2);
// Its scaling of a distance d (km) between two absolute heights (m, terrain plus height above it).
inline double DistanceAtHeights(double d_km, double height1_m, double height2_m) {
    return (gEarthRadius + (height1_m + height2_m) / 2.0) * d_km / gEarthRadius;
}
// Forward azimuth at `from`, whole degrees (halves away from zero), -180..180, clockwise from
// north, west of north negative; 0 from a point to itself.
int MapBearing(Point from, Point to);
