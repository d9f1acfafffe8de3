#include "data/StageData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Quellora {

StageData::StageData(int id, int maxpoint, int pointPass, int point1star, int point2star, int point3star,
                     std::vector<StageVirusData> list)
    : stage_id(id),
      max_point(maxpoint),
      point_pass_level(pointPass),
      point_1_star(point1star),
      point_2_star(point2star),
      point_3_star(point3star),
      listVirus(std::move(list)) {
    CompleteSetup();
}

void StageData::CompleteSetup() {
    // Summed wide: counts from a downloaded table may add past the int range.
    int64_t total = 0;
    for (const StageVirusData& v : listVirus) total += v.number;
    TotalVirus = static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

std::vector<int> StageData::ListSpawnVirusId() const {
    std::vector<int> bag;
    for (const StageVirusData& v : listVirus)
        if (v.number > 0) bag.insert(bag.end(), static_cast<size_t>(v.number), v.virus_id);
    return bag;
}

float StageData::StageSpeed(float firstStageSpeed, float stepPerStage) const {
    // Counted wide, and a number below 1 plays at the first stage's speed.
    const int64_t steps = std::max<int64_t>(0, static_cast<int64_t>(stage_id) - 1);
    return firstStageSpeed + stepPerStage * static_cast<float>(steps);
}

}  // namespace Quellora
