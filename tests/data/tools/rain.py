#!/usr/bin/env python3
"""Rain: the tables of ITU-R P.838 (1992) and P.837-1 as printed, and the attenuation of a path and
its time percentage computed from them, for tests/data/links/p838_coefficients.txt,
p837_rain_rates.txt, rain_attenuation.txt and rain_time_percentage.txt (read by
tests/links/rain_test.cpp)."""
import math

from oracletext import number, provenance, run, table

# ITU-R P.838 (1992), Table 1: f (GHz), kH, kV, alphaH, alphaV, as printed.
P838 = [
    ("1", "0.0000387", "0.0000352", "0.912", "0.880"),
    ("2", "0.000154", "0.000138", "0.963", "0.923"),
    ("4", "0.000650", "0.000591", "1.121", "1.075"),
    ("6", "0.00175", "0.00155", "1.308", "1.265"),
    ("7", "0.00301", "0.00265", "1.332", "1.312"),
    ("8", "0.00454", "0.00395", "1.327", "1.310"),
    ("10", "0.0101", "0.00887", "1.276", "1.264"),
    ("12", "0.0188", "0.0168", "1.217", "1.200"),
    ("15", "0.0367", "0.0335", "1.154", "1.128"),
    ("20", "0.0751", "0.0691", "1.099", "1.065"),
    ("25", "0.124", "0.113", "1.061", "1.030"),
    ("30", "0.187", "0.167", "1.021", "1.000"),
    ("35", "0.263", "0.233", "0.979", "0.963"),
    ("40", "0.350", "0.310", "0.939", "0.929"),
    ("45", "0.442", "0.393", "0.903", "0.897"),
    ("50", "0.536", "0.479", "0.873", "0.868"),
    ("60", "0.707", "0.642", "0.826", "0.824"),
    ("70", "0.851", "0.784", "0.793", "0.793"),
    ("80", "0.975", "0.906", "0.769", "0.769"),
    ("90", "1.06", "0.999", "0.753", "0.754"),
    ("100", "1.12", "1.06", "0.743", "0.744"),
    ("120", "1.18", "1.13", "0.731", "0.732"),
    ("150", "1.31", "1.27", "0.710", "0.711"),
    ("200", "1.45", "1.42", "0.689", "0.690"),
    ("300", "1.36", "1.35", "0.688", "0.689"),
    ("400", "1.32", "1.31", "0.683", "0.684"),
]

# ITU-R P.837-1, Table 1: rainfall intensity (mm/h) exceeded for 0.001 0.003 0.01 0.03 0.1 0.3 1 %
# of the average year, as printed; zone A at 1 % is printed "< 0.1" and held as 0.1.
PERCENTS = ["0.001", "0.003", "0.01", "0.03", "0.1", "0.3", "1"]
P837 = [
    ("A", "22", "14", "8", "5", "2", "0.8", "0.1"),
    ("B", "32", "21", "12", "6", "3", "2", "0.5"),
    ("C", "42", "26", "15", "9", "5", "2.8", "0.7"),
    ("D", "42", "29", "19", "13", "8", "4.5", "2.1"),
    ("E", "70", "41", "22", "12", "6", "2.4", "0.6"),
    ("F", "78", "54", "28", "15", "8", "4.5", "1.7"),
    ("G", "65", "45", "30", "20", "12", "7", "3"),
    ("H", "83", "55", "32", "18", "10", "4", "2"),
    ("J", "55", "45", "35", "28", "20", "13", "8"),
    ("K", "100", "70", "42", "23", "12", "4.2", "1.5"),
    ("L", "150", "105", "60", "33", "15", "7", "2"),
    ("M", "120", "95", "63", "40", "22", "11", "4"),
    ("N", "180", "140", "95", "65", "35", "15", "5"),
    ("P", "250", "200", "145", "105", "65", "34", "12"),
    ("Q", "170", "142", "115", "96", "72", "49", "24"),
]


def coefficients(f_GHz, pol):
    """k and alpha at f: k on log scales of f and k, alpha on a log scale of f; below the first row
    the first row, from the last row on the last row. pol: 0 vertical, 1 horizontal."""
    rows = [(float(f), float(kh), float(kv), float(ah), float(av)) for f, kh, kv, ah, av in P838]

    def pick(row):
        return (row[1], row[3]) if pol == 1 else (row[2], row[4])

    if not f_GHz > rows[0][0]:
        return pick(rows[0])
    if f_GHz >= rows[-1][0]:
        return pick(rows[-1])
    for lo, hi in zip(rows, rows[1:]):
        if lo[0] <= f_GHz < hi[0]:
            t = math.log(f_GHz / lo[0]) / math.log(hi[0] / lo[0])
            (k0, a0), (k1, a1) = pick(lo), pick(hi)
            return math.exp(math.log(k0) + t * math.log(k1 / k0)), a0 + t * (a1 - a0)
    raise AssertionError(f_GHz)


def attenuation_dB(d_km, f_GHz, pol, zone, column):
    """A = gamma d / (1 + d / d0), gamma = k R^alpha, d0 = 35 exp(-0.015 R) with the column's own R."""
    if d_km <= 0:
        return 0.0
    k, alpha = coefficients(f_GHz, pol)
    rate = float(P837[zone][1 + column])
    d0 = 35 * math.exp(-0.015 * rate)
    return k * rate ** alpha * d_km / (1 + d_km / d0)


def time_percentage(d_km, f_GHz, pol, zone, margin_dB):
    """The first column 0.001 .. 0.3 % whose attenuation fits in the margin, else 1 %."""
    for column in range(6):
        if attenuation_dB(d_km, f_GHz, pol, zone, column) <= margin_dB:
            return PERCENTS[column]
    return "1.0"


ATTENUATION_ROWS = [
    ("E_30km_10GHz_V", 30, 10, 0, 4),
    ("E_30km_10GHz_H", 30, 10, 1, 4),
    ("E_40km_9GHz_V", 40, 9, 0, 4),
    ("E_10km_1GHz_V", 10, 1, 0, 4),
    ("Q_5km_400GHz_V", 5, 400, 0, 14),
    ("sub_GHz_mended", 30, 0.9, 0, 4),
]

MARGIN_ROWS = [
    ("no_margin", 30, 10, 0, 4, "0"),
    ("five_dB", 30, 10, 0, 4, "5"),
    ("just_under_0.01", 30, 10, 0, 4, "6.0391"),
    ("ten_dB", 30, 10, 0, 4, "10"),
    ("eleven_point_six", 30, 10, 0, 4, "11.6"),
    ("twenty_dB", 30, 10, 0, 4, "20"),
    ("no_path", 0, 10, 0, 4, "0"),
    ("ccir_example", 40, 7.5, 0, 4, "35"),
]


def p838_text():
    return table([
        "Rain: the regression coefficients of the specific attenuation gamma = k R^alpha (dB/km, R in mm/h),",
        "ITU-R P.838 (1992), Table 1, as printed, for horizontal (H) and vertical (V) polarisation.",
        "Between two rows k is interpolated on log scales of f and k, alpha on a log scale of f only.",
        provenance("rain.py") + " The table is held there as printed.",
    ], ["f_GHz", "kH", "kV", "alphaH", "alphaV"], [("f" + row[0], list(row)) for row in P838])


def p837_text():
    return table([
        "Rain: the rainfall intensity (mm/h) exceeded for a percentage of the average year in each rain climatic",
        "zone, ITU-R P.837-1, Table 1, as printed. Zone A at 1 % is given as \"< 0.1\" and held as 0.1.",
        "zone: the index 0..14 of the letters A B C D E F G H J K L M N P Q.",
        provenance("rain.py") + " The table is held there as printed.",
    ], ["zone"] + ["R_%spct_mm_h" % p for p in PERCENTS],
        [(row[0], ["%d" % zone] + list(row[1:])) for zone, row in enumerate(P837)])


def attenuation_text():
    rows = []
    for name, d, f, pol, zone in ATTENUATION_ROWS:
        values = [number(attenuation_dB(d, f, pol, zone, c), 4) for c in range(6)]
        rows.append((name, ["%g" % d, "%g" % f, "%d" % pol, "%d" % zone] + values + ["0.00005"]))
    last = attenuation_dB(30, 400, 0, 4, 0)
    return table([
        "Rain attenuation (dB) of a path: A = gamma d / (1 + d / d0), gamma = k R^alpha with k and alpha of",
        "p838_coefficients.txt and R of p837_rain_rates.txt at the column's percentage, d0 = 35 exp(-0.015 R) km",
        "with the column's own R (no cap). Worked in double precision from the two tables.",
        "pol: 0 vertical, 1 horizontal; zone: 0..14 (4 = E, 14 = Q).",
        "Below 1 GHz the program takes the 1 GHz row: the row sub_GHz_mended gives that value; the table's last",
        "row (400 GHz), which a plain bracketing search falls through to, would give %.1f dB at 0.001 %%." % last,
        provenance("rain.py"),
    ], ["d_km", "f_GHz", "pol", "zone"] + ["A_%spct_dB" % p for p in PERCENTS[:6]] + ["tol_dB"], rows)


def percentage_text():
    example = " ".join("%.2f" % attenuation_dB(30, 10, 0, 4, c) for c in range(6))
    return table([
        "The smallest tabulated time percentage whose rain attenuation fits in a margin: the first column",
        "0.001 .. 0.3 % whose attenuation (rain_attenuation.txt) is at most the margin, else 1 %.",
        "A path of 30 km at 10 GHz, vertical, zone E (attenuations %s dB)." % example,
        provenance("rain.py"),
    ], ["d_km", "f_GHz", "pol", "zone", "margin_dB", "percent"],
        [(name, ["%g" % d, "%g" % f, "%d" % pol, "%d" % zone, margin,
                 time_percentage(d, f, pol, zone, float(margin))]) for name, d, f, pol, zone, margin in MARGIN_ROWS])


if __name__ == "__main__":
    run({"tests/data/links/p838_coefficients.txt": p838_text(),
         "tests/data/links/p837_rain_rates.txt": p837_text(),
         "tests/data/links/rain_attenuation.txt": attenuation_text(),
         "tests/data/links/rain_time_percentage.txt": percentage_text()})
