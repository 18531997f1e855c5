#pragma once
// Obstacles: buildings, masts and hills that the planner places where the terrain data does not
// show them. They belong to the project, not to a network; the path profiles and coverage
// models raise the ground by an obstacle's height inside its footprint.
#include <memory>
#include <string>
#include <vector>

#include "map/siteicon.h"
#include "model/records.h"
#include "model/stuff.h"

class TObstacle : public TStuff {
public:
    explicit TObstacle(const ObstacleData& data) : data_(data) {}

    ObstacleData& GetData() { return data_; }
    const ObstacleData& GetData() const { return data_; }
    int32_t GetId() const { return data_.id; }

    int GetTypeCode() const override { return kObstacleType; }
    std::string GetIdText() const override;
    std::string GetName() const override { return data_.name; }
    std::string GetLabel() const override;  // "Tower(#4)"
    // Every pass: the symbol in a square of side scale x icon size centred on the obstacle.
    void Paint(Canvas& canvas, int scale, int pass) override;
    void GetGeometry(int32_t& id, Point& mapPosition, Size& size) const override;
    // The unscaled symbol square (left and top inclusive, right and bottom exclusive).
    bool HitTest(Point client) const override;

    Point ClientPosition() const;

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    ObstacleData data_;
};

// The project's obstacles in the order added; lookups return the first match.
extern std::vector<std::unique_ptr<TObstacle>> gObstacles;
// The symbol of new obstacles.
extern IconData gObstacleGeneral;
// The icon defaults with the transparent flag cleared.
void InitObstacleDefaults();
IconData DefaultObstacleGeneral();  // what InitObstacleDefaults sets

// The first obstacle whose footprint holds the map point: cx = length / metres per map point
// east-west + 0.5 truncated (cy likewise north-south), left = x - cx div 2, right = left + cx,
// left <= px < right and top <= py < bottom. Null without a map area (no point size).
TObstacle* FindObstacleAt(Point mapPoint);

// FindObstacleAt's answer for many points in O(1): the footprints sorted once into square tiles
// of map points, each tile listing the obstacles that reach into it in project order. Valid while
// the obstacles and the map area stay as they were when it was made.
class ObstacleIndex {
public:
    ObstacleIndex();
    const TObstacle* At(Point mapPoint) const;
    // No obstacle can be found at any point.
    bool Empty() const { return footprints_.empty() && !linear_; }

private:
    struct Footprint {
        long long left, top, right, bottom;
        const TObstacle* obstacle;
    };
    std::vector<Footprint> footprints_;
    long long left_ = 0, top_ = 0;  // of the tiles
    long long tile_ = 1;
    long long columns_ = 0, rows_ = 0;
    std::vector<uint32_t> first_;    // per tile: where its list starts in entries_ (one more than tiles)
    std::vector<uint32_t> entries_;  // indexes into footprints_
    bool linear_ = false;
};

// The record of a new obstacle at a map point: the next free id of gObstacles, no name,
// 100 x 100 x 50 m, 0.03 S/m, permittivity 81 and the symbol of gObstacleGeneral.
ObstacleData NewObstacleData(Point mapPoint);
// Takes an obstacle out of gObstacles and deletes it. False, and nothing changes, when it is not
// in the list (the obstacle dialog then says "ERROR: Bad obstacle identifier").
bool DeleteObstacle(TObstacle* obstacle);
