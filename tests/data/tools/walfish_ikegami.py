#!/usr/bin/env python3
"""COST 231 Walfish-Ikegami loss without line of sight (COST 231 Final Report, section 4.4.2), for
tests/data/propagation/walfish_ikegami.txt (read by tests/propagation/walfish_test.cpp)."""
import math

from oracletext import number, provenance, run, table

log = math.log10
STREET_ANGLE_DEG = 90


def orientation_dB(phi):
    if phi < 35:
        return -10 + 0.354 * phi
    if phi < 55:
        return 2.5 + 0.075 * (phi - 35)
    return 4.0 - 0.114 * (phi - 55)


def terms_dB(f, hb, hm, hroof, w, b, d, area):
    """(L0, Lrts, Lmsd) of the report."""
    l0 = 32.4 + 20 * log(d) + 20 * log(f)
    lrts = -16.9 - 10 * log(w) + 10 * log(f) + 20 * log(hroof - hm) + orientation_dB(STREET_ANGLE_DEG)
    if hb > hroof:
        lbsh = -18 * log(1 + hb - hroof)
        ka = 54.0
        kd = 18.0
    else:
        lbsh = 0.0
        ka = 54 - 0.8 * (hb - hroof)
        if d < 0.5:
            ka = 54 - 0.8 * (hb - hroof) * d / 0.5
        kd = 18 - 15 * (hb - hroof) / hroof
    kf = -4 + (1.5 if area == 0 else 0.7) * (f / 925 - 1)
    lmsd = lbsh + ka + kd * log(d) + kf * log(f) - 9 * log(b)
    return l0, lrts, lmsd


def published_dB(*args):
    l0, lrts, lmsd = terms_dB(*args)
    return l0 + lrts + lmsd if lrts + lmsd > 0 else l0


def program_dB(*args):
    # The program keeps each of the two terms at 0 or above on its own.
    l0, lrts, lmsd = terms_dB(*args)
    return l0 + max(lrts, 0) + max(lmsd, 0)


# name, f_MHz, hb_m, hm_m, hroof_m, w_m, b_m, d_km, area (0 metropolitan centre, 1 medium city)
ROWS = [
    ("reference_metropolitan_1km", 900, 30, 1.5, 15, 20, 40, 1, 0),
    ("reference_medium_city_1km", 900, 30, 1.5, 15, 20, 40, 1, 1),
    ("base_below_roofs_1km", 900, 10, 1.5, 15, 20, 40, 1, 1),
    ("base_below_roofs_250m", 900, 10, 1.5, 15, 20, 40, 0.25, 1),
    ("base_below_roofs_500m", 900, 10, 1.5, 15, 20, 40, 0.5, 1),
    ("base_below_roofs_499m", 900, 10, 1.5, 15, 20, 40, 0.499, 1),
    ("base_at_roofs_2km", 900, 15, 1.5, 15, 20, 40, 2, 0),
    ("metropolitan_1800MHz_3km", 1800, 40, 1.5, 20, 15, 30, 3, 0),
    ("medium_city_1800MHz_3km", 1800, 40, 1.5, 20, 15, 30, 3, 1),
    ("negative_multiscreen_100m", 800, 115, 1.5, 15, 20, 500, 0.1, 1),
]


def text():
    rows = []
    for name, *args in ROWS:
        published = published_dB(*args)
        rows.append((name, ["%g" % v for v in args[:-1]] + ["%d" % args[-1], number(published, 4),
                                                             number(program_dB(*args) - published, 4), "0.0005"]))
    return table([
        "COST 231 Walfish-Ikegami loss without line of sight (COST 231 Final Report, section 4.4.2), street at",
        "90 degrees to the path (Lori = 4 - 0.114 (90 - 55)): L0 = 32.4 + 20 log d + 20 log f;",
        "Lrts = -16.9 - 10 log w + 10 log f + 20 log(hroof - hm) + Lori; Lmsd = Lbsh + ka + kd log d + kf log f - 9 log b",
        "with Lbsh = -18 log(1 + hb - hroof), ka 54, kd 18 above the roofs, otherwise Lbsh 0, ka = 54 - 0.8 (hb - hroof)",
        "(times d / 0.5 below 0.5 km), kd = 18 - 15 (hb - hroof) / hroof; kf = -4 + 0.7 (f/925 - 1) for medium cities",
        "(area 1), -4 + 1.5 (f/925 - 1) for metropolitan centres (area 0). L = L0 + Lrts + Lmsd when Lrts + Lmsd > 0,",
        "else L0. The set 900 MHz, hb 30 m, hroof 15 m, w 20 m, b 40 m is the report's reference parameter set.",
        "Published values in double precision.",
        "program_delta_dB: the program keeps Lrts and Lmsd at 0 or above each on its own, so a negative Lmsd adds 0",
        "where the report would fall back to L0.",
        provenance("walfish_ikegami.py"),
    ], ["f_MHz", "hb_m", "hm_m", "hroof_m", "w_m", "b_m", "d_km", "area", "published_dB", "program_delta_dB",
        "tol_dB"], rows)


if __name__ == "__main__":
    run({"tests/data/propagation/walfish_ikegami.txt": text()})
