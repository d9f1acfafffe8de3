#include "content/Autoplay.h"

#include <algorithm>

#include "content/ComponentCache.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"

namespace Quellora::content {

namespace {
constexpr float kScreenHalfWidth = 2.7f;
// The blade's circle plus a margin for the fall during the stroke.
constexpr float kBladeReach = 0.25f + 0.35f;
}  // namespace

float AutoplayBot::leadSeconds() const {
    // Input takes a frame to arrive, the finger lands and holds a frame, then
    // strokes: aim where the virus will be by mid-stroke.
    return engine::Time::deltaTime() * (3.0f + static_cast<float>(swipeFrames) * 0.5f);
}

void AutoplayBot::sendTouch(bool begin, engine::Vector2 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector2 screen = cam->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0)).xy();
    auto& input = engine::Engine::current().module<engine::InputModule>();
    if (begin)
        input.BeginTouch(0, screen);
    else
        input.MoveTouch(0, screen);
}

void AutoplayBot::lift() {
    if (down_) engine::Engine::current().module<engine::InputModule>().EndTouch(0);
    down_ = false;
    path_.clear();
    next_ = 0;
}

engine::GameObject* AutoplayBot::pickTarget(engine::Vector2& aim) {
    GameManager* gm = GameManager::Instance();
    Stage* stage = gm->stage.get();
    if (!stage) return nullptr;
    const double now = engine::Time::timeAsDouble();
    std::erase_if(recent_, [&](const Recent& r) { return !r.target || now - r.at > retargetDelay; });
    const float lead = leadSeconds();
    const float ceiling = gm->curLimitCutting - 0.15f;
    engine::GameObject* best = nullptr;
    const auto& list = stage->listVirusObjects;
    if (virus_.size() > list.size()) virus_.resize(list.size());  // a new play's list
    for (size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* go = list[i].get();
        if (!go || go->isMarkedForDestroy() || !go->activeInHierarchy()) continue;
        Virus* v = Cached(virus_, i, *go);
        if (!v || !v->IsActive || !v->data) continue;
        if (avoidGameOverKind && v->data->killEffect == KilledEffect::GameOver) continue;
        if (!onlyKinds.empty() && std::find(onlyKinds.begin(), onlyKinds.end(), v->data->id) == onlyKinds.end())
            continue;
        if (std::any_of(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.target.get() == go; }))
            continue;
        engine::Vector2 p = go->transform().position().xy();
        if (v->rb) p += v->rb->velocity() * lead;
        if (p.y >= ceiling || p.y < lowestTargetY) continue;
        // The lowest one is the most urgent.
        if (!best || p.y < aim.y) {
            best = go;
            aim = p;
        }
    }
    return best;
}

bool AutoplayBot::strokeIsClear(engine::Vector2 a, engine::Vector2 b) const {
    if (!avoidGameOverKind) return true;
    Stage* stage = GameManager::Instance()->stage.get();
    if (!stage) return true;
    const float lead = leadSeconds();
    const auto& list = stage->listVirusObjects;
    for (size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* go = list[i].get();
        if (!go || go->isMarkedForDestroy()) continue;
        Virus* v = Cached(virus_, i, *go);
        if (!v || !v->IsActive || !v->data || v->data->killEffect != KilledEffect::GameOver) continue;
        engine::Vector2 p = go->transform().position().xy();
        if (v->rb) p += v->rb->velocity() * lead;
        float reach = kBladeReach;
        if (auto* c = go->GetComponent<engine::CircleCollider2D>()) reach += c->radius();
        // Distance from p to the segment a-b.
        const engine::Vector2 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 0 ? std::clamp(engine::Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        if (engine::Vector2::Distance(p, a + ab * t) < reach) return false;
    }
    return true;
}

void AutoplayBot::Update() {
    GameManager* gm = GameManager::Instance();
    if (!playing || gm->GameManagerState != GameState::Playing) {
        lift();
        return;
    }
    if (down_) {
        if (next_ < path_.size()) {
            sendTouch(false, path_[next_++]);
        } else {
            lift();
        }
        return;
    }
    engine::Vector2 aim;
    engine::GameObject* target = pickTarget(aim);
    if (!target) return;
    // Sweep across the target from the side it is nearer to the middle of; a
    // shorter stroke, or none, when that would clip a virus the bot must leave alone.
    const float dir = aim.x > 0 ? -1.0f : 1.0f;
    float x0 = 0, x1 = 0;
    bool clear = false;
    for (float half : {swipeHalfLength, swipeHalfLength * 0.55f}) {
        x0 = std::clamp(aim.x - dir * half, -kScreenHalfWidth, kScreenHalfWidth);
        x1 = std::clamp(aim.x + dir * half, -kScreenHalfWidth, kScreenHalfWidth);
        if ((clear = strokeIsClear({x0, aim.y}, {x1, aim.y}))) break;
    }
    if (!clear) return;
    path_.clear();
    // Hold the landing point for a frame, so the stroke starts from rest there
    // (a still finger cuts nothing) and its fast part is the aimed one.
    path_.push_back({x0, aim.y});
    const int frames = std::max(swipeFrames, 1);
    for (int i = 1; i <= frames; ++i) path_.push_back({x0 + (x1 - x0) * static_cast<float>(i) / frames, aim.y});
    next_ = 0;
    sendTouch(true, {x0, aim.y});
    down_ = true;
    ++swipes_;
    // Remember the virus so a shield's second cut waits for its protection to end.
    recent_.push_back({target, engine::Time::timeAsDouble()});
}

}  // namespace Quellora::content
