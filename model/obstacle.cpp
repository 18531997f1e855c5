#include "model/obstacle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/maparea.h"
#include "platform/strutil.h"
#include "services/messages.h"
#include "services/objlist.h"
#include "services/texts.h"

std::vector<std::unique_ptr<TObstacle>> gObstacles;
IconData gObstacleGeneral;

namespace {
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Footprint extent in map points: metres / metres per point + 0.5, truncated (bounded so that
// absurd sizes from files cannot overflow).
long long FootprintPoints(int32_t metres, double pointSize) {
    const double q = metres / pointSize + 0.5;
    return static_cast<long long>(std::clamp(q, -1e12, 1e12));
}
}  // namespace

std::string TObstacle::GetIdText() const { return StrPrintf("%d", data_.id); }

std::string TObstacle::GetLabel() const { return data_.name + "(#" + GetIdText() + ")"; }

Point TObstacle::ClientPosition() const { return MapPointToScreen(data_.mapPosition, gAreaView->zoom); }

void TObstacle::Paint(Canvas& canvas, int scale, int /*pass*/) {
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
        const long long left = d.mapPosition.x - cx / 2, top = d.mapPosition.y - cy / 2;
        if (left <= p.x && p.x < left + cx && top <= p.y && p.y < top + cy) return o.get();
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
    if (!obstacle || it == gObstacles.rend()) {
        ReportWarning(tr("ERROR: Bad obstacle identifier"), kMbIconExclamation);
        return false;
    }
    gObstacles.erase(std::next(it).base());
    return true;
}
