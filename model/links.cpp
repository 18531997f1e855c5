#include "model/links.h"

#include <algorithm>
#include <cstdlib>

#include "map/maparea.h"
#include "model/sites.h"
#include "platform/error.h"
#include "services/texts.h"

LineData gLineGeneral;

TLine::TLine(TStation* a, TStation* b, const LineData& data) : data_(data), a_(a), b_(b) {
    if (!CanLink(a, b)) throw ZelError(tr("Create line"), "links", __LINE__);
    a->GetData().transceiver.receiveChannel = b->GetData().transceiver.channel;
    b->GetData().transceiver.receiveChannel = a->GetData().transceiver.channel;
    a->link_ = this;
    b->link_ = this;
}

TLine::~TLine() {
    // Only a station that still refers to this link is unbound: a station bound to another
    // link keeps that binding.
    if (a_ && a_->link_ == this) a_->link_ = nullptr;
    if (b_ && b_->link_ == this) b_->link_ = nullptr;
}

bool TLine::CanLink(const TStation* a, const TStation* b) { return a && b && a != b && !a->GetLink() && !b->GetLink(); }

void TLine::Forget(const TStation* station) {
    if (a_ == station) a_ = nullptr;
    if (b_ == station) b_ = nullptr;
}

std::string TLine::GetIdText() const {
    return (a_ ? a_->GetIdText() : std::string()) + "-" + (b_ ? b_->GetIdText() : std::string());
}

std::string TLine::GetName() const {
    return (a_ ? a_->GetName() : std::string()) + "-" + (b_ ? b_->GetName() : std::string());
}

std::string TLine::GetLabel() const {
    return (a_ ? a_->GetLabel() : std::string()) + "-" + (b_ ? b_->GetLabel() : std::string());
}

PenStyle LinkPenStyle(int style) { return style >= 0 && style <= 4 ? static_cast<PenStyle>(style) : PenStyle::Solid; }

void TLine::Paint(Canvas& canvas, int scale, int pass) {
    const TLabelAttributes& label = data_.label;
    const int length = ScaledConnectorLength(label, scale);
    // The midpoint with each half truncated towards zero, as the connector's start.
    const Point m{static_cast<int>((static_cast<long long>(clientA_.x) + clientB_.x) / 2),
                  static_cast<int>((static_cast<long long>(clientA_.y) + clientB_.y) / 2)};
    switch (pass) {
        case 1:
            canvas.SetPen(Pen{data_.color, std::max(1, data_.width), LinkPenStyle(data_.style)});
            canvas.Line(clientA_, clientB_);
            break;
        case 2:
            if (label.connector) DrawLabelConnector(canvas, label, m, LabelConnectorEnd(m, label.angle, length));
            break;
        case 3:
            if (label.connector || label.frame) DrawLabel(canvas, label, LabelConnectorEnd(m, label.angle, length));
            break;
        default: break;
    }
}

bool TLine::HitTest(Point client) const {
    if (!a_ || !b_ || !a_->GetSite() || !b_->GetSite()) return false;
    return SegmentProbeHit(a_->GetSite()->ClientPosition(), b_->GetSite()->ClientPosition(), LinkProbeSide(data_.width),
                           client);
}

int LinkProbeSide(int penWidth) {
    // Widths come from files unchecked; beyond any real pen the probe stops growing.
    return 3 + 2 * (std::clamp(penWidth, 0, kMaxLinkProbeWidth) / 2);
}

bool SegmentProbeHit(Point a, Point b, int side, Point p) {
    if (side <= 0) return false;
    // The pixels of the walk: n = the longer of |dx| and |dy| steps from a (step 0) towards b
    // (step n, left out); along the longer axis one pixel a step, along the other the offset
    // rounded half away from zero. Only the steps whose pixel can lie within the probe's reach
    // of p along the longer axis are tested, so a long link costs no more than a short one.
    const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return false;
    const long long half = side / 2;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major0 = xMajor ? a.x : a.y, majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long pMajor = xMajor ? p.x : p.y;
    // Step i covers major coordinates major0 + i*step - half .. + side - 1 - half.
    long long lo = 0, hi = n - 1;
    if (majorStep > 0) {
        lo = std::max(lo, pMajor - major0 - (side - 1 - half));
        hi = std::min(hi, pMajor - major0 + half);
    } else {
        lo = std::max(lo, major0 - pMajor - half);
        hi = std::min(hi, major0 - pMajor + (side - 1 - half));
    }
    const long long minorDelta = xMajor ? dy : dx;
    for (long long i = lo; i <= hi; ++i) {
        const long long num = i * minorDelta;
        const long long offset = num >= 0 ? (2 * num + n) / (2 * n) : -((-2 * num + n) / (2 * n));
        const long long x = xMajor ? a.x + i * majorStep : a.x + offset;
        const long long y = xMajor ? a.y + offset : a.y + i * majorStep;
        const long long left = x - half, top = y - half;
        if (p.x >= left && p.x < left + side && p.y >= top && p.y < top + side) return true;
    }
    return false;
}

LineData DefaultLineGeneral() {
    LineData d;
    d.label = gDefaultLabel;
    d.label.shape = kLabelEllipse;
    d.style = 0;
    d.width = 1;
    d.color = Rgb(0, 0, 0);
    return d;
}

void InitLineDefaults() { gLineGeneral = DefaultLineGeneral(); }
