#pragma once
// Links: point-to-point relay hops between two stations of two sites, drawn as a line between
// the sites with a label at the end of a connector from the line's midpoint.
#include <string>

#include "model/records.h"
#include "model/stuff.h"

class TStation;

class TLine : public TStuff {
public:
    // Binds the link to both stations: each station's link pointer becomes this link and each
    // station's receive channel the other's channel. The stations must be two different
    // stations without a link (CanLink); otherwise throws ZelError("Create line").
    TLine(TStation* a, TStation* b, const LineData& data);
    // Unbinds the stations that still refer to this link; their receive channels stay.
    ~TLine() override;

    static bool CanLink(const TStation* a, const TStation* b);

    LineData& GetData() { return data_; }
    const LineData& GetData() const { return data_; }
    // Null only after a station went while still linked (an inconsistent model).
    TStation* GetStationA() const { return a_; }
    TStation* GetStationB() const { return b_; }

    // The window points of the two sites, written by the map view before it paints.
    void SetClientPositions(Point a, Point b) {
        clientA_ = a;
        clientB_ = b;
    }
    Point ClientPositionA() const { return clientA_; }
    Point ClientPositionB() const { return clientB_; }

    int GetTypeCode() const override { return kLinkType; }
    std::string GetIdText() const override;  // "1-2"
    std::string GetName() const override;    // "S1-S2"
    std::string GetLabel() const override;   // "S1(Hill)-S2(Dale)"
    // Pass 1 the line, pass 2 the connector (connector flag), pass 3 the label (connector or
    // frame flag; the visible flag is not consulted). The scale is not applied.
    void Paint(Canvas& canvas, int scale, int pass) override;
    // Whether the point lies in the probe square moved along the line's pixels from site A
    // towards site B (A included, B excluded), the sites taken at the view's zoom and origin.
    bool HitTest(Point client) const override;

private:
    friend class TStation;
    void Forget(const TStation* station);
    LineData data_;
    TStation* a_;
    TStation* b_;
    Point clientA_;
    Point clientB_;
};

// The side of the hit-test probe of a link of pen width w: 3 + 2 x (w div 2), the width taken
// within 0..kMaxLinkProbeWidth.
inline constexpr int kMaxLinkProbeWidth = 1 << 16;
int LinkProbeSide(int penWidth);
// Whether p lies in the probe square (side `side`, top-left at pixel - side div 2) placed at a
// pixel of the segment from a towards b (a included, b excluded).
bool SegmentProbeHit(Point a, Point b, int side, Point p);
// The pen style of a stored style number: 0..4 as they are, anything else solid.
PenStyle LinkPenStyle(int style);

// The project's link display defaults.
extern LineData gLineGeneral;
// The label := the program's default label drawn as an ellipse; solid, width 1, black.
void InitLineDefaults();
LineData DefaultLineGeneral();  // what InitLineDefaults sets
