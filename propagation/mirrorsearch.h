#pragma once
// Reflection and scattering off the terrain of a path prefix whose direct ray is clear, computed as
// the path's own method computes them but faster on long profiles:
// - the samples visible from both antenna tops are found with one running maximum of the slopes
//   from each end (O(n)) instead of a scan of every sample before and after each one (O(n^2));
//   only a slope within rounding of the maximum is settled by that scan;
// - a visible sample whose two half-cells tilt the same way against the bisector of the rays (no
//   mirror point) is passed over, where the ground is level enough for the tilt to be read from the
//   ray slopes alone, without their arc tangents; elsewhere the angles are computed as the method
//   does.
// The specular and diffuse sums take the same terms in the same order, so the losses are the same
// to the bit.
#include <array>
#include <cstdint>
#include <vector>

struct ReflectionProfile {
    const int32_t* heights = nullptr;    // samples 0 .. n-1
    const int32_t* landTypes = nullptr;  // their land-type codes
    int32_t n = 0;
    double a = 0;       // antenna level at sample 0 (m)
    double b = 0;       // antenna level at sample n-1 (m)
    double step = 0;    // m
    double length = 0;  // m, (n - 1) x step
    double wavelength = 0;
    int32_t polarization = 0;  // of the transmitting end: 0 vertical, otherwise horizontal
};

struct ReflectionResult {
    double loss = 0;        // coherent reflection off the specular points, dB
    double scattering = 0;  // diffuse scattering off the others, dB
    int32_t specularCount = 0;
    std::array<int32_t, 100> specularPoints{};
};

class ReflectionSearch {
public:
    // The samples 1 .. n-2 visible from both tops, in order.
    const std::vector<int32_t>& Candidates(const ReflectionProfile& p);
    // The reflection of a profile with a clear direct ray (n >= 3).
    ReflectionResult Reflect(const ReflectionProfile& p);

private:
    std::vector<int32_t> candidates_;
    std::vector<uint8_t> visibleFromB_;
};
