#pragma once
// The player's cutter: follows touch 0 below the cutting limit while a play
// runs, draws a trail, and cuts the active viruses its trigger circle touches
// while the finger moves fast enough.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace Quellora {

class EchoEffect;

class Blade : public engine::Component {
public:
    // The trail object made for every touch; carries a trail renderer.
    engine::TemplateRef bladeTemplate;
    // The collider cuts only while distance x frame time exceeds this.
    float minCuttingVelocity = 0.001f;
    bool isCutting = false;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::CircleCollider2D> circleCollider;
    engine::Ref<engine::Camera> cam;
    engine::Ref<EchoEffect> echoEffect;
    engine::Ref<engine::GameObject> currentBladeTrail;
    engine::Vector2 prevPos{};
    // Trail material of the current skin; reaches the next trail made.
    engine::MaterialRef material;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void SetMaterialForBlade(engine::MaterialRef mat, engine::SpriteRef sprite);

    void startCutting();
    void updateCut();
    void stopCutting();
    // Counts the strokes begun (a touch going down): the cuts of one stroke share its number.
    int strokeSerial() const { return strokes_; }

private:
    bool touchWorldPoint(engine::Vector2& out);
    // The blade stood at the finger after the last update of this touch; false
    // once it is left behind (a new touch, or the finger above the limit).
    bool followingTouch_ = false;
    int strokes_ = 0;
};

}  // namespace Quellora
