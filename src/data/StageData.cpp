#include "data/StageData.h"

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
    // Rebuilt from scratch, so a second call does not double the bag.
    TotalVirus = 0;
    ListSpawnVirusId.clear();
    for (const StageVirusData& v : listVirus) {
        TotalVirus += v.number;
        for (int i = 0; i < v.number; ++i) ListSpawnVirusId.push_back(v.virus_id);
    }
}

}  // namespace Quellora
