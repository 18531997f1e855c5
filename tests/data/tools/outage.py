#!/usr/bin/env python3
"""Outage and error performance of one relay hop, for tests/data/links/outage_ccir.txt,
outage_vigant.txt, outage_ant.txt and g826_objectives.txt (read by tests/links/outage_test.cpp)."""
import math

from oracletext import number, provenance, run, table

YEAR_S = 31536000.0
F_GHZ = 7.5
KQ, B, C = 2e-5, 1.5, 2.0


def clamp_improvement(i):
    return min(max(i, 1.0), 100.0)


def frequency_improvement(constant, length, df_MHz, cfm_dB):
    df_GHz = df_MHz / 1000
    fm = F_GHZ + df_GHz / 2
    return clamp_improvement((constant / (fm * length)) * (df_GHz / fm) * 10 ** (cfm_dB / 10))


def availability_pct(outage_s):
    return max((YEAR_S - outage_s) * 100 / YEAR_S, 0.0)


# ---- CCIR
def ccir(cfm_dB, d_km, space_m, df_MHz):
    """(improvement, outage_s): P0 = 10^(-F/10) K Q f^B d^C T over the improvement of the diversity."""
    p0 = 10 ** (-cfm_dB / 10) * KQ * F_GHZ ** B * d_km ** C * YEAR_S
    improvement = 0.0
    if df_MHz:
        improvement = frequency_improvement(80.45, d_km, df_MHz, cfm_dB)
    elif space_m:
        improvement = clamp_improvement(1.2e-3 * space_m ** 2 * F_GHZ / d_km * 10 ** (cfm_dB / 10))
    return improvement, p0 / (improvement or 1.0)


CCIR_ROWS = [  # name, cfm_dB, d_km, space_m, df_MHz, tol_s, tol_pct
    ("none_35", 35, 40, 0, 0, "0.005", "0.00005"),
    ("space10_35", 35, 40, 10, 0, "0.005", "0.00005"),
    ("space10_25", 25, 40, 10, 0, "0.005", "0.00005"),
    ("space1_10_60km", 10, 60, 1, 0, "0.01", "0.00005"),
    ("freq28_35", 35, 40, 0, 28, "0.005", "0.00005"),
    ("freq28_15", 15, 40, 0, 28, "0.005", "0.00005"),
    ("none_0", 0, 40, 0, 0, "0.03", "0.00005"),
]


def ccir_text():
    rows = []
    for name, cfm, d, space, df, tol_s, tol_pct in CCIR_ROWS:
        improvement, outage = ccir(cfm, d, space, df)
        rows.append((name, ["%g" % cfm, "%g" % d, "%g" % space, "%g" % df, number(improvement, 2), number(outage, 2),
                            number(availability_pct(outage), 4), tol_s, tol_pct]))
    as_ghz = 10 ** (-3.5) * KQ * F_GHZ ** B * 40 ** C * YEAR_S / 100
    return table([
        "CCIR multipath outage of one direction (f = 7.5 GHz, K Q = 2e-5, B = 1.5, C = 2.0, T = 31 536 000 s):",
        "P0 = 10^(-F/10) K Q f^B d^C T; space diversity I = 1.2e-3 S^2 f / d 10^(F/10) (CCIR Rep. 376); frequency",
        "diversity I = (80.45 / (f_m d)) (df / f_m) 10^(F/10), f_m = f + df/2, df in GHz (Vigants' 50 / D in miles",
        "with d km); both held within 1..100. Outage = P0 / I; availability = (T - outage) 100 / T, at least 0.",
        "The separation is stored in MHz: taken as GHz it would give I = 100 at F = 35 dB (outage %.2f s)." % as_ghz,
        "space_m, df_MHz: the receiver's diversity (0 none).",
        provenance("outage.py"),
    ], ["cfm_dB", "d_km", "space_m", "df_MHz", "improvement", "outage_s", "availability_pct", "tol_s", "tol_pct"],
        rows)


# ---- Barnett-Vigants
MILE_KM = 1.609
FOOT_M = 0.3048
FADE_SEASON_S = 8040000.0


def vigant(cfm_dB, d_km, space_m, df_MHz):
    d_mi = d_km / MILE_KM
    p0 = 2.5e-6 * 1.0 * F_GHZ * d_mi ** 3 * 10 ** (-cfm_dB / 10) * FADE_SEASON_S
    improvement = 0.0
    if df_MHz:
        improvement = frequency_improvement(50.0, d_mi, df_MHz, cfm_dB)
    elif space_m:
        s_ft = space_m / FOOT_M
        improvement = clamp_improvement(7e-5 * F_GHZ * s_ft ** 2 * 1.0 * 10 ** (cfm_dB / 10) / d_mi)
    return improvement, p0 / (improvement or 1.0)


VIGANT_ROWS = [  # name, cfm_dB, space_m, df_MHz, tol_s, tol_pct
    ("none_35", 35, 0, 0, "0.005", "0.00005"),
    ("space10_35", 35, 10, 0, "0.005", "0.000005"),
    ("space1_10", 10, 1, 0, "0.005", "0.00005"),
    ("freq28_35", 35, 0, 28, "0.005", "0.00005"),
]


def vigant_text():
    rows = []
    for name, cfm, space, df, tol_s, tol_pct in VIGANT_ROWS:
        improvement, outage = vigant(cfm, 40, space, df)
        decimals = 5 if tol_pct == "0.000005" else 4
        rows.append((name, ["%g" % cfm, "%g" % space, "%g" % df, number(improvement, 2), number(outage, 2),
                            number(availability_pct(outage), decimals), tol_s, tol_pct]))
    return table([
        "Barnett-Vigants outage of one direction (f = 7.5 GHz, C = 1, d = 40 km, D = d / 1.609 miles,",
        "fade season T0 = 8 040 000 s): P0 = 2.5e-6 C f D^3 10^(-F/10) T0; space diversity",
        "I = 7e-5 f s^2 v^2 10^(F/10) / D, s in feet, v = 1; frequency diversity (50 / (D f_m)) (df / f_m) 10^(F/10)",
        "with df in GHz; both within 1..100. Availability over the year T = 31 536 000 s.",
        provenance("outage.py"),
    ], ["cfm_dB", "space_m", "df_MHz", "improvement", "outage_s", "availability_pct", "tol_s", "tol_pct"], rows)


# ---- ANT
def ant(levels, rate_Mbps, d_km, cfm_dB=35):
    """(Ts_ns, Pd, outage_s)."""
    p0 = KQ * F_GHZ ** B * d_km ** C
    eta = 1 - math.exp(-0.2 * p0 ** 0.75)
    tau_ns = 0.7 * (d_km / 50) ** 1.3
    ts_ns = 1000 * math.log10(levels) / (math.log10(2) * rate_Mbps) if rate_Mbps > 0 else 0.0
    pd = eta * 40 * (tau_ns / ts_ns) ** 2 / 30.43 if ts_ns > 0 else 0.0
    pf = 10 ** (-cfm_dB / 10) * p0
    return ts_ns, pd, (pd + pf) * YEAR_S


ANT_ROWS = [  # name, M, R_Mbps, d_km, tol_Pd, tol_s
    ("none", 1, 155.5, 40, "1e-12", "0.005"),
    ("qam16", 16, 155.5, 40, "1e-9", "0.005"),
    ("qam64", 64, 155.5, 40, "1e-9", "0.005"),
    ("qam16_e3", 16, 34, 40, "1e-10", "0.005"),
    ("qpsk_1g", 4, 1000, 40, "1e-7", "0.005"),
    ("no_rate", 16, 0, 40, "1e-12", "0.005"),
    ("qam16_60km", 16, 155.5, 60, "1e-9", "0.005"),
]


def ant_text():
    rows = []
    for name, levels, rate, d, tol_pd, tol_s in ANT_ROWS:
        ts, pd, outage = ant(levels, rate, d)
        rows.append((name, ["%d" % levels, "%g" % rate, "%g" % d, number(ts, 4), "%.6g" % pd, number(outage, 2),
                            number(availability_pct(outage), 4), tol_pd, tol_s]))
    return table([
        "ANT outage of one direction (f = 7.5 GHz, K Q = 2e-5, B = 1.5, C = 2.0, F = 35 dB): P0 = K Q f^B d^C,",
        "eta = 1 - exp(-0.2 P0^0.75), tau_m = 0.7 (d / 50)^1.3 ns (ITU-R P.530 signature method), Ts = 1000 log10 M /",
        "(log10 2 R) ns, Pd = eta 40 (tau_m / Ts)^2 / 30.43 (0 without modulation, and 0 for R = 0: the limit of an",
        "endless symbol), Pf = 10^(-F/10) P0, outage = (Pd + Pf) T.",
        "Pd falls as M rises (Ts grows with log2 M) and grows with d and R.",
        provenance("outage.py"),
    ], ["M", "R_Mbps", "d_km", "Ts_ns", "Pd", "outage_s", "availability_pct", "tol_Pd", "tol_s"], rows)


# ---- G.826
def allocation(d_km):
    return 0.01 + 0.002 * d_km / 100


def errored_second_ratio(r):
    for low, high, ratio in ((1.5, 5, 0.04), (5, 15, 0.05), (15, 55, 0.075), (55, 160, 0.16)):
        if low <= r < high:
            return ratio
    return 0.0


G826_ROWS = [("stm1_50km", 50, 155.5), ("r160_50km", 50, 160), ("r1_50km", 50, 1.0), ("e1_40km", 40, 2.048),
             ("r5_40km", 40, 5), ("r55_40km", 40, 55), ("r3500_100km", 100, 3500)]


def g826_text():
    rows = []
    for name, d, r in G826_ROWS:
        a = allocation(d)
        es = 2 * errored_second_ratio(r) * a * YEAR_S
        ses = 2 * 0.002 * a * YEAR_S if 1.5 <= r < 3500 else 0.0
        rows.append((name, ["%g" % d, "%g" % r, "%g" % a, number(es, 2), number(ses, 2), "1" if r < 160 else "0",
                            "0.005"]))
    return table([
        "ITU-T G.826 error performance of one hop of d km at R Mbit/s over a year T = 31 536 000 s: the allocation",
        "A = 0.01 + 0.002 d / 100; errored seconds ESR x A x T with ESR 0.04 for 1.5 <= R < 5, 0.05 for 5 <= R < 15,",
        "0.075 for 15 <= R < 55, 0.16 for 55 <= R < 160, none else; severely errored seconds 0.002 x A x T for",
        "1.5 <= R < 3500. The outage report prints twice each objective (es_printed, ses_printed); es_line 0: no ES line.",
        "The published G.826 bands close at their upper bound (R = 5 belongs to 0.04); the program's bands open there.",
        provenance("outage.py"),
    ], ["d_km", "R_Mbps", "allocation", "es_printed_s", "ses_printed_s", "es_line", "tol_s"], rows)


if __name__ == "__main__":
    run({"tests/data/links/outage_ccir.txt": ccir_text(),
         "tests/data/links/outage_vigant.txt": vigant_text(),
         "tests/data/links/outage_ant.txt": ant_text(),
         "tests/data/links/g826_objectives.txt": g826_text()})
