#pragma once
// The feverish character at the bottom of the screen: patrols between two
// pivots, takes the viruses that reach it as fever, wears the selected skin.
#include "data/StageData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class Blade;
class PlayerSkeletonAnimController;
class Stage;

class PlayerObject : public engine::Component {
public:
    engine::Ref<engine::Transform> leftPivot;
    engine::Ref<engine::Transform> rightPivot;
    engine::Ref<PlayerSkeletonAnimController> animController;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<Stage> stageObject;
    engine::Ref<Blade> blade;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    // The row is not read; the character only needs to know its stage.
    void StartNewStage(StageDataRef data, Stage* stage);
    void PlayAttackAnimation();
    // Idles 0.5 s later.
    void PlayWinEffect();
    // Stops the patrol where the character stands.
    void CompleteStage();
    void ShowPlayerSprite(bool enable);

    // Read-only views for tests and debug panels.
    bool IsAllowToMove() const { return isAllowToMove; }
    bool IsMovingLeft() const { return isMovingLeft; }
    float Speed() const { return v; }

private:
    void startFirstMove();
    void updateWinAnimation();

    bool isAllowToMove = false;
    bool isMovingLeft = false;
    float curTime = 0;
    float journeyLength = 0;
    float v = 0;
};

}  // namespace Quellora
