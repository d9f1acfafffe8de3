#pragma once
// The events a funnel needs, beside the analytics table's own, under names of
// their own; the game sends them and the operator's report reads them.
namespace Quellora::FunnelEvents {

// params: "stage" (integer), "mode" ("normal" or "endless")
inline constexpr const char* kStageStart = "funnel_stage_start";
// params: "stage", "mode", "result" ("win" or "lose"), "score", "stars", "temperature",
// "cause" (of a loss: "fever", "game_over_virus", "score"; empty for a win)
inline constexpr const char* kStageEnd = "funnel_stage_end";
// params: "stage" (the player's stage number), "in_play" (1 when a play was running, else 0)
inline constexpr const char* kQuit = "funnel_quit";

}  // namespace Quellora::FunnelEvents
