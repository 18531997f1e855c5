#!/usr/bin/env python3
"""Okumura-Hata and COST 231-Hata median path loss (COST 231 Final Report, section 4.4.1), for
tests/data/propagation/okumura_hata.txt and cost231_hata.txt (read by tests/propagation/hata_test.cpp).
area: 0 large city (metropolitan centre), 1 urban (medium city), 2 suburban, 3 open."""
import math

from oracletext import number, provenance, run, table

log = math.log10


def a_hm(f, hm, area):
    """The mobile antenna height correction; large city (area 0) by the frequency band."""
    if area == 0:
        if f <= 200:
            return 8.29 * log(1.54 * hm) ** 2 - 1.1
        return 3.2 * log(11.75 * hm) ** 2 - 4.97
    return (1.1 * log(f) - 0.7) * hm - (1.56 * log(f) - 0.8)


def okumura_hata_dB(f, hb, hm, d, area, a=69.55, b=26.16):
    urban = a + b * log(f) - 13.82 * log(hb) - a_hm(f, hm, area) + (44.9 - 6.55 * log(hb)) * log(d)
    if area == 2:
        return urban - 2 * log(f / 28) ** 2 - 5.4
    if area == 3:
        return urban - 4.78 * log(f) ** 2 + 18.33 * log(f) - 40.94
    return urban


def cost231_hata_dB(f, hb, hm, d, area):
    cm = 3 if area == 0 else 0
    return 46.3 + 33.9 * log(f) - 13.82 * log(hb) - a_hm(f, hm, area) + (44.9 - 6.55 * log(hb)) * log(d) + cm


def program_dB(f, hb, hm, d, area):
    """The program's Okumura-Hata with its documented constants (26.26 for log f, 3.21 in the
    large-city a(hm) above 200 MHz), used over the whole band."""
    loss = okumura_hata_dB(f, hb, hm, d, area, b=26.26)
    if area == 0 and f > 200:
        loss -= 0.01 * log(11.75 * hm) ** 2
    return loss


OKUMURA = [
    ("urban_900MHz_1km", 900, 30, 1.5, 1, 1),
    ("urban_900MHz_5km", 900, 30, 1.5, 5, 1),
    ("urban_900MHz_100m", 900, 30, 1.5, 0.1, 1),
    ("suburban_900MHz_5km", 900, 30, 1.5, 5, 2),
    ("open_900MHz_5km", 900, 30, 1.5, 5, 3),
    ("large_city_900MHz_5km", 900, 30, 1.5, 5, 0),
    ("urban_150MHz_10km", 150, 50, 1.5, 10, 1),
    ("urban_450MHz_20km", 450, 100, 3, 20, 1),
    ("suburban_160MHz_20km", 160, 50, 3, 20, 2),
    ("large_city_200MHz_5km", 200, 30, 1.5, 5, 0),
    ("large_city_200.001MHz_5km", 200.001, 30, 1.5, 5, 0),
    ("large_city_450MHz_5km", 450, 30, 1.5, 5, 0),
    ("open_1500MHz_15km", 1500, 60, 1.5, 15, 3),
    ("urban_1500MHz_2km", 1500, 30, 1.5, 2, 1),
]

COST231 = [
    ("urban_1800MHz_1km", 1800, 30, 1.5, 1, 1),
    ("urban_1800MHz_5km", 1800, 50, 1.5, 5, 1),
    ("metropolitan_2000MHz_2km", 2000, 30, 1.5, 2, 0),
    ("urban_1501MHz_3km", 1501, 40, 1.5, 3, 1),
]

COLUMNS = ["f_MHz", "hb_m", "hm_m", "d_km", "area", "published_dB", "program_delta_dB", "tol_dB"]


def rows(cases, published):
    out = []
    for name, f, hb, hm, d, area in cases:
        value = published(f, hb, hm, d, area)
        out.append((name, ["%g" % f, "%g" % hb, "%g" % hm, "%g" % d, "%d" % area, number(value, 4),
                           number(program_dB(f, hb, hm, d, area) - value, 4), "0.0005"]))
    return out


def okumura_text():
    return table([
        "Okumura-Hata median path loss (Hata, IEEE Trans. VT-29, 1980, eqs. 1-4, as quoted in the COST 231",
        "Final Report, section 4.4.1): L = 69.55 + 26.16 log f - 13.82 log hb - a(hm) + (44.9 - 6.55 log hb) log d;",
        "a(hm) of a large city 3.2 (log 11.75 hm)^2 - 4.97 above 200 MHz, 8.29 (log 1.54 hm)^2 - 1.1 up to 200 MHz,",
        "of other cities (1.1 log f - 0.7) hm - (1.56 log f - 0.8); suburban L - 2 (log(f/28))^2 - 5.4, open",
        "L - 4.78 (log f)^2 + 18.33 log f - 40.94. Published values in double precision.",
        "program_delta_dB: the program's documented constants, 26.26 for log f (+0.10 log f) and 3.21 in the",
        "large-city a(hm) above 200 MHz (-0.01 (log 11.75 hm)^2). area: 0 large city, 1 urban, 2 suburban, 3 open.",
        provenance("hata.py"),
    ], COLUMNS, rows(OKUMURA, okumura_hata_dB))


def cost231_text():
    return table([
        "COST 231-Hata median path loss, 1500-2000 MHz (COST 231 Final Report, section 4.4.1):",
        "L = 46.3 + 33.9 log f - 13.82 log hb - a(hm) + (44.9 - 6.55 log hb) log d + Cm, a(hm) of Okumura-Hata,",
        "Cm 0 dB for medium cities and suburban centres, 3 dB for metropolitan centres (area 0; its a(hm) is the",
        "large-city one). Published values in double precision.",
        "program_delta_dB: the program keeps the Okumura-Hata formula with its own constants above 1500 MHz,",
        "(69.55 - 46.3) + (26.26 - 33.9) log f - Cm, and -0.01 (log 11.75 hm)^2 for area 0.",
        provenance("hata.py"),
    ], COLUMNS, rows(COST231, cost231_hata_dB))


if __name__ == "__main__":
    run({"tests/data/propagation/okumura_hata.txt": okumura_text(),
         "tests/data/propagation/cost231_hata.txt": cost231_text()})
