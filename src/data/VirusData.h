#pragma once
// One row of the virus table.
#include <cstdint>
#include <memory>
#include <string>

namespace Quellora {

enum class FallingType : int32_t { FreeFalling = 0, LikeAWind = 1, ZigZag = 2 };
enum class KilledEffect : int32_t { None = 0, GameOver = 1 };

struct VirusData {
    int id = 0;
    std::string name = "dummy_virus_name";
    float damage = 0;
    float score = 0;
    float speed = 1;
    float fixedSpeed = 0;
    float multipleStageSpeed = 0;
    FallingType fallingType = FallingType::FreeFalling;
    KilledEffect killEffect = KilledEffect::None;

    // Gravity scale of a released virus: its fixed speed, else the stage's speed
    // times its multiplier on top of the base gravity and what the cuts so far add.
    float FallSpeed(float stageSpeed, float baseGravity, float cutBonus) const {
        return fixedSpeed != 0 ? fixedSpeed : multipleStageSpeed * stageSpeed + baseGravity + cutBonus;
    }
};
using VirusDataRef = std::shared_ptr<const VirusData>;

}  // namespace Quellora
