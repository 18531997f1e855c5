#pragma once
// Line-of-sight coverage: around one station or site, which map cells see the base antenna over
// the terrain and the obstacles (line of sight) and which do not. The sweep has the geometry of
// the level grid (coverage.h) with its own cell codes; the result is the owner's line-of-sight
// file: the 48-byte header, then the S x S codes row by row.
#include <cstdint>
#include <string>
#include <vector>

#include "propagation/coverage.h"

enum LosCode : uint8_t { kLosOutside = 0, kLosVisible = 1, kLosHidden = 2, kLosToCompute = 8 };

class TLOS {
public:
    // Copies the settings (the flag word carries the view: 1 line of sight, 2 not), takes the
    // owner and the centre and derives the geometry (throws ZelError when it cannot be made).
    explicit TLOS(const CoverageSettings& settings);

    // 1 when the sweep completed and the file was saved (or its failure given to the run as a
    // warning), 0 when the run was cancelled (Cancel asks CancelQuestion::Stop). Throws ZelError
    // when the grid or the terrain cannot be had ("Error: Out of memory").
    int Compute(Run& run);

    // The steps of Compute.
    void BuildMask();
    // Sweeps every radial over the grid's terrain; false when cancelled.
    bool Sweep(Run& run);
    void FillGaps();
    // Writes the file, registers it and sets the owner's coverage entry to the view; false after
    // the warning "Fail to create file".
    bool Save(Run& run);

    const CoverageGeometry& Geometry() const { return geometry_; }
    int32_t Side() const { return geometry_.side; }
    int32_t Half() const { return geometry_.half; }
    int32_t ObjectId() const { return objectId_; }
    Point Centre() const { return centre_; }
    int32_t View() const { return view_; }
    // The grid of visibility codes, side x side, row 0 at the north.
    Grid<uint8_t>& Cells() { return grid_; }
    uint8_t& Cell(int c, int r) { return grid_.At(c, r); }

private:
    CoverageSettings settings_;
    CoverageGeometry geometry_;
    int32_t objectId_ = 0;
    Point centre_;
    double baseHeight_ = 0;
    double subscriberHeight_ = 0;
    int32_t view_ = 1;
    Grid<uint8_t> grid_;
};
