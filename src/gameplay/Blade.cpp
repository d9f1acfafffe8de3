#include "gameplay/Blade.h"

#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/Virus.h"
#include "gameplay/effects/EchoEffect.h"

namespace Quellora {

void Blade::Start() {
    rb = GetComponent<engine::Rigidbody2D>();
    circleCollider = GetComponent<engine::CircleCollider2D>();
    echoEffect = GetComponent<EchoEffect>();
    cam = engine::Camera::main();
    // A fast swipe moves the blade a long way between two steps; the sweep keeps
    // it from jumping over a virus.
    if (rb) rb->setCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    // Resting where the scene put it, the blade must not cut what falls onto it.
    if (circleCollider) circleCollider->setEnabled(false);
}

void Blade::Update() {
    if (GameManager::Instance()->GameManagerState != GameState::Playing) {
        if (isCutting) stopCutting();
        return;
    }
    // Only the first finger drives the blade; the mouse arrives as touch 0.
    if (engine::Input::touchCount() > 0) {
        const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        if (phase == engine::TouchPhase::Began) {
            // A new touch while the old cut still runs: end the old one first, so
            // its trail does not stay behind.
            if (isCutting) stopCutting();
            startCutting();
        } else if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) {
            stopCutting();
        }
    } else if (isCutting) {
        // The touch went away without an end: nothing left to follow.
        stopCutting();
    }
    if (isCutting) updateCut();
}

bool Blade::touchWorldPoint(engine::Vector2& out) {
    if (!cam) cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Touch touch = engine::Input::GetTouch(0);
    const engine::Vector3 w = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
    out = {w.x, w.y};
    return true;
}

void Blade::startCutting() {
    isCutting = true;
    ++strokes_;
    followingTouch_ = false;
    if (!touchWorldPoint(prevPos)) engine::Log::Error("Blade: no main camera to follow the touch with");
    if (bladeTemplate) {
        engine::GameObject* trailObject = engine::Instantiate(bladeTemplate, &transform());
        currentBladeTrail = trailObject;
        if (auto* trail = trailObject->GetComponent<engine::TrailRenderer>()) {
            if (material) trail->material = material;
            // Points the new trail holds start at the touch point.
            for (int i = 0; i < trail->positionCount(); ++i) trail->SetPosition(i, {prevPos.x, prevPos.y, 0});
        }
    }
    if (circleCollider) circleCollider->setEnabled(false);
}

void Blade::updateCut() {
    engine::Vector2 p;
    if (!touchWorldPoint(p)) return;
    if (p.y >= GameManager::Instance()->curLimitCutting) {
        followingTouch_ = false;
        return;
    }
    if (rb) {
        // Only a move that follows the finger is swept; a jump back to it cuts
        // where it lands (at the frame's end, step or no step), not along a line
        // the finger never drew.
        if (followingTouch_)
            rb->setPosition(p);
        else
            rb->JumpTo(p);
    } else {
        transform().setPosition({p.x, p.y, transform().position().z});
    }
    followingTouch_ = true;
    if (currentBladeTrail) currentBladeTrail->transform().setPosition({p.x, p.y, 0});
    // Distance times frame time, not divided by it: the rule the game was tuned with.
    const float d = (p - prevPos).magnitude();
    const float t = engine::Time::deltaTime();
    if (circleCollider) circleCollider->setEnabled(d * t > minCuttingVelocity);
    prevPos = p;
}

void Blade::stopCutting() {
    isCutting = false;
    if (circleCollider) circleCollider->setEnabled(false);
    if (engine::GameObject* trail = currentBladeTrail.get()) {
        trail->transform().SetParent(nullptr);
        engine::Destroy(trail);
    }
    currentBladeTrail.reset();
}

void Blade::OnTriggerEnter2D(engine::Collider2D& other) {
    if (GameManager::Instance()->GameManagerState != GameState::Playing) return;
    // A stroke through a shield bubble reaches its virus, whose bubble takes it first.
    Virus* virus = Virus::Owning(other.gameObject());
    if (!virus || !virus->gameObject().CompareTag("Virus") || !virus->IsActive) return;
    if (virus->data) VirusDataHelper::Instance()->PlayCutVirusSound(virus->data->id);
    virus->ProcessCut({0, 0}, false);
}

void Blade::SetMaterialForBlade(engine::MaterialRef mat, engine::SpriteRef sprite) {
    material = std::move(mat);
    if (!echoEffect) echoEffect = GetComponent<EchoEffect>();
    if (echoEffect) echoEffect->SetEchoSprite(std::move(sprite));
}

}  // namespace Quellora
