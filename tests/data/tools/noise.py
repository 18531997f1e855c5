#!/usr/bin/env python3
"""Receiver noise, threshold degradation and power sums, for tests/data/links/noise.txt (read by
tests/links/outage_test.cpp) and power_sum.txt (read by tests/links/outage_test.cpp and
interference_test.cpp)."""
import math

from oracletext import number, provenance, run, table

NONE_DBM = -200.0


def thermal_noise_dBm(b_MHz, nf_dB):
    # kTB: -174 dBm/Hz + 10 log B_Hz = 10 log B_MHz - 114.
    return 10 * math.log10(b_MHz) - 114 + nf_dB


def degradation_dB(i_dBm, n_dBm):
    return 10 * math.log10(1 + 10 ** ((i_dBm - n_dBm) / 10))


def power_sum_dBm(levels):
    total = sum(10 ** (level / 10) for level in levels)
    if total <= 0:
        return NONE_DBM
    return max(10 * math.log10(total), NONE_DBM)


NOISE_ROWS = [  # name, B_MHz, NF_dB, I_dBm (None: the noise itself), tol_dB
    ("b28_nf5_none", 28, 5, NONE_DBM, "0.001e-10"),
    ("b28_nf5_equal", 28, 5, None, "0.0001"),
    ("b28_nf5_minus95", 28, 5, -95, "0.0001"),
    ("b1_nf0", 1, 0, -114, "0.0001"),
]


def noise_text():
    rows = []
    for name, b, nf, i, tol in NOISE_ROWS:
        n = thermal_noise_dBm(b, nf)
        i_text = number(n, 4) if i is None else "%g" % i
        d = degradation_dB(float(i_text), n)
        rows.append((name, ["%g" % b, "%g" % nf, number(n, 4), i_text, "%.4g" % d if d < 1e-4 else number(d, 4),
                            tol]))
    return table([
        "Receiver noise and threshold degradation. Thermal noise kTB: -174 dBm/Hz + 10 log B_Hz, that is",
        "10 log B_MHz - 114, plus the noise figure. Degradation by an interference level I: 10 log(1 + 10^((I - N)/10)).",
        "Power sum: 10 log(10^(a/10) + 10^(b/10)).",
        provenance("noise.py"),
    ], ["B_MHz", "NF_dB", "N_dBm", "I_dBm", "D_dB", "tol_dB"], rows)


POWER_ROWS = [  # name, levels (a, b, c), count
    ("two_equal", (-80, -80, 0), 2),
    ("three", (-70, -80, -90), 3),
    ("underflow", (-4000, 0, 0), 1),
    ("none", (0, 0, 0), 0),
    ("noise_and_external", (-90, -100, 0), 2),
]


def power_sum_text():
    rows = []
    for name, levels, count in POWER_ROWS:
        total = power_sum_dBm(levels[:count])
        tol = "0" if total == NONE_DBM else "0.00001"
        rows.append((name, ["%g" % v for v in levels] + ["%d" % count, number(total, 5), tol]))
    return table([
        "Power sums in dBm: 10 log10 of the sum of 10^(L/10). -200 stands for no interferer (and an empty or",
        "vanishing sum).",
        provenance("noise.py"),
    ], ["a_dBm", "b_dBm", "c_dBm", "count", "sum_dBm", "tol_dB"], rows)


if __name__ == "__main__":
    run({"tests/data/links/noise.txt": noise_text(), "tests/data/links/power_sum.txt": power_sum_text()})
