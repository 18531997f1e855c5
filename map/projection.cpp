#include "map/projection.h"

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "map/areafiles.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/texts.h"

void PjDeleter::operator()(PJconsts* pj) const { proj_destroy(pj); }

namespace {
// PROJ's own messages (the reason it refuses a parameter list) go to the area message echo,
// never straight to standard error.
void LogProjMessage(void*, int, const char* message) {
    if (AreaMessageEcho() && message) std::fprintf(stderr, "PROJ: %s\n", message);
}

// The one PROJ context of the map module. It lives to the end of the program, so that converters
// still held by static state at exit can be released.
PJ_CONTEXT* MapProjContext() {
    static PJ_CONTEXT* context = [] {
        PJ_CONTEXT* c = proj_context_create();
        proj_log_func(c, nullptr, LogProjMessage);
        proj_context_set_enable_network(c, 0);
        return c;
    }();
    return context;
}

// Whether a text is one PROJ parameter as the program means it: a key, or key=value, without the
// characters that PROJ's parameter syntax gives a meaning. A name from the projection file that
// holds one ("tmerc # note", "WGS 84", "x=y") would reach PROJ as another list: a comment that
// hides what follows, more parameters, or a search of PROJ's database taking a fraction of a
// second ("init=", a list left without its "proj="). None of them is a converter of the names the
// file gives, so such a list is refused before PROJ sees it.
bool IsPlainParameter(const std::string& text) {
    std::string_view t(text);
    if (t.starts_with('+')) t.remove_prefix(1);
    const size_t equals = t.find('=');
    if (t.empty() || equals == 0 || (equals != std::string_view::npos && equals + 1 == t.size())) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c <= ' ' || c == 0x7F || c == '#' || c == '+' || c == '"' || (c == '=' && i != equals)) return false;
    }
    return true;
}

ProjHandle CreateFromTexts(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        if (!IsPlainParameter(t)) return nullptr;
    std::vector<char*> argv;
    argv.reserve(texts.size());
    for (const std::string& t : texts) argv.push_back(const_cast<char*>(t.c_str()));
    return ProjHandle(proj_create_argv(MapProjContext(), static_cast<int>(argv.size()), argv.data()));
}

geod_geodesic InitialGeodesic() {
    geod_geodesic g;
    geod_init(&g, 6378245.0, 1.0 / 298.3);  // Krassovsky 1940
    return g;
}
geod_geodesic gGeodesic = InitialGeodesic();

[[noreturn]] void ThrowGeoFun(const char* cause) {
    throw ZelError(StrPrintf(tr("GeoFun error: %s"), tr(cause)), "geofun", __LINE__);
}

// key=value (an optional leading '+'); a text without '=' is a key with an empty value.
void SplitParameter(const std::string& text, std::string& key, std::string& value) {
    size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
    size_t eq = text.find('=', start);
    key = text.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
    value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
}

bool IsKnownUnit(const std::string& id) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const PJ_UNITS* units = proj_list_units();
#pragma GCC diagnostic pop
    for (const PJ_UNITS* u = units; u && u->id; ++u)
        if (id == u->id) return true;
    return false;
}

// Keys of the old geodesic parameter list that do not describe the ellipsoid.
bool IsGeodesicOnlyKey(const std::string& key) {
    static const char* const keys[] = {"units", "lat_1", "lon_1", "lat_2", "lon_2", "n_A",
                                       "del_A", "del_S", "n_S",   "proj",  "type"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

double AngleValue(const std::string& text) {
    double radians = proj_dmstor(text.c_str(), nullptr);
    return std::isfinite(radians) ? radians : 0.0;
}

long long IntValue(const std::string& text) {
    long long v = 0;
    if (ParseInt(text, v)) return v;
    double d = 0;
    return ParseFiniteDouble(text, d) ? static_cast<long long>(d) : 0;
}

double RealValue(const std::string& text) {
    double d = 0;
    return ParseFiniteDouble(text, d) ? d : 0.0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
std::vector<std::string> BuildProjectionParameters(const AreaProjection& p) {
    std::vector<std::string> list;
    list.push_back("ellps=" + p.ellipsoid);
    long zoneSlot = -1;
    if (p.zone != 0) {
        zoneSlot = static_cast<long>(list.size());
        list.push_back(StrPrintf("zone=%d", p.zone));
    }
    std::string proj = p.keyword;
    size_t projSlot = list.size();
    list.push_back("proj=" + proj);
    if (p.IsGeographic()) return list;
    if (p.offsetsGiven) {
        if (proj == "utm") {
            list.push_back(StrPrintf("k=%f", 0.9996));
            proj = "tmerc";
            list[projSlot] = "proj=tmerc";
        }
        if (proj == "tmerc") {
            if (zoneSlot < 0) {
                zoneSlot = static_cast<long>(list.size());
                list.emplace_back();
            }
            list[static_cast<size_t>(zoneSlot)] = StrPrintf("lon_0=%f", p.values[1]);
            list.push_back(StrPrintf("lat_0=%f", p.values[0]));
        } else if (proj == "merc" || proj == "cea" || proj == "eqc") {
            list.push_back(StrPrintf("lat_ts=%f", p.values[0]));
            list.push_back(StrPrintf("lon_0=%f", p.values[1]));
        }
    } else if (proj == "tmerc" && zoneSlot >= 0) {
        // PROJ's transverse Mercator has no zones: a zone-numbered one (Gauss-Krueger) takes the
        // central meridian of its 6-degree zone, as line 4 would give it.
        list[static_cast<size_t>(zoneSlot)] = StrPrintf("lon_0=%f", 6.0 * p.zone - 3.0);
    }
    return list;
}

bool CreateProjectionConverter(AreaProjection& p) {
    p.converter.reset();
    p.parameters = BuildProjectionParameters(p);
    if (p.IsGeographic()) return true;
    p.converter = CreateFromTexts(p.parameters);
    return p.converter != nullptr;
}

XY ProjectForward(const AreaProjection& p, double lonRad, double latRad) {
    if (!p.converter) return {HUGE_VAL, HUGE_VAL};
    if (p.offsetsGiven) {
        lonRad -= p.values[2];
        latRad -= p.values[3];
    }
    PJ_COORD out = proj_trans(p.converter.get(), PJ_FWD, proj_coord(lonRad, latRad, 0, 0));
    return {out.xy.x, out.xy.y};
}

XY ProjectInverse(const AreaProjection& p, double x, double y) {
    if (!p.converter) return {HUGE_VAL, HUGE_VAL};
    PJ_COORD out = proj_trans(p.converter.get(), PJ_INV, proj_coord(x, y, 0, 0));
    XY r{out.lp.lam, out.lp.phi};
    if (p.offsetsGiven) {
        r.x += p.values[2];
        r.y += p.values[3];
    }
    return r;
}

void FreeAreaProjection(std::unique_ptr<AreaProjection>& projection) { projection.reset(); }

// ---------------------------------------------------------------------------------------------
geod_geodesic MakeGeodesic(const std::vector<std::string>& texts) {
    if (texts.empty()) ThrowGeoFun(N_("no arguments in initialization list"));
    try {
        // The ellipsoid: PROJ's own reading of the texts, through a geographic CRS.
        std::vector<std::string> ellipsoidTexts{"proj=longlat"};
        std::string key, value;
        bool haveUnits = false, haveLat1 = false, haveLat2 = false, haveSize = false;
        std::string units, nA, delA, delS, nS;
        for (const std::string& t : texts) {
            SplitParameter(t, key, value);
            if (!IsGeodesicOnlyKey(key)) {
                ellipsoidTexts.push_back(t[0] == '+' ? t.substr(1) : t);
                // An ellipsoid needs a size; PROJ would otherwise take its default one.
                if (key == "ellps" || key == "a" || key == "R") haveSize = true;
                continue;
            }
            // As in PROJ's parameter lists, the first occurrence of a key counts.
            if (key == "units" && !haveUnits) {
                haveUnits = true;
                units = value;
            } else if (key == "lat_1")
                haveLat1 = true;
            else if (key == "lat_2")
                haveLat2 = true;
            else if (key == "n_A" && nA.empty())
                nA = value.empty() ? "0" : value;
            else if (key == "del_A" && delA.empty())
                delA = value.empty() ? "0" : value;
            else if (key == "del_S" && delS.empty())
                delS = value.empty() ? "0" : value;
            else if (key == "n_S" && nS.empty())
                nS = value.empty() ? "0" : value;
        }
        ellipsoidTexts.push_back("type=crs");
        if (!haveSize) ThrowGeoFun(N_("ellipse setup failure"));
        // PROJ's reading of an ellipsoid costs a database look-up, and every opening of an area asks
        // for the same one again: the last ellipsoid read is kept with its texts.
        static std::vector<std::string> lastTexts;
        static double lastA = 0, lastInverseFlattening = 0;
        double a = 0, inverseFlattening = 0;
        if (ellipsoidTexts == lastTexts) {
            a = lastA;
            inverseFlattening = lastInverseFlattening;
        } else {
            ProjHandle crs = CreateFromTexts(ellipsoidTexts);
            if (!crs) ThrowGeoFun(N_("ellipse setup failure"));
            ProjHandle ellipsoid(proj_get_ellipsoid(MapProjContext(), crs.get()));
            double b = 0;
            int computed = 0;
            if (!ellipsoid ||
                !proj_ellipsoid_get_parameters(MapProjContext(), ellipsoid.get(), &a, &b, &computed,
                                               &inverseFlattening) ||
                !std::isfinite(a) || a <= 0 || !std::isfinite(inverseFlattening) ||
                (inverseFlattening != 0 && inverseFlattening <= 1))
                ThrowGeoFun(N_("ellipse setup failure"));
            lastTexts = ellipsoidTexts;
            lastA = a;
            lastInverseFlattening = inverseFlattening;
        }

        if (haveUnits && !IsKnownUnit(units)) ThrowGeoFun(N_("unknown unit conversion id"));

        // Arc parameters are only checked; nothing in the program computes an arc.
        if (haveLat1) {
            if (!haveLat2) ThrowGeoFun(N_("incomplete geodesic/arc info"));
            if (IntValue(nA) > 0) {
                if (AngleValue(delA) == 0.0) ThrowGeoFun(N_("del azimuth == 0"));
            } else if (RealValue(delS) == 0.0 && IntValue(nS) <= 0) {
                ThrowGeoFun(N_("no interval divisor selected"));
            }
        }
        geod_geodesic g;
        geod_init(&g, a, inverseFlattening == 0 ? 0.0 : 1.0 / inverseFlattening);
        return g;
    } catch (const std::bad_alloc&) {
        ThrowGeoFun(N_("ellipse setup failure"));
    }
}

void SetupGeodesic(const std::vector<std::string>& texts) { gGeodesic = MakeGeodesic(texts); }
const geod_geodesic& CurrentGeodesic() { return gGeodesic; }
void UseGeodesic(const geod_geodesic& geodesic) { gGeodesic = geodesic; }

GeodesicLine GeodesicInverse(double lon1Deg, double lat1Deg, double lon2Deg, double lat2Deg) {
    GeodesicLine r;
    geod_inverse(&gGeodesic, lat1Deg, lon1Deg, lat2Deg, lon2Deg, &r.metres, &r.azimuth1, &r.azimuth2);
    return r;
}

GeodesicEnd GeodesicDirect(double lonDeg, double latDeg, double azimuthDeg, double metres) {
    GeodesicEnd r;
    geod_direct(&gGeodesic, latDeg, lonDeg, azimuthDeg, metres, &r.latDeg, &r.lonDeg, &r.azimuth);
    return r;
}
