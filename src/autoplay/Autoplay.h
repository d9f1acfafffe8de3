#pragma once
// A scripted player for headless runs (integration tests, benchmarks, balancing):
// it watches the falling viruses and swipes touch 0 through the most urgent one
// it can reach below the cutting limit. At the "perfect" skill (the default) it
// sees every virus at once and strokes frame-exactly; the other skills play
// like people (see PlayerSkill).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Quellora {
class GameManager;
class Virus;
}  // namespace Quellora

namespace Quellora::autoplay {

// How a person plays, in the units of the play area (the screen is about 5.6
// world units wide, roughly 6.5 cm on a phone, so 1 unit is about 1.2 cm).
// The levels and their values are listed, with the reasons for them, in
// SkillLevels() (Autoplay.cpp).
struct PlayerSkill {
    std::string name;
    // The frame-exact bot; every other field is then unused.
    bool perfect = false;
    // Seconds from a virus coming on screen to the player noticing it (mean, spread).
    float reactionSeconds = 0;
    float reactionSpread = 0;
    // Each other virus already on screen slows the noticing by this fraction.
    float crowdSlowdown = 0;
    // Viruses the player keeps track of at once; later ones wait for a free slot.
    int attentionSpan = 1;
    // Finger speed along a stroke and while moving, lifted, to the next one (units/s).
    float strokeSpeed = 0;
    float travelSpeed = 0;
    // Pause after lifting the finger before the next landing (s).
    float settleSeconds = 0;
    // Length of a stroke and its sideways bow, as a fraction of the length.
    float strokeLength = 0;
    float strokeBow = 0;
    // Spread of the landing point around the aimed one (units), and how much
    // more it spreads for each other virus on screen.
    float aimScatter = 0;
    float crowdScatter = 0;
    // Part of the virus's motion until the stroke that the player allows for (1: all).
    float lead = 1;
    // Chance that a stroke is botched: lifted halfway, or far off the aim.
    float missChance = 0;
    // Chance that the player, noticing a game-over virus, keeps strokes off it.
    float gameOverCare = 1;
};

// Every level, from the weakest; "perfect" comes last.
const std::vector<PlayerSkill>& SkillLevels();
// The level of that name, or none.
const PlayerSkill* FindSkill(const std::string& name);

class AutoplayBot : public engine::Component {
public:
    // Leave the kind whose cut ends the play alone.
    bool avoidGameOverKind = true;
    // Kinds the bot goes for; empty: every kind.
    std::vector<int> onlyKinds;
    // Frames a swipe spends moving (after the frame the finger goes down).
    int swipeFrames = 3;
    // Half the length of a horizontal swipe, centred on the target.
    float swipeHalfLength = 0.9f;
    // Lowest height worth a swipe: below it the virus meets the character first.
    float lowestTargetY = -3.2f;
    // Seconds before the same virus is swiped again (a shield needs a second cut).
    float retargetDelay = 0.3f;
    // False: the bot only lifts a finger it holds.
    bool playing = true;

    // A human skill plays with its own random source, so the game's draws stay
    // those of the seed the engine was given.
    void SetSkill(const PlayerSkill& skill, uint32_t seed);
    const PlayerSkill& skill() const { return skill_; }

    int swipeCount() const { return swipes_; }

    void Update() override;

private:
    struct Recent {
        engine::Ref<engine::GameObject> target;
        double at;
    };
    engine::GameObject* pickTarget(engine::Vector2& aim);
    float leadSeconds() const;
    // A person's check: only the game-over viruses marked in `heeded` count (one
    // may be overlooked), seen `lead` seconds ahead, with `margin` for a hand's wobble.
    bool strokeIsClear(engine::Vector2 a, engine::Vector2 b, const std::vector<char>* heeded = nullptr, float lead = -1,
                       float margin = 0) const;
    void sendTouch(bool begin, engine::Vector2 world);
    void lift();

    void humanUpdate();
    engine::GameObject* humanPickTarget(engine::Vector2& aim, engine::Vector2& velocity, int& onScreen);
    void planHumanStroke(engine::Vector2 aim, int onScreen);
    float gauss(float mean, float spread);
    float chance();

    std::vector<engine::Vector2> path_;
    size_t next_ = 0;
    bool down_ = false;
    int swipes_ = 0;
    std::vector<Recent> recent_;
    // The Virus of each entry of the stage's list, looked up once.
    mutable std::vector<engine::Ref<Virus>> virus_;
    // Entries of the stage's list that can never be a target again: gone, or a
    // virus already cut or landed (one never comes back). The walks skip them.
    struct Gone {
        std::vector<uint8_t> entry;
        size_t prefix = 0;  // entries before it are all gone
        // The list's first entry when last seen; another one means a new play's list.
        engine::Ref<engine::GameObject> first;
    };
    mutable Gone gone_;
    // This Update's session manager, asked for once (each ask takes a lock).
    GameManager* gm_ = nullptr;
    // Follows a new play's list; the first entry that may not be gone.
    size_t firstLive(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    // Marks the entry gone when it is; true then.
    bool goneFor(size_t i, const engine::GameObject* go, const Virus* v) const;

    PlayerSkill skill_ = SkillLevels().back();
    std::mt19937 rng_{1};
    // Per entry of the stage's list: when the player notices it (< 0: not on screen yet).
    std::vector<double> noticeAt_;
    // Per entry: a game-over virus the player minds (drawn once, when noticed).
    std::vector<char> heeded_;
    std::vector<char> minded_;  // heeded and already noticed
    // The finger: where it was lifted, and when the next stroke lands.
    engine::Vector2 finger_{0, -3};
    double landAt_ = -1;
    double readyAt_ = 0;
};

}  // namespace Quellora::autoplay
