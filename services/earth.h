#pragma once
// The earth radius used by the effective-earth model of the path calculations.
inline constexpr double gEarthRadius = 6370000.0;  // m
