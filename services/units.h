#pragma once
// Frequencies are held in GHz and typed, read and shown in MHz or kHz. The conversion into GHz
// divides: 7725 / 1000 is the double nearest 7.725, while 7725 * 0.001 is 7.7250000000000005,
// a value that no text of six decimals gives back and that the project file would then have to
// carry with all its digits.
inline double MhzToGhz(double mhz) { return mhz / 1000; }
inline double KhzToGhz(double khz) { return khz / 1000000; }
