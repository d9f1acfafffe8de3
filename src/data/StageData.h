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

    StageData() = default;
    StageData(int id, int maxpoint, int pointPass, int point1star, int point2star, int point3star,
              std::vector<StageVirusData> list);
    // (Re)computes TotalVirus from listVirus.
    void CompleteSetup();
    // The spawn bag: each virus_id repeated `number` times, in column order.
    // Built when a stage starts, so a table costs memory by its size, not its counts.
    std::vector<int> ListSpawnVirusId() const;
    // The stage's base fall speed.
    float StageSpeed(float firstStageSpeed, float stepPerStage) const;
};
using StageDataRef = std::shared_ptr<const StageData>;

}  // namespace Quellora
