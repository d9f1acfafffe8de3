#pragma once
// Scatters short-lived echo sprites around the blade while it cuts.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace Quellora {

class Blade;

class EchoEffect : public engine::Component {
public:
    // Seconds between two echoes.
    float startTimeBtwSpawns = 0;
    // Degrees every echo is turned about its own z axis.
    float rotateSpeed = 0;
    // Carries an Echo and a sprite renderer.
    engine::TemplateRef echo;
    engine::Ref<Blade> blade;
    // Echoes spawned so far; its parity alternates their offset. Never reset.
    int curIdx = 0;
    engine::SpriteRef echoSprite;

    void Start() override;
    void Update() override;
    void SetEchoSprite(engine::SpriteRef sprite);

    // Vertical offset of echo number `idx` (counted from 1): above for odd, below for even.
    static float OffsetFor(int idx);

private:
    float timeBtwSpawns = 0;
};

}  // namespace Quellora
