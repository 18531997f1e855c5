#!/usr/bin/env python3
"""Third- and fifth-order intermodulation products of transmitter bands, for
tests/data/links/intermodulation.txt (read by tests/links/nearinterf_test.cpp)."""
from oracletext import provenance, run, table

LOWER_EDGE_MHZ = 7100
CHANNEL_MHZ = 28

# product: (coefficients of f1, f2, f3), order
PRODUCTS = {1: ((2, -1, 0), 3), 2: ((3, -2, 0), 5), 3: ((1, -1, 1), 3), 4: ((2, -2, 1), 5), 5: ((3, -1, -1), 5)}


def channel(n):
    lo = LOWER_EDGE_MHZ + CHANNEL_MHZ * (n - 1)
    return lo, lo + CHANNEL_MHZ


def product_band(product, channels):
    """The edges that make the product lowest and highest."""
    lo = hi = 0
    for c, n in zip(PRODUCTS[product][0], channels):
        if c == 0 or n == 0:
            continue
        a, b = channel(n)
        lo += c * (a if c > 0 else b)
        hi += c * (b if c > 0 else a)
    return lo, hi


def touches(lo, hi, rx_lo, rx_hi):
    """An edge strictly inside the receive band, or the band strictly around it."""
    return rx_lo < lo < rx_hi or rx_lo < hi < rx_hi or (lo < rx_lo and hi > rx_hi)


ROWS = [  # name, product, ch1, ch2, ch3 (0: none), rx_lo_MHz, rx_hi_MHz
    ("ch2_ch3_into_ch1", 1, 2, 3, 0, 7100, 7128),
    ("ch2_ch3_5th_into_ch1", 2, 2, 3, 0, 7100, 7128),
    ("ch3_ch2_5th_into_rx1", 2, 3, 2, 0, 7254, 7282),
    ("ch2_ch4_meets_ch1", 1, 2, 4, 0, 7100, 7128),
    ("ch3_ch2_into_ch1", 1, 3, 2, 0, 7100, 7128),
    ("ch1_ch2_ch3_into_ch2", 3, 1, 2, 3, 7128, 7156),
    ("ch2_ch1_ch1_into_ch4", 5, 2, 1, 1, 7184, 7212),
    ("ch3_ch2_ch1_into_ch3", 4, 3, 2, 1, 7156, 7184),
]


def text():
    rows = []
    for name, product, ch1, ch2, ch3, rx_lo, rx_hi in ROWS:
        lo, hi = product_band(product, (ch1, ch2, ch3))
        value = (lo + hi) // 2 if touches(lo, hi, rx_lo, rx_hi) else 0
        rows.append((name, ["%d" % v for v in (product, ch1, ch2, ch3, rx_lo, rx_hi, lo, hi, value,
                                               PRODUCTS[product][1])] + ["1e-6"]))
    return table([
        "Third- and fifth-order intermodulation products of transmitter bands on a relay plan with a lower edge of",
        "7100 MHz and channels of 28 MHz (channel n: 7100 + 28 (n - 1) .. 7100 + 28 n MHz). product: 1 = 2f1 - f2,",
        "2 = 3f1 - 2f2, 3 = f1 - f2 + f3, 4 = 2f1 - 2f2 + f3, 5 = 3f1 - f2 - f3 (ch3 0: none). The product band takes",
        "the edges that make it lowest and highest; the value is the product of the band centres when the product",
        "band touches the receive band (an edge strictly inside, or the band strictly around it), else 0.",
        "Band edges that only meet do not touch: 2f1 - f2 of channels 2 and 4 ends at 7128 MHz, channel 1's top.",
        provenance("intermodulation.py"),
    ], ["product", "ch1", "ch2", "ch3", "rx_lo_MHz", "rx_hi_MHz", "lo_MHz", "hi_MHz", "value_MHz", "order", "tol_MHz"],
        rows)


if __name__ == "__main__":
    run({"tests/data/links/intermodulation.txt": text()})
