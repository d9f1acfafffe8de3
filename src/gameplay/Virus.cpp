/*
 * Runs one falling virus from set-up until it is cut or meets a destroyer, and reports to its
 * stage what happened. SetUp stores the data and starting gravity that Start then applies to the
 * body, so it has to run first. While the game is playing, Update answers taps, pushes the body
 * according to its falling type and holds a pinned virus in place. A cut goes through ProcessCut,
 * which hands over to executeSolution1 after a short delay to swap the body for its parts.
 * IsActive links the two endings: a cut clears it, so a later collision is not reported as well.
 */
#include "gameplay/Virus.h"

#include "data/GamePlayTestingConfig.h"
#include "data/VirusDataHelper.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/FloatChars.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipAnimation.h"
#include "frame/AnimationHelper.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/VirusSkeletonAnimController.h"
#include "gameplay/effects/BlockerBubblePop.h"

namespace Quellora {

namespace {
// Shortest text that reads back as the same float.
std::string floatText(float v) {
    // The text is not taken as null-terminated; its end is the pointer the conversion returns.
    char buf[32];
    auto res = engine::FloatToChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

// The index becomes part of the object name, for example "virus_7" for 7. tapFeedback tells
// viruses apart by that name, so indices must not repeat among live viruses. A gravity of 0 keeps
// the existing gravityScale, which Start applies, while curSpeed still becomes 0.
void Virus::SetUp(VirusDataRef _data, Stage* _stage, int idx_name, float gravity_scale) {
    data = std::move(_data);
    stage = _stage;
    gameObject().setName("virus_" + std::to_string(idx_name));
    curSpeed = gravity_scale;
    if (gravity_scale != 0) gravityScale = gravity_scale;
}

void Virus::Start() {
    animConntroller = GetComponent<VirusSkeletonAnimController>();
    rb = GetComponent<engine::Rigidbody2D>();
    if (rb) rb->setGravityScale(gravityScale);
    if (data && data->fallingType != FallingType::FreeFalling) {
        int r = engine::Random::Range(-10, 10);
        // Zero counts as positive, so dirFalling ends up as -1 or 1 and the sideways push in
        // Update never vanishes through it.
        if (r == 0) r = 1;
        dirFalling = r < 0 ? -1 : 1;
    }
    if (txtVirusName) txtVirusName->gameObject().SetActive(false);
    if (virusNameSprite) virusNameSprite->setEnabled(false);
    updateDebugText();
}

void Virus::Update() {
    if (!gameManager_) gameManager_ = GameManager::Instance();
    // Outside the playing state, or once cut, a virus gets no push, no tap handling and no
    // pinning.
    if (gameManager_->GameManagerState != GameState::Playing || !IsActive) return;
    tapFeedback();
    if (data && rb) {
        switch (data->fallingType) {
            case FallingType::ZigZag:
                // Sideways and downward pushes are equally strong: with fallingPower 3 and
                // dirFalling 1 the force is (-3, -3). The wind case below doubles the sideways
                // part, giving (-6, -3).
                rb->AddForce({-fallingPower * static_cast<float>(dirFalling), -fallingPower});
                break;
            case FallingType::LikeAWind:
                rb->AddForce({-2 * fallingPower * static_cast<float>(dirFalling), -fallingPower});
                break;
            case FallingType::FreeFalling:
                break;
        }
    }
    // Comes after the forces, so a pinned virus is put back on its spot in each playing frame.
    if (isFreezePosition) transform().setPosition(freezePosition);
}

// Every active virus runs this for the same tap, and only the one that owns the touched collider
// reacts. It shows bubbles without cutting, and a pinned virus also tells the stage.
void Virus::tapFeedback() {
    // Made when missing rather than searched for every frame: a new module holds
    // no touches and no clicks, just as none at all.
    if (!input_)
        if (engine::Engine* e = engine::Engine::currentOrNull()) input_ = &e->module<engine::InputModule>();
    if (!input_) return;
    // Most frames have neither a new finger nor a click: leave before any work.
    const std::vector<engine::Touch>& touches = input_->touches();
    const bool click = input_->mouseDown(0);
    if (touches.empty() && !click) return;
    std::vector<engine::Vector2> taps;
    for (const engine::Touch& t : touches)
        if (t.phase == engine::TouchPhase::Began) taps.push_back(t.position);
    // A platform that also reports the finger as the mouse would burst the bubbles twice.
    if (taps.empty() && click) taps.push_back(input_->mousePosition());
    if (taps.empty()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (engine::Vector2 screen : taps) {
        const engine::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        engine::Collider2D* hit = engine::Physics2D::OverlapPoint(world.xy());
        if (!hit || !stage) continue;
        // The virus touched sits on the hit object or one of its parents: when none
        // of them bears this virus's name, the answer is no, whichever it is. Every
        // virus asks about the same tap, so this keeps the look-up to the few that may.
        bool named = false;
        for (const engine::Transform* t = &hit->transform(); t && !named; t = t->parent())
            named = t->gameObject().name() == gameObject().name();
        if (!named) continue;
        const Virus* touched = Owning(hit->gameObject());
        if (touched && touched->gameObject().name() == gameObject().name()) {
            stage->ShowBubbles(this);
            if (isFreezePosition) stage->SubmitTapOnPinnedVirus(this);
        }
    }
}

// Finds the virus a touched object belongs to: the object itself, or, for a bubble shield, the
// ancestor whose blockerObject is exactly this object. The identity check rejects an ancestor that
// holds a different shield. Anything else gives null.
Virus* Virus::Owning(engine::GameObject& go) {
    if (auto* own = go.GetComponent<Virus>()) return own;
    if (!go.GetComponent<BlockerBubblePop>()) return nullptr;
    for (engine::Transform* t = go.transform().parent(); t; t = t->parent())
        if (auto* v = t->gameObject().GetComponent<Virus>(); v && v->blockerObject.get() == &go) return v;
    return nullptr;
}

void Virus::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag("Destroyer")) {
        // A cut virus keeps its circle collider for 0.3 seconds and can still land here. The
        // IsActive check keeps it from being submitted a second time, but it is destroyed all the
        // same.
        if (stage && IsActive) stage->SubmitCollideDestroyer(this);
        engine::Destroy(&gameObject());
    } else if (collision.gameObject->CompareTag("Wall")) {
        // Flipping the sign makes the next push in Update lead away from the wall.
        dirFalling = -dirFalling;
    }
}

void Virus::FreezeVirus(bool isFreeze) {
    if (rb) rb->setIsKinematic(isFreeze);
    // The spot is captured at the moment of the call, and Update restores it for as long as the
    // freeze lasts.
    freezePosition = transform().position();
    isFreezePosition = isFreeze;
}

void Virus::IncreaseGravityScale(float step) {
    curSpeed += step;
    if (rb) rb->setGravityScale(curSpeed);
    updateDebugText();
}

void Virus::UpdateFallingGravityScale(float scale) {
    curSpeed = scale;
    if (rb) rb->setGravityScale(curSpeed);
    updateDebugText();
}

void Virus::updateDebugText() {
    if (!debugSpeedText) return;
    debugSpeedText->gameObject().SetActive(false);
    // Shown as hundredths: a curSpeed of 0.25 reads "25".
    debugSpeedText->text = floatText(curSpeed * 100);
}

// Settles a cut in a fixed order: game-over effect, then an active shield, then the short
// immunity, and only then a real cut. The direction and side of the swipe play no part.
void Virus::ProcessCut(engine::Vector2 /*direction*/, bool /*isAbove*/) {
    // The kill effect comes before the shield: a shielded game-over virus still loses the play.
    if (data && data->killEffect == KilledEffect::GameOver) {
        if (stage) stage->ForceGameOver(this);
        return;
    }
    if (blockerObject) {
        auto* blocker = blockerObject->GetComponent<BlockerBubblePop>();
        if (blocker && blocker->isBlockerActive) {
            // Cleared before anything else, so a shield absorbs one cut and the next one gets past
            // this branch.
            blocker->isBlockerActive = false;
            blocker->SubmitCut();
            if (stage) stage->ShowBubbles(this);
            isImmortal = true;
            // The rest of the same swipe must not cut the virus the bubble just saved.
            Invoke("releaseImortal", 0.2f, [this] { releaseImortal(); });
            return;
        }
    }
    if (isImmortal) return;
    // Drawn once and kept, because both the end of this method and the delayed executeSolution1
    // depend on the same choice.
    droppingType = GamePlayTestingConfig::Instance()->GetRandomDroppingType();
    // Must precede SubmitCutVirus, which expects a virus that is already inactive.
    IsActive = false;
    if (animConntroller) animConntroller->PlayHitAnimation();
    Invoke("executeSolution1", 0.3f, [this] { executeSolution1(); });
    if (stage) stage->SubmitCutVirus(this);
    if (txtVirusName && data) txtVirusName->text = data->name;
    if (isShowVirusName && virusNameSprite) {
        virusNameSprite->setEnabled(true);
        if (data)
            if (engine::SpriteRef sprite = VirusDataHelper::Instance()->GetVirusNameSprite(data->id))
                virusNameSprite->sprite = sprite;
        if (auto* anim = virusNameSprite->gameObject().GetComponent<engine::ClipAnimation>()) anim->Play();
    }
    if (droppingType == DroppingPartType::FadeInDuration) {
        // The parts appear at 0.3 seconds and the object goes at 0.5, so the fade has about 0.2
        // seconds to be seen, even if fadeOutDuration is longer.
        engine::Destroy(&gameObject(), 0.5f);
    } else if (droppingType == DroppingPartType::Gravity) {
        for (auto& part : listVirusPart)
            if (part)
                if (auto* poly = part->GetComponent<engine::PolygonCollider2D>()) poly->setEnabled(false);
    }
}

void Virus::releaseImortal() { isImmortal = false; }

// Second half of a cut: hides the whole body, turns off its circle collider and shows the parts,
// which fade or get a sideways push depending on droppingType. Empty part entries are skipped.
void Virus::executeSolution1() {
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
    if (auto* skeleton = GetComponent<engine::SkeletonAnimation>()) skeleton->setEnabled(false);
    if (auto* circle = GetComponent<engine::CircleCollider2D>()) circle->setEnabled(false);
    const size_t count = listVirusPart.size();
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* part = listVirusPart[i].get();
        if (!part) continue;
        part->SetActive(true);
        if (droppingType == DroppingPartType::FadeInDuration)
            if (auto* sr = part->GetComponent<engine::SpriteRenderer>())
                CustomUtils::AnimationHelper::fadeOut(sr, fadeOutDuration);
        if (droppingType == DroppingPartType::Gravity)
            if (auto* body = part->GetComponent<engine::Rigidbody2D>())
                body->AddForce({i % count == 0 ? -20.0f : 20.0f, 0});
    }
}

}  // namespace Quellora
