#!/usr/bin/env python3
"""The curve terms of the CCIR coverage model, for tests/data/propagation/ccir.txt (read by
tests/propagation/ccir_test.cpp): the excess loss A1 over the field-strength curves, the
terrain-irregularity correction C and the subscriber-height loss b, looked up and interpolated
from the curve tables below by the rules written out in the functions, independently of the
program. The arithmetic is exact (fractions of the decimal table values), so that trunc(C) and the
sign of A1 + b are those of the formulas, whatever the rounding of a floating-point evaluation."""
import math
from fractions import Fraction

from oracletext import number, provenance, run, table

# Field strength in dB(uV/m) for 1 kW radiated, 50 % of locations and 50 % of the time, by distance
# (rows, km) and effective transmitter height (columns, m); the last column is free space.
DISTANCES_KM = [10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 150, 200, 250, 300, 350, 400, 450, 500]
HEIGHTS_M = [Fraction(75, 2), 75, 150, 300, 600, 1200]
BELOW_1GHZ = [
    [64, 71, 78, 83, 87, 87, 87],
    [56, 63, 69, 76, 82, 84, 84],
    [50, 56, 63, 71, 77, 81, 81],
    [45, 51, 59, 66, 73, 78, 79],
    [41, 47, 54, 62, 69, 76, 77],
    [38, 44, 51, 59, 66, 74, 76],
    [35, 41, 48, 56, 63, 71, 75],
    [32, 38, 45, 52, 61, 70, 74],
    [30, 36, 43, 50, 59, 68, 73],
    [25, 31, 38, 45, 54, 64, 71],
    [22, 27, 34, 40, 50, 60, 70],
    [20, 24, 29, 36, 45, 55, 69],
    [18, 21, 27, 33, 40, 50, 68],
    [15, 18, 23, 29, 37, 48, 67],
    [7, 9, 12, 15, 21, 31, 63],
    [0, 1, 4, 7, 11, 19, 61],
    [-5, -4, -2, 1, 4, 10, 59],
    [-10, -9, -7, -5, -2, 4, 58],
    [-14, -13, -12, -10, -7, -3, 56],
    [-18, -17, -16, -15, -12, -8, 55],
    [-23, -22, -20, -18, -16, -12, 54],
    [-27, -26, -24, -22, -20, -17, 53],
]
# For 1 GHz and above. The curves leave two cells open (25 km at 75 m, 500 km at 37.5 m); they hold
# the program's choice, which the checks below keep within the bounds of their neighbours.
OPEN_CELLS = {(3, 1): 48, (21, 0): -37}
FROM_1GHZ = [
    [62, 69, 77, 84, 87, 87, 87],
    [53, 60, 68, 77, 83, 83, 83],
    [46, 53, 62, 71, 79, 81, 81],
    [41, None, 57, 65, 75, 79, 79],
    [37, 43, 51, 61, 70, 76, 77],
    [34, 40, 48, 57, 67, 74, 76],
    [31, 37, 43, 52, 63, 72, 75],
    [28, 34, 40, 49, 59, 69, 74],
    [26, 32, 38, 47, 56, 67, 73],
    [22, 26, 33, 40, 50, 61, 71],
    [18, 22, 28, 35, 45, 56, 70],
    [15, 18, 23, 30, 40, 52, 69],
    [13, 16, 20, 26, 36, 47, 68],
    [11, 13, 16, 22, 30, 43, 67],
    [0, 2, 4, 8, 15, 25, 63],
    [-7, -5, -3, 0, 5, 11, 61],
    [-13, -12, -10, -7, -3, 3, 59],
    [-18, -17, -15, -13, -9, -4, 57],
    [-24, -23, -21, -19, -15, -10, 56],
    [-28, -27, -25, -23, -20, -16, 55],
    [-33, -32, -30, -28, -25, -21, 54],
    [None, -36, -34, -33, -30, -26, 53],
]
for (r, c), value in OPEN_CELLS.items():
    FROM_1GHZ[r][c] = value

# Terrain-irregularity correction (dB, added to the loss) by distance and height spread dh.
CORRECTION_DISTANCES_KM = [10, 50, 100, 150, 200, 250]
CORRECTION_SPREADS_M = [10, 20, 30, 50, 80, 100, 150, 300, 500]
CORRECTION_DB = [
    [0, 0, 0, 0, 0, 0, 0, 0, 0],
    [-7, -4, -3, 0, 3, 5, 8, 14, 19],
    [-7, -4, -3, 0, 3, 5, 8, 14, 19],
    [-5, -3, -2, 0, 3, 4, 6, 11, 14],
    [-3, -2, -2, 0, 2, 3, 5, 9, 10],
    [-3, -2, -2, 0, 2, 3, 5, 9, 10],
]

# Subscriber-height loss X at 3 m above 1 GHz by height spread: below 50 km, and 50 km and more.
SUBSCRIBER_SPREADS_M = [10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 400, 500]
SUBSCRIBER_DB = [
    [10, 9, 8.3, 7.3, 6.5, 6, 5.5, 5, 4.7, 4.3, 4, 3, 2.4, 1.4, 0.5, 0],
    [5, 4.5, 4.1, 3.7, 3.3, 3, 2.8, 2.6, 2.4, 2.2, 2, 1.6, 1.2, 0.8, 0.3, 0],
]


def check_tables():
    """The field strength never rises with distance and never falls with effective height (this
    bounds the two open cells: 43..53 and at most -36)."""
    for t in (BELOW_1GHZ, FROM_1GHZ):
        for r in range(len(DISTANCES_KM)):
            for c in range(len(HEIGHTS_M)):
                assert r == 0 or t[r][c] <= t[r - 1][c], (r, c)
                assert c == 0 or t[r][c] >= t[r][c - 1], (r, c)


def last_at_or_below(values, x):
    """The last index whose value is <= x; -1 when the first is already larger."""
    index = -1
    for i, v in enumerate(values):
        if v <= x:
            index = i
    return index


def column_before(values, x):
    """(The first index whose value is >= x) - 1: -1 at or below the first, len - 1 above the last."""
    for i, v in enumerate(values):
        if v >= x:
            return i - 1
    return len(values) - 1


def between(a, b, t):
    return a + (b - a) * t


def exact(table_rows):
    return [[Fraction(str(v)) for v in row] for row in table_rows]


def row_blend(rows, distances, d_km):
    """A table row interpolated linearly in km: the first row below the first distance, the last row
    from the last distance, as they are."""
    r = last_at_or_below(distances, d_km)
    if r < 0:
        return list(rows[0])
    if r >= len(distances) - 1:
        return list(rows[-1])
    t = (d_km - distances[r]) / (distances[r + 1] - distances[r])
    return [between(a, b, t) for a, b in zip(rows[r], rows[r + 1])]


def column_blend(values, columns, x):
    """A value interpolated linearly between columns: the first column at or below the first, the
    last above the last."""
    j = column_before(columns, x)
    if j < 0:
        return values[0]
    if j >= len(columns) - 1:
        return values[len(columns) - 1]
    return between(values[j], values[j + 1], (x - columns[j]) / (columns[j + 1] - columns[j]))


def excess_loss_dB(f_GHz, d_km, heff_m):
    """A1 = Efs - E; the table from 1 GHz is used from f = 1.0."""
    row = row_blend(exact(FROM_1GHZ if f_GHz >= 1 else BELOW_1GHZ), DISTANCES_KM, d_km)
    return row[6] - column_blend(row[:6], HEIGHTS_M, heff_m)


def correction_dB(d_km, dh_m):
    return column_blend(row_blend(exact(CORRECTION_DB), CORRECTION_DISTANCES_KM, d_km), CORRECTION_SPREADS_M, dh_m)


def subscriber_dB(f_GHz, d_km, dh_m, hm_m):
    """Above 1.0 GHz b = X + X / 7 (3 - hm) with X from the table; at 1.0 GHz and below
    b = (3 - hm) 10 / 7 + 10 below 50 km, (3 - hm) 5 / 7 + 5 beyond 100 km, linear in between."""
    if f_GHz > 1:
        x = column_blend(exact(SUBSCRIBER_DB)[0 if d_km < 50 else 1], SUBSCRIBER_SPREADS_M, dh_m)
        return x + x / 7 * (3 - hm_m)
    b50 = (3 - hm_m) * 10 / 7 + 10
    b100 = (3 - hm_m) * 5 / 7 + 5
    if d_km < 50:
        return b50
    if d_km > 100:
        return b100
    return b50 - (b50 - b100) * (d_km - 50) / 50


def added_dB(a1, c, b):
    """What the curve terms add to a sample's loss: trunc(C), and A1 + b when that is positive."""
    return math.trunc(c) + (a1 + b if a1 + b > 0 else 0)


# name, f_GHz, d_km, heff_m, dh_m, hm_m
CASES = [
    ("lt1GHz_30km_150m", 0.9, 30, 150, 50, 1.5),
    ("lt1GHz_20km_100m", 0.9, 20, 100, 50, 1.5),
    ("heff_at_first_column", 0.9, 12.5, 37.5, 50, 1.5),
    ("heff_below_first_column", 0.9, 30, 20, 50, 1.5),
    ("below_10km", 0.9, 5, 20, 10, 1.5),
    ("b_between_50_and_100km", 0.9, 75, 65, 65, 1.5),
    ("b_at_50km", 0.9, 50, 150, 50, 1.5),
    ("b_at_100km", 0.9, 100, 150, 50, 1.5),
    ("beyond_100km_smooth", 0.9, 175, 300, 10, 1.5),
    ("correction_truncated_toward_zero", 0.9, 30, 150, 10, 1.5),
    ("correction_rows_and_columns", 0.9, 175, 300, 120, 1.5),
    ("correction_beyond_250km", 0.9, 300, 300, 65, 1.5),
    ("spread_below_10m", 0.9, 75, 300, 4, 1.5),
    ("spread_above_500m", 0.9, 75, 300, 800, 1.5),
    ("smooth_terrain_50_to_100km", 0.9, 75, 75, 10, 1.5),
    ("from1GHz_spread_120m", 1.8, 30, 150, 120, 1.5),
    ("from1GHz_beyond_last_columns", 1.8, 60, 1500, 600, 1.5),
    ("from1GHz_spread_below_10m", 1.8, 30, 150, 5, 1.5),
    ("from1GHz_50km_and_more", 1.8, 50, 150, 45, 2),
    ("hm_10m_lt1GHz_near", 0.9, 30, 150, 50, 10),
    ("hm_10m_lt1GHz_between", 0.9, 80, 150, 50, 10),
    ("hm_10m_lt1GHz_far", 0.9, 150, 150, 50, 10),
    ("hm_10m_from1GHz", 1.8, 30, 150, 50, 10),
    ("at_1GHz_second_table_distance_b", 1.0, 30, 150, 50, 1.5),
    ("just_below_1GHz", 0.999, 30, 150, 50, 1.5),
    ("beyond_500km", 0.9, 600, 150, 50, 1.5),
    ("at_500km", 0.9, 500, 150, 50, 1.5),
    ("heff_above_1200m", 0.9, 30, 2000, 50, 1.5),
    ("heff_at_1200m", 0.9, 30, 1200, 50, 1.5),
    ("open_cell_25km_75m", 1.8, 25, 75, 50, 10),
    ("open_cell_500km_37.5m", 1.8, 500, 20, 10, 1.5),
    ("between_rows_and_columns", 1.8, 137.5, 450, 250, 1.5),
    ("negative_sum_high_subscriber", 0.9, 30, 1200, 50, 20),
]


def rows():
    out = []

    def row(name, *inputs):
        f, d, heff, dh, hm = (Fraction(str(v)) for v in inputs)
        a1 = excess_loss_dB(f, d, heff)
        c = correction_dB(d, dh)
        b = subscriber_dB(f, d, dh, hm)
        # A sum A1 + b of 0 would leave the added terms to rounding: no row sits there.
        assert a1 + b != 0, name
        out.append((name, ["%g" % v for v in inputs] + [number(a1, 6), number(c, 6), "%d" % math.trunc(c),
                                                         number(b, 6), number(added_dB(a1, c, b), 6), "0.0001"]))

    for case in CASES:
        row(*case)
    # Every cell of the tables, at its own distance and height (3 m subscribers: b = X).
    for f, label in ((0.9, "lt1GHz"), (1.8, "from1GHz")):
        for d in DISTANCES_KM:
            for h in HEIGHTS_M:
                row("cell_%s_%gkm_%gm" % (label, d, h), f, d, h, 50, 3)
    for d in CORRECTION_DISTANCES_KM:
        for dh in CORRECTION_SPREADS_M:
            row("correction_%gkm_dh%gm" % (d, dh), 0.9, d, 150, dh, 3)
    for d in (30, 60):
        for dh in SUBSCRIBER_SPREADS_M:
            row("subscriber_%gkm_dh%gm" % (d, dh), 1.8, d, 150, dh, 3)
    return out


def text():
    check_tables()
    return table([
        "CCIR curve terms of a sample: A1 = Efs - E, the excess loss over the field-strength curves (50 % of",
        "locations, 50 % of the time, 1 kW radiated) for effective transmitter heights 37.5, 75, 150, 300, 600,",
        "1200 m at 10 .. 500 km, one table below 1 GHz and one from 1 GHz, Efs their free-space column; rows",
        "linear in km (the 10 km row below 10 km, the 500 km row from 500 km), then columns linear in heff (the",
        "37.5 m column at or below 37.5 m, the 1200 m column above 1200 m). C, the terrain-irregularity",
        "correction (dB, added), rows 10 .. 250 km linear in km, then columns dh = 10 .. 500 m linear in dh.",
        "b, the subscriber-height loss: above 1.0 GHz X from the table at 3 m (below 50 km, and from 50 km),",
        "linear in dh, b = X + X / 7 (3 - hm); at 1.0 GHz and below b = (3 - hm) 10 / 7 + 10 below 50 km,",
        "(3 - hm) 5 / 7 + 5 beyond 100 km, linear in between. added_dB = trunc(C) + (A1 + b when positive).",
        "Two cells the 1 GHz curves leave open hold the program's choice within their neighbours' bounds:",
        "48 at 25 km / 75 m (43 .. 53) and -37 at 500 km / 37.5 m (at most -36). The tables are decimal here;",
        "the program keeps them in single precision, far inside tol_dB.",
        provenance("ccir.py"),
    ], ["f_GHz", "d_km", "heff_m", "dh_m", "hm_m", "A1_dB", "C_dB", "truncC_dB", "b_dB", "added_dB", "tol_dB"],
        rows())


if __name__ == "__main__":
    run({"tests/data/propagation/ccir.txt": text()})
