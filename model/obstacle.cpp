/*
 * Keeps the project's obstacles in gObstacles, draws and hit-tests them on screen, and answers
 * which one covers a map point. The list owns the objects; the pointers that the lookups return,
 * and those an ObstacleIndex holds, end with their entry. FindObstacleAt walks the list with the
 * current point sizes, while ObstacleIndex measures all footprints once and then looks only into
 * one tile, so it must be built again after obstacles or point sizes change. Both use the same
 * footprint arithmetic and list order, which keeps their answers equal.
 */
#include "model/obstacle.h"

#include <algorithm>
#include <cmath>

#include "map/maparea.h"
#include "platform/strutil.h"
#include "services/objlist.h"

std::vector<std::unique_ptr<TObstacle>> gObstacles;
IconData gObstacleGeneral;

namespace {
// Footprint extent in map points: metres / metres per point + 0.5, truncated (bounded so that
// absurd sizes from files cannot overflow).
long long FootprintPoints(int32_t metres, double pointSize) {
    // 100 m at 30 m per point gives 3.83, hence 3 points; 10 m gives 0.83, hence 0. Converting a
    // double beyond the range of long long is undefined, so the clamp must come before the cast.
    const double q = metres / pointSize + 0.5;
    return static_cast<long long>(std::clamp(q, -1e12, 1e12));
}
}  // namespace

std::string TObstacle::GetIdText() const { return StrPrintf("%d", data_.id); }

std::string TObstacle::GetLabel() const { return data_.name + "(#" + GetIdText() + ")"; }

// Needs an existing gAreaView; painting and hit testing both come through here.
Point TObstacle::ClientPosition() const { return MapPointToScreen(data_.mapPosition, gAreaView->zoom); }

void TObstacle::Paint(Canvas& canvas, int scale, int /*pass*/) {
    // Widened before multiplying, so a large scale cannot overflow int on the way to ClampToInt.
    const int side = ClampToInt(static_cast<long long>(scale) * data_.icon.size);
    DrawSiteIcon(canvas, IconSquare(ClientPosition(), side), data_.icon, kObstacleIconCategory, 0);
}

void TObstacle::GetGeometry(int32_t& id, Point& mapPosition, Size& size) const {
    id = data_.id;
    mapPosition = data_.mapPosition;
    size = {data_.icon.size, data_.icon.size};
}

bool TObstacle::HitTest(Point client) const { return IconSquare(ClientPosition(), data_.icon.size).Contains(client); }

IconData DefaultObstacleGeneral() {
    IconData d;
    d.transparent = 0;
    return d;
}

void InitObstacleDefaults() { gObstacleGeneral = DefaultObstacleGeneral(); }

TObstacle* FindObstacleAt(Point p) {
    // Without a map area the point sizes are 0: no footprint can be measured.
    if (!(gMapPointX > 0) || !(gMapPointY > 0)) return nullptr;
    for (const auto& o : gObstacles) {
        const ObstacleData& d = o->GetData();
        const long long cx = FootprintPoints(d.length, gMapPointX), cy = FootprintPoints(d.width, gMapPointY);
        // With cx = 3 and x = 10 the footprint covers 9 to 11; with cx = 4 it covers 8 to 11, the
        // extra point falling on the left.
        const long long left = d.mapPosition.x - cx / 2, top = d.mapPosition.y - cy / 2;
        if (left <= p.x && p.x < left + cx && top <= p.y && p.y < top + cy) return o.get();
    }
    return nullptr;
}

ObstacleIndex::ObstacleIndex() {
    // Leaves the index empty, so At answers null just as FindObstacleAt does; the negated test
    // also catches NaN.
    if (!(gMapPointX > 0) || !(gMapPointY > 0)) return;
    long long right = 0, bottom = 0;
    for (const auto& o : gObstacles) {
        const ObstacleData& d = o->GetData();
        const long long cx = FootprintPoints(d.length, gMapPointX), cy = FootprintPoints(d.width, gMapPointY);
        const long long left = d.mapPosition.x - cx / 2, top = d.mapPosition.y - cy / 2;
        if (cx <= 0 || cy <= 0) continue;  // holds no point
        const Footprint f{left, top, left + cx, top + cy, o.get()};
        if (footprints_.empty()) {
            left_ = f.left, top_ = f.top, right = f.right, bottom = f.bottom;
        } else {
            left_ = std::min(left_, f.left), top_ = std::min(top_, f.top);
            right = std::max(right, f.right), bottom = std::max(bottom, f.bottom);
        }
        footprints_.push_back(f);
    }
    if (footprints_.empty()) return;
    // Tiles of 32 points, larger when the obstacles spread so far that there would be more than
    // about a million of them.
    const long long span = std::max(right - left_, bottom - top_);
    // A span of 65536 gives tiles of 65 points and 1009 columns; neither axis ever exceeds 1024
    // tiles.
    tile_ = std::max(32LL, span / 1024 + 1);
    columns_ = (right - left_ + tile_ - 1) / tile_;
    rows_ = (bottom - top_ + tile_ - 1) / tile_;
    std::vector<uint32_t> counts(static_cast<size_t>(columns_ * rows_) + 1, 0);
    // Visits each tile a footprint touches. Right and bottom are exclusive, hence the - 1: without
    // it a footprint ending on the grid's edge would reach a tile outside it.
    auto each = [&](const Footprint& f, auto&& visit) {
        const long long c0 = (f.left - left_) / tile_, c1 = (f.right - 1 - left_) / tile_;
        const long long r0 = (f.top - top_) / tile_, r1 = (f.bottom - 1 - top_) / tile_;
        for (long long r = r0; r <= r1; ++r)
            for (long long c = c0; c <= c1; ++c) visit(static_cast<size_t>(r * columns_ + c));
    };
    long long total = 0;
    for (const Footprint& f : footprints_)
        total += ((f.right - 1 - left_) / tile_ - (f.left - left_) / tile_ + 1) *
                 ((f.bottom - 1 - top_) / tile_ - (f.top - top_) / tile_ + 1);
    // Footprints so large that their tiles would not fit are searched one by one.
    if (total > (1LL << 24)) {
        linear_ = true;
        return;
    }
    for (const Footprint& f : footprints_) each(f, [&](size_t t) { ++counts[t]; });
    first_.assign(counts.size(), 0);
    // Running sums turn counts into list starts: counts 2, 0, 1 give 0, 2, 2, 3. The extra last
    // element lets At read first_[t + 1] for the final tile.
    for (size_t t = 1; t < counts.size(); ++t) first_[t] = first_[t - 1] + counts[t - 1];
    entries_.resize(first_.back());
    // Write positions per tile, copied so that first_ keeps the starts. Filling in ascending i
    // keeps each tile's list in project order, so the first match wins where footprints overlap.
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < footprints_.size(); ++i)
        each(footprints_[i], [&](size_t t) { entries_[fill[t]++] = static_cast<uint32_t>(i); });
}

const TObstacle* ObstacleIndex::At(Point p) const {
    if (linear_) return FindObstacleAt(p);
    if (footprints_.empty()) return nullptr;
    const long long c = (p.x - left_), r = (p.y - top_);
    // Tested before dividing, because division truncates toward zero: -5 / 32 would pass as tile
    // 0.
    if (c < 0 || r < 0) return nullptr;
    const long long tc = c / tile_, tr = r / tile_;
    if (tc >= columns_ || tr >= rows_) return nullptr;
    const size_t t = static_cast<size_t>(tr * columns_ + tc);
    for (uint32_t k = first_[t]; k < first_[t + 1]; ++k) {
        // A tile may be only partly covered, so the exact bounds still decide.
        const Footprint& f = footprints_[entries_[k]];
        if (f.left <= p.x && p.x < f.right && f.top <= p.y && p.y < f.bottom) return f.obstacle;
    }
    return nullptr;
}

ObstacleData NewObstacleData(Point mapPoint) {
    ObstacleData d;
    d.id = static_cast<int32_t>(MaxObjectId(gObstacles) + 1);
    d.name.clear();
    d.mapPosition = mapPoint;
    d.icon = gObstacleGeneral;
    return d;
}

bool DeleteObstacle(TObstacle* obstacle) {
    auto it = std::find_if(gObstacles.rbegin(), gObstacles.rend(),
                           [obstacle](const std::unique_ptr<TObstacle>& o) { return o.get() == obstacle; });
    if (!obstacle || it == gObstacles.rend()) return false;
    // A reverse iterator's base() points one element past the one it refers to, so it is advanced
    // first. Erasing destroys the obstacle, and the caller's pointer dangles afterwards.
    gObstacles.erase(std::next(it).base());
    return true;
}
