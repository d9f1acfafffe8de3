#pragma once
// A falling enemy: falls under gravity with its kind's sideways drift, bounces
// the drift off the walls, can be pinned for the tutorial, and ends cut (its
// pieces fall apart or fade), on the floor, or in the character.
#include <string>
#include <vector>

#include "data/GameTestingConfigs.h"
#include "data/VirusData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

namespace engine {
class InputModule;
}

namespace Quellora {

class GameManager;
class Stage;
class VirusSkeletonAnimController;

class Virus : public engine::Component {
public:
    VirusDataRef data;
    // Falling and cuttable; false from the cut on.
    bool IsActive = true;
    float fadeOutDuration = 1.0f;
    // The pieces shown after the cut.
    std::vector<engine::Ref<engine::GameObject>> listVirusPart;
    engine::Ref<Stage> stage;
    engine::TemplateRef bloodTemplate;
    engine::TemplateRef bloodBubblesTemplate;
    // "Conntroller" and "Imortal" below are the game's own spellings, kept as its documents give them.
    engine::Ref<VirusSkeletonAnimController> animConntroller;
    engine::Ref<engine::Rigidbody2D> rb;
    float gravityScale = 0;
    bool isFreezePosition = false;
    engine::Vector3 freezePosition{};
    int dirFalling = 1;
    float fallingPower = 0.25f;
    float curSpeed = 0;
    bool isShowVirusName = false;
    engine::Ref<engine::WorldText> debugSpeedText;
    engine::Ref<engine::WorldText> txtVirusName;
    engine::Ref<engine::SpriteRenderer> virusNameSprite;
    // The protective bubble; carries a BlockerBubblePop.
    engine::Ref<engine::GameObject> blockerObject;
    bool isImmortal = false;
    DroppingPartType droppingType = DroppingPartType::Gravity;

    // Called by the stage right after making the object, before its first frame.
    void SetUp(VirusDataRef _data, Stage* stage, int idx_name, float gravity_scale);
    // The blade touched the virus; both arguments are ignored.
    void ProcessCut(engine::Vector2 direction, bool isAbove);
    void FreezeVirus(bool isFreeze);
    void IncreaseGravityScale(float step);
    void UpdateFallingGravityScale(float scale);
    float GetCurrentSpeed() const { return curSpeed; }

    // The virus a collider's object stands for: its own, or the one whose
    // shield bubble it is (a hit on the bubble is a hit on its virus).
    static Virus* Owning(engine::GameObject& go);

    void releaseImortal();
    // The body disappears and the pieces take over (0.3 s after the cut).
    void executeSolution1();

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void updateDebugText();
    void tapFeedback();

    // Looked up once: the engine keeps its modules for its whole life.
    engine::InputModule* input_ = nullptr;
    // Asked for every frame by every virus: kept instead of taking the singleton's lock each time.
    engine::Ref<GameManager> gameManager_;
};

}  // namespace Quellora
