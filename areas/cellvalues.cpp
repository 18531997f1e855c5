/*
 * Plain functions without state turn a cell's stored numbers into a required power, a link code, a
 * group or a colour index, with -1 meaning nothing to draw.
 */
#include "areas/cellvalues.h"

double RequiredMobileErp(double threshold, double power, double level, double rxLoss, double txLoss,
                         const SubscriberTerms& s) {
    // With equal losses on both sides, a threshold of -118, a power of 43 and a level of -90 give
    // 15 dBm.
    return threshold + power - level + (rxLoss - txLoss) + (s.txLoss_dB - s.rxLoss_dB);
}

double RequiredMobileErp(double level, const StationData& sector, const SubscriberTerms& s) {
    return RequiredMobileErp(sector.transceiver.realThreshold, sector.transceiver.power, level,
                             sector.rxFeeder.hardwareLoss, sector.txFeeder.hardwareLoss, s);
}

int LinkBalanceCode(double level, double erp, const SubscriberTerms& s) {
    return (level > s.threshold_dBm ? 1 : 0) + (erp < s.power_dBm ? 2 : 0);
}

int32_t ServiceGroup(int x, double cni, const StationData& sector) { return x > cni ? sector.transceiver.channel : 0; }

int ServiceColour(int32_t group) { return group >= 1 && group <= 21 ? group - 1 : -1; }

int LevelBand(double value, const std::array<int32_t, 6>& t) {
    // A value equal to a threshold stays in the lower band; NaN fails each comparison and ends in
    // 6.
    for (int j = 0; j < 6; ++j)
        if (value <= t[static_cast<size_t>(j)]) return j;
    return 6;
}

int HandoffClass(int16_t code) {
    // Higher bits are ignored: 13 & 7 is 5, so class 3.
    switch (code & 7) {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        case 5: return 3;
        case 4:
        case 6:
        case 7: return 4;
        default: return -1;
    }
}
