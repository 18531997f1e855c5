#pragma once
// Far interference: for each receiver of a relay link, every co-channel transmitter of the
// current network within the maximum prediction distance with its level at the receiver, the
// carrier-to-interference ratio and the degradation of the receiver threshold, and the three for
// all of them together. The interferers of a receiver transmit on the wanted transmitter's channel.
#include <memory>
#include <string>

#include "services/report.h"

class Run;
class TLine;

// D = 10 log10 (1 + 10^((L - T + C/NI) / 10)): the threshold degradation by an interference level
// L at a receiver of threshold T that needs C/NI.
double FarDegradation_dB(double level_dBm, double threshold_dBm, double cni_dB);
// "%5s%-18s%10.1lf%6.1lf%10.1lf": an interferer's label, L, C - L and D.
std::string FarInterfererLine(const std::string& label, double level_dBm, double wanted_dBm, double threshold_dBm,
                              double cni_dB);
// "%23s%10.1lf%6.1lf%10.1lf": "Sum", I, C - I and its degradation.
std::string FarSumLine(double sum_dBm, double wanted_dBm, double threshold_dBm, double cni_dB);

// The report "Far Interference" of 51 columns for a complete link of the current network; the
// paths' warnings go to run. A path that cannot be built throws ZelError ("Error: Path load",
// "Error: Out of memory"); null when a report line could not be added.
std::unique_ptr<ZelReport> BuildFarInterferenceReport(const TLine& link, Run& run);
