#pragma once
// The game's tuning numbers, fixed at build time.

namespace Quellora {

struct GlobalGameplayConfig {
    // Degrees: every stage starts at this temperature; reaching the death one loses it.
    static constexpr float StarterStageTemp = 37;
    static constexpr float DeathStageTemp = 39;
    // Seconds a blood splash and the bubbles of a cut virus take to fade.
    static constexpr float ShowBloodDuration = 5;
    // Seconds of one patrol leg; the first run of a stage takes half.
    static constexpr float PlayerMoveLeftRightDuration = 3;
    // World y of the cutting limit: it starts high (Min) and is lowered by cuts down to Max.
    static constexpr float MinLimitCutting = 4.9f;
    static constexpr float MaxLimitCutting = 1.6f;
    // Seconds a skin rented for a rewarded video stays usable.
    static constexpr float UnlockSkinSecond = 3600;
    // The skin that is always usable.
    static constexpr int FreeSkinId = 1;
    // Stage speed of the endless run: the float one step below the one nearest 0.1,
    // which is what the balancing was done with.
    static const float EndlessModeSpeed;
};

}  // namespace Quellora
