/*
 * While the blade is cutting, Update runs a countdown and, once it has run out, places a copy of
 * the echo template beside this object, hands it the current sprite and has it destroyed a second
 * later. Start must have found the Blade first; without one Update does nothing.
 */
#include "gameplay/effects/EchoEffect.h"

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "gameplay/Blade.h"
#include "gameplay/effects/Echo.h"

namespace Quellora {

namespace {
constexpr float kEchoOffsets[2] = {0.1f, -0.1f};  // odd echoes above, even below
}  // namespace

float EchoEffect::OffsetFor(int idx) { return kEchoOffsets[(idx % 2 != 0) ? 0 : 1]; }

void EchoEffect::Start() { blade = GetComponent<Blade>(); }

void EchoEffect::SetEchoSprite(engine::SpriteRef sprite) { echoSprite = std::move(sprite); }

void EchoEffect::Update() {
    if (!blade || !blade->isCutting) return;
    // The frame that brings the countdown to zero still returns, so the echo comes on the next
    // cutting frame; between cuts the countdown stands still.
    if (timeBtwSpawns > 0) {
        timeBtwSpawns -= engine::Time::deltaTime();
        return;
    }
    ++curIdx;
    if (echo) {
        const engine::Vector3 p = transform().position();
        engine::GameObject* go = engine::Instantiate(echo, {p.x, p.y + OffsetFor(curIdx), p.z}, {0, 0, 0});
        go->transform().Rotate({0, 0, rotateSpeed});
        if (auto* e = go->GetComponent<Echo>()) e->SetUp(echoSprite);
        engine::Destroy(go, 1.0f);
    }
    timeBtwSpawns = startTimeBtwSpawns;
}

}  // namespace Quellora
