/*
 * Runs the character through a stage. StartNewStage dresses it, resets the fever and starts a
 * tween to the right pivot; the end of that tween hands movement to FixedUpdate, which walks it
 * between the pivots until CompleteStage. A virus that touches it adds its damage to the fever
 * kept in the profile and is then reported to the stage, which judges that fever. Start has to run
 * before the patrol, since it measures the distance and speed used there.
 */
#include "gameplay/PlayerObject.h"

#include <cmath>

#include "audio/AudioHandler.h"
#include "data/GlobalGameplayConfig.h"
#include "data/SkinDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "frame/AnimationHelper.h"
#include "gameplay/Blade.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/PlayerSkeletonAnimController.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

namespace {

// The fever is counted in whole hundredths of a degree: float sums of damages
// such as 0.35 drift, and five hits that add to 2.00 would stop a hair below 39.
// A damage counts to its nearest hundredth. The profile's float shows the count:
// a count of 39.00 or more reads as at least 39 there, a smaller one as less.
constexpr float kHundredthsPerDegree = 100;

// Beyond this many degrees there is nothing left to decide, and a count could overflow.
constexpr float kCountedUpTo = 1e6f;

float addFever(float temp, float damage) {
    // Written as a negated test so that NaN, which fails both comparisons, also takes the plain
    // sum and never reaches lround. Below the bound each count stays under 1e8, so their sum fits
    // even a 32-bit long.
    if (!(std::fabs(temp) < kCountedUpTo && std::fabs(damage) < kCountedUpTo)) return temp + damage;
    // Each part is rounded before adding: 37 and 0.35 give 3700 + 35 = 3735, returned as 37.35.
    const long count = std::lround(temp * kHundredthsPerDegree) + std::lround(damage * kHundredthsPerDegree);
    return static_cast<float>(count) / kHundredthsPerDegree;
}

}  // namespace

void PlayerObject::Start() {
    animController = GetComponent<PlayerSkeletonAnimController>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
    if (meshRenderer) meshRenderer->setEnabled(false);  // hidden until a stage starts
    const engine::Vector3 p = transform().localPosition();
    transform().setLocalPosition({0, p.y, p.z});
    transform().setLocalEulerAngles({0, 0, 0});
    isAllowToMove = false;
    isMovingLeft = false;
    if (!leftPivot || !rightPivot) {
        engine::Log::Error("PlayerObject: a patrol pivot is missing; the character will not patrol");
        // journeyLength stays 0 here, which FixedUpdate takes as the sign not to move or divide.
        return;
    }
    journeyLength = engine::Vector3::Distance(rightPivot->position(), leftPivot->position());
    // Units per second for one full leg, so a leg takes the configured duration however far apart
    // the pivots are.
    v = journeyLength / GlobalGameplayConfig::PlayerMoveLeftRightDuration;
    if (journeyLength == 0) engine::Log::Error("PlayerObject: the patrol pivots coincide");
}

void PlayerObject::StartNewStage(StageDataRef /*data*/, Stage* stage) {
    stageObject = stage;
    if (animController) animController->PlayIdleAnimation();
    auto* profile = PlayerProfileHelper::Instance();
    // An unknown skin id leaves the skin and blade as they were.
    if (const SkinData* skin = SkinDataHelper::Instance()->GetSkinData(profile->CurrentSelectedSkin())) {
        // Rebuilding the skeleton drops the running animation, so this has to come before
        // startFirstMove sets the run.
        if (animController) animController->ChangeSkin(skin->skinName);
        if (blade) blade->SetMaterialForBlade(skin->cutterMaterial, skin->echoSprite);
    }
    if (meshRenderer) meshRenderer->setEnabled(true);
    profile->CurrentStagePlayerTemp = GlobalGameplayConfig::StarterStageTemp;
    const engine::Vector3 p = transform().localPosition();
    transform().setLocalPosition({0, p.y, p.z});
    transform().setLocalEulerAngles({0, 0, 0});
    isMovingLeft = false;
    startFirstMove();
}

// Walks from the centre to the right pivot in half the time of a full leg, which keeps the
// patrol's pace when the pivots lie evenly about the centre. Without a right pivot the tween stays
// in place but still ends by enabling the patrol.
void PlayerObject::startFirstMove() {
    transform().setLocalEulerAngles({0, -180, 0});  // face right
    if (animController) animController->PlayRunAnimation();
    const engine::Vector3 start = transform().position();
    const engine::Vector3 end = rightPivot ? rightPivot->position() : start;
    engine::Ref<PlayerObject> self(this);
    // The tween runs on the helper, so it checks that the character is still there.
    CustomUtils::AnimationHelper::lerpMe(
        nullptr, GlobalGameplayConfig::PlayerMoveLeftRightDuration * 0.5f,
        [self, start, end](float t) {
            if (self) self->transform().setPosition(engine::Vector3::Lerp(start, end, t));
        },
        [self] {
            if (!self) return;
            // The character now stands at the right pivot, so the patrol begins with a leftward
            // leg at time 0 and there is no jump.
            self->isAllowToMove = true;
            self->isMovingLeft = true;
            self->curTime = 0;
        });
}

void PlayerObject::FixedUpdate() {
    if (!isAllowToMove) return;
    curTime += engine::Time::fixedDeltaTime();
    if (curTime >= GlobalGameplayConfig::PlayerMoveLeftRightDuration) {
        // The next leg starts from the pivot just reached, so time restarts at 0 together with the
        // change of direction.
        curTime = 0;
        isMovingLeft = !isMovingLeft;
    }
    transform().setLocalEulerAngles(isMovingLeft ? engine::Vector3{0, 0, 0} : engine::Vector3{0, -180, 0});
    if (!leftPivot || !rightPivot || journeyLength == 0) return;
    // Fraction of the leg walked: halfway through the duration, v * curTime is half of
    // journeyLength and t is 0.5.
    const float t = v * curTime / journeyLength;
    if (isMovingLeft)
        transform().setPosition(engine::Vector3::Lerp(rightPivot->position(), leftPivot->position(), t));
    else
        transform().setPosition(engine::Vector3::Lerp(leftPivot->position(), rightPivot->position(), t));
}

void PlayerObject::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Virus")) return;
    auto* virus = other->GetComponent<Virus>();
    // An inactive virus adds no fever and is not reported.
    if (!virus || !virus->IsActive) return;
    auto* profile = PlayerProfileHelper::Instance();
    if (profile->isEnableSound()) {
        auto* audio = AudioHandler::Instance();
        if (audio->audioSettings) {
            const AudioContent& hp = audio->audioSettings->hpLost;
            audio->Play(hp.clip, 0, false, hp.volume, hp.output, nullptr);
        }
    }
    // The fever must be stored before the calls below: the stage reads it from the profile when
    // this virus turns out to be its last.
    if (virus->data) profile->CurrentStagePlayerTemp = addFever(profile->CurrentStagePlayerTemp, virus->data->damage);
    if (GameplayScreens* screens = GameplayScreens::Find()) screens->UpdateGamePlayUI();
    if (stageObject) stageObject->SubmitCollideDestroyer(virus);
    // Comes last because the stage still reads the virus's name.
    engine::Destroy(other);
}

void PlayerObject::PlayAttackAnimation() {
    if (animController) animController->PlayAttackAnimation();
}

void PlayerObject::PlayWinEffect() {
    Invoke("updateWinAnimation", 0.5f, [this] { updateWinAnimation(); });
}

void PlayerObject::updateWinAnimation() {
    if (animController) animController->PlayIdleAnimation();
}

void PlayerObject::CompleteStage() { isAllowToMove = false; }

void PlayerObject::ShowPlayerSprite(bool enable) {
    if (meshRenderer) meshRenderer->setEnabled(enable);
}

}  // namespace Quellora
