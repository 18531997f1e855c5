/*
 * Converts positions between text, arc-seconds, map points and window pixels, and measures
 * distances and azimuths between map points. The conversions read the open area's origin and cell
 * size and the view in gAreaView, so the same input gives another result once those change.
 * gOutOfArea is set anew by each GeoToMapPoint call, and a caller has to read it before the next
 * one.
 */
#include "map/coords.h"

#include <cmath>
#include <cstdio>

#include "map/maparea.h"
#include "map/projection.h"
#include "platform/strutil.h"

// The parts are added with their own signs, so a western position needs all three negative: -37,
// -2 and -48 give -133368.
GeoPoint::GeoPoint(int lonDegrees, int lonMinutes, double lonSeconds, int latDegrees, int latMinutes, double latSeconds)
    : x(lonDegrees * 3600.0 + lonMinutes * 60.0 + lonSeconds),
      y(latDegrees * 3600.0 + latMinutes * 60.0 + latSeconds) {}

namespace {
// Integer parts of a coordinate of far more than a full turn are of no use; clamping keeps the
// conversions defined for any input.
long long WholeSeconds(double v) {
    // Written as a negation so that NaN also gives 0.
    if (!(std::abs(v) < 1e15)) return 0;
    return static_cast<long long>(v);  // towards zero
}

void SplitDms(double v, int& degrees, int& minutes, float& seconds) {
    // Whole division keeps the sign in degrees and minutes, and the seconds get it back by hand:
    // -133368 splits into -37, -2 and -48.
    long long w = WholeSeconds(v);
    degrees = static_cast<int>(w / 3600);
    minutes = static_cast<int>((w / 60) % 60);
    double s = std::isfinite(v) ? std::fmod(std::abs(v), 60.0) : 0.0;
    seconds = static_cast<float>(v < 0 ? -s : s);
}

// The seconds are rounded to hundredths before splitting, so that 59.996" is written as the
// next minute, not as "60.00".
std::string FormatCoordinate(double v, char positive, char negative) {
    double r = std::isfinite(v) ? std::round(v * 100.0) / 100.0 : 0.0;
    long long w = WholeSeconds(r);
    long long degrees = w / 3600, minutes = (w / 60) % 60;
    double seconds = std::fmod(std::abs(r), 60.0);
    // The sign is tested after rounding: a value of -0.004 has become zero and gets the positive
    // letter.
    return StrPrintf("%c %lld-%lld-%.2lf", r >= 0 ? positive : negative, std::llabs(degrees), std::llabs(minutes),
                     seconds);
}

bool ReadPosition(const std::string& text, char& letter, double& arcSeconds) {
    int degrees = 0, minutes = 0;
    char sep1 = 0, sep2 = 0;
    float seconds = 0;
    // The blank after the letter is skipped by %d, and whatever single character stands between
    // the numbers counts as a separator.
    if (std::sscanf(text.c_str(), "%c%d%c%d%c%f", &letter, &degrees, &sep1, &minutes, &sep2, &seconds) != 6)
        return false;
    arcSeconds = degrees * 3600.0 + minutes * 60.0 + seconds;
    return true;
}
}  // namespace

DmsPoint GeoToDms(const GeoPoint& geo) {
    DmsPoint d;
    SplitDms(geo.x, d.lonDegrees, d.lonMinutes, d.lonSeconds);
    SplitDms(geo.y, d.latDegrees, d.latMinutes, d.latSeconds);
    return d;
}

std::string FormatLongitude(const GeoPoint& geo) { return FormatCoordinate(geo.x, 'E', 'W'); }
std::string FormatLatitude(const GeoPoint& geo) { return FormatCoordinate(geo.y, 'N', 'S'); }

Point ParseMapPoint(const std::string& longitude, const std::string& latitude) {
    char lonLetter = 0, latLetter = 0;
    double lon = 0, lat = 0;
    if (!ReadPosition(longitude, lonLetter, lon) || !ReadPosition(latitude, latLetter, lat)) {
        gOutOfArea = true;
        return {0, 0};
    }
    if (lonLetter == 'W') lon = -lon;
    if (latLetter == 'S') lat = -lat;
    return GeoToMapPoint(lon, lat, true);
}

Point GeoToMapPoint(double lon, double lat, bool check) {
    gOutOfArea = false;
    if (!IsMapAreaOpen() || !(gMapCellX > 0) || !(gMapCellY > 0)) {
        gOutOfArea = check;
        return {0, 0};
    }
    // The added half makes the cut towards zero round to the nearest: 2.6 cells from the edge give
    // 3.1 and so 3. Latitude is subtracted from the origin because y grows southwards.
    double qx = (lon - gAreaOriginLon) / gMapCellX + 0.5;
    double qy = (gAreaOriginLat - lat) / gMapCellY + 0.5;
    // The bound comes before the conversion to int, which is undefined for a value that does not
    // fit.
    if (!(std::abs(qx) <= 1e9) || !(std::abs(qy) <= 1e9)) {  // also refuses NaN
        gOutOfArea = check;
        return {0, 0};
    }
    Point p{static_cast<int>(qx), static_cast<int>(qy)};  // towards zero
    if (check && (p.x < 0 || p.x > gAreaWidth || p.y < 0 || p.y > gAreaHeight)) {
        gOutOfArea = true;
        return {0, 0};
    }
    return p;
}

GeoPoint MapPointToGeo(Point p) { return GeoPoint(p.x * gMapCellX + gAreaOriginLon, gAreaOriginLat - p.y * gMapCellY); }

Point ScreenToMapPoint(Point w, int zoom) {
    long long x = w.x, y = w.y;
    // At zoom 2 a point covers three pixels, so window x 7 falls in point 2; at -2 pixel 7 shows
    // point 21. The view origin is added after scaling, and MapPointToScreen takes it off before.
    if (zoom > 0) {
        x /= zoom + 1LL;
        y /= zoom + 1LL;
    } else if (zoom < 0) {
        x *= 1LL - zoom;
        y *= 1LL - zoom;
    }
    return {ClampToInt(x + gAreaView->view.left), ClampToInt(y + gAreaView->view.top)};
}

Point MapPointToScreen(Point m, int zoom) {
    long long x = static_cast<long long>(m.x) - gAreaView->view.left,
              y = static_cast<long long>(m.y) - gAreaView->view.top;
    if (zoom > 0) {
        x *= zoom + 1LL;
        y *= zoom + 1LL;
    } else if (zoom < 0) {
        x /= 1LL - zoom;
        y /= 1LL - zoom;
    }
    return {ClampToInt(x), ClampToInt(y)};
}

Rect ScreenToMapRect(const Rect& w, int zoom) {
    Point a = ScreenToMapPoint({w.left, w.top}, zoom), b = ScreenToMapPoint({w.right, w.bottom}, zoom);
    return {a.x, a.y, b.x, b.y};
}

Rect MapRectToScreen(const Rect& m, int zoom) {
    Point a = MapPointToScreen({m.left, m.top}, zoom), b = MapPointToScreen({m.right, m.bottom}, zoom);
    return {a.x, a.y, b.x, b.y};
}

namespace {
// The azimuth that MapBearing takes from this line belongs to its first point, so the order of the
// arguments matters there.
GeodesicLine MapGeodesic(Point from, Point to) {
    GeoPoint a = MapPointToGeo(from), b = MapPointToGeo(to);
    return GeodesicInverse(a.x / 3600.0, a.y / 3600.0, b.x / 3600.0, b.y / 3600.0);
}
}  // namespace

double MapDistance(Point from, Point to) {
    if (from == to) return 0.0;
    return MapGeodesic(from, to).metres * 0.001;
}

double MapDistanceAtHeights(Point from, Point to, double aboveGround1, double aboveGround2) {
    double d = MapDistance(from, to);
    double h1 = GetTerrainHeight(from) + aboveGround1, h2 = GetTerrainHeight(to) + aboveGround2;
    return DistanceAtHeights(d, h1, h2);
}

int MapBearing(Point from, Point to) {
    if (from == to) return 0;
    GeodesicLine line = MapGeodesic(from, to);
    // The geodesic's azimuth from a position to itself is arbitrary (PROJ gives 180).
    if (!(line.metres > 0) || !std::isfinite(line.azimuth1)) return 0;
    return static_cast<int>(std::lround(line.azimuth1));
}
