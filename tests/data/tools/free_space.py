#!/usr/bin/env python3
"""Free-space basic transmission loss, ITU-R P.525 equation 3, for
tests/data/propagation/free_space.txt (read by tests/propagation/pathloss_test.cpp)."""
import math

from oracletext import number, provenance, run, table

C_M_S = 299792458.0


def free_space_dB(f_GHz, d_km):
    wavelength_m = C_M_S / (f_GHz * 1e9)
    return 20 * math.log10(4 * math.pi * d_km * 1e3 / wavelength_m)


def program_dB(f_GHz, d_km):
    # The program's form with the constant rounded to 92.5.
    return 20 * math.log10(f_GHz) + 92.5 + 20 * math.log10(d_km)


ROWS = [("1GHz_1km", 1, 1), ("0.9GHz_10km", 0.9, 10), ("7.5GHz_35km", 7.5, 35), ("38GHz_2km", 38, 2),
        ("0.15GHz_100m", 0.15, 0.1)]


def text():
    exact = free_space_dB(1, 1)
    rows = []
    for name, f, d in ROWS:
        published = free_space_dB(f, d)
        rows.append((name, ["%g" % f, "%g" % d, number(published, 4), number(program_dB(f, d) - published, 4),
                            "0.0005"]))
    return table([
        "Free-space basic transmission loss (ITU-R P.525, equation 3): L = 20 log(4 pi d / lambda) with",
        "lambda = c / f, c = 299 792 458 m/s. Published values in double precision.",
        "program_delta_dB: the program writes 20 log f_GHz + 92.5 + 20 log d_km, %s dB above the exact %s."
        % (number(92.5 - exact, 4), number(exact, 4)),
        provenance("free_space.py"),
    ], ["f_GHz", "d_km", "published_dB", "program_delta_dB", "tol_dB"], rows)


if __name__ == "__main__":
    run({"tests/data/propagation/free_space.txt": text()})
