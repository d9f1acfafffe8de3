#pragma once
// One row of the stage table.
#include <memory>
#include <vector>

namespace Quellora {

struct StageVirusData {
    int virus_id = 0;
    int number = 0;
    StageVirusData() = default;
    StageVirusData(int id, int count) : virus_id(id), number(count) {}
};

struct StageData {
    int stage_id = 0;
    int max_point = 0;
    int point_pass_level = 0;
    int point_1_star = 0;
    int point_2_star = 0;
    int point_3_star = 0;
    std::vector<StageVirusData> listVirus;
    int TotalVirus = 0;
    // The spawn bag: each virus_id repeated `number` times, in column order.
    std::vector<int> ListSpawnVirusId;

    StageData() = default;
    StageData(int id, int maxpoint, int pointPass, int point1star, int point2star, int point3star,
              std::vector<StageVirusData> list);
    // (Re)builds TotalVirus and the spawn bag from listVirus.
    void CompleteSetup();
};
using StageDataRef = std::shared_ptr<const StageData>;

}  // namespace Quellora
