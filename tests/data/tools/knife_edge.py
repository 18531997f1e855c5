#!/usr/bin/env python3
"""Single knife-edge diffraction loss J(nu), ITU-R P.526 equation 31, for
tests/data/propagation/knife_edge.txt (read by tests/propagation/pathloss_test.cpp)."""
import math

from oracletext import number, provenance, run, table


def j_dB(nu):
    if nu <= -0.78:
        return 0.0
    return 6.9 + 20 * math.log10(math.sqrt((nu - 0.1) ** 2 + 1) + nu - 0.1)


# The program gives 0 up to its first break at -0.5 (inclusive); above it the approximation stays
# within the row's tolerance of the published curve (its own error, largest just below 2.4).
FIRST_BREAK = -0.5

# name, nu, tolerance (dB)
ROWS = [
    ("shadow_free", -1, "0.0005"),
    ("published_cutoff", -0.78, "0.0005"),
    ("below_first_break", -0.7, "0.0005"),
    ("first_break", -0.5, "0.0005"),
    ("after_first_break", -0.49, "0.2000"),
    ("grazing_minus", -0.3, "0.3000"),
    ("grazing", 0, "0.2000"),
    ("half", 0.5, "0.2000"),
    ("one", 1, "0.4000"),
    ("one_and_half", 1.5, "0.2000"),
    ("two", 2, "0.4000"),
    ("last_break", 2.4, "0.9000"),
    ("after_last_break", 2.41, "0.2000"),
    ("three", 3, "0.2000"),
    ("five", 5, "0.2000"),
    ("ten", 10, "0.2000"),
]


def text():
    rows = []
    for name, nu, tol in ROWS:
        published = j_dB(nu)
        delta = -published if nu <= FIRST_BREAK else 0.0
        rows.append((name, ["%g" % nu, number(published, 4), number(delta, 4), tol]))
    return table([
        "Single knife-edge diffraction loss J(nu) (ITU-R P.526, equation 31): J = 6.9 + 20 log(sqrt((nu - 0.1)^2 + 1)",
        "+ nu - 0.1) for nu > -0.78, else 0. Published values in double precision.",
        "The program uses the piecewise approximation of Lee (Mobile Communications Engineering, 1982) with its lowest",
        "break at -0.5 instead of -1: below -0.5 it gives 0, so those rows carry program_delta_dB = -J; elsewhere the",
        "approximation stays within tol_dB of the published curve (its own error, largest just below nu = 2.4).",
        "Boundary pairs: -0.5 / -0.49 (the program's first break), 2.4 / 2.41 (its last).",
        provenance("knife_edge.py"),
    ], ["nu", "published_dB", "program_delta_dB", "tol_dB"], rows)


if __name__ == "__main__":
    run({"tests/data/propagation/knife_edge.txt": text()})
