#pragma once
// What a region shows at a cell besides its stored grids: the mobile ERP the serving sector needs,
// the link balance, the service group, and the bands and classes that pick each value's colour.
// C is the cell's maximum level (".rg1"), X its C/(N+I) (".rg2"); the serving sector is the sector
// of the best site (".rg3") toward the cell.
#include <array>
#include <cstdint>

#include "areas/regioncalc.h"
#include "model/records.h"

// The power a subscriber at the cell needs so that the serving sector receives it at its real
// (estimated) threshold: E = Thr_k + P_k - C + (Rx_k - Tx_k) + (Tx_s - R_s), dBm, in that order.
double RequiredMobileErp(double level_dBm, const StationData& sector, const SubscriberTerms& subscriber);
// The same from the sector's terms (the threshold given: the real one on the map, the nominal one
// in the threshold estimation).
double RequiredMobileErp(double threshold_dBm, double power_dBm, double level_dBm, double rxLoss_dB, double txLoss_dB,
                         const SubscriberTerms& subscriber);

// 0 "No Service", 1 "Forward only", 2 "Reverse only", 3 "Forward and Reverse": (C > Thr_s) plus 2
// when (E < P_s), both strict; Thr_s is the subscriber's nominal threshold.
int LinkBalanceCode(double level_dBm, double erp_dBm, const SubscriberTerms& subscriber);

// The frequency group the cell is served in when X > CNI (strictly), else 0 (no service value).
int32_t ServiceGroup(int x_dB, double cni_dB, const StationData& sector);
// The colour entry of a group: g - 1 for the 21 groups of the service table, -1 (not drawn) for
// a group outside 1..21.
int ServiceColour(int32_t group);

// The band 0..6 of a value (a level, C/(N+I), a mobile ERP) against six ascending thresholds: the
// first j with v <= t[j], 6 above them all.
int LevelBand(double value, const std::array<int32_t, 6>& thresholds);
// The class 0..4 of a handoff code by its low three bits: 1 "No Handoff", 2 "Soft", 3
// "Soft/Soft", 5 "Softer", 4, 6 and 7 "Soft/Softer"; -1 (not drawn) for 0.
int HandoffClass(int16_t code);
