#include "content/Templates.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/GameplayScene.h"
#include "content/Layers.h"
#include "content/Skeletons.h"
#include "data/GlobalGameplayConfig.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ClipAnimation.h"
#include "engine/render/Renderers.h"
#include "gameplay/Virus.h"
#include "gameplay/VirusSkeletonAnimController.h"
#include "gameplay/effects/BlockerBubblePop.h"
#include "gameplay/effects/BloodBubble.h"
#include "gameplay/effects/BubbleBurst.h"
#include "gameplay/effects/Echo.h"
#include "gameplay/effects/NameTag.h"
#include "gameplay/effects/ScorePop.h"
#include "gameplay/effects/VirusFace.h"
#include "gameplay/effects/VirusLook.h"

namespace Quellora::content {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Ids the bubble pictures are indexed by: 0 is a neutral picture, then one per kind.
constexpr int kBubblePictures = kLastVirusKind + 1;

GameObject* Child(GameObject& parent, const std::string& name, Vector3 localPos = {}) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(localPos);
    go->setLayer(parent.layer());
    return go;
}

std::string KindName(int kind) { return std::to_string(kind); }

// Sector of a circle from angle a0 to a1 (degrees), as a fan of points around the centre.
std::vector<Vector2> Sector(float radius, float a0, float a1) {
    std::vector<Vector2> pts{{0, 0}};
    constexpr int kArcPoints = 6;
    for (int i = 0; i <= kArcPoints; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / kArcPoints) * engine::math::PI / 180;
        pts.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return pts;
}

// A grow-and-fade pop, for the shield's burst and the name picture's entrance.
std::function<void(GameObject&, float)> PopClip(float from, float to, bool fade) {
    return [from, to, fade](GameObject& go, float t) {
        const float s = from + (to - from) * t;
        go.transform().setLocalScale(Vector3(s, s, 1));
        if (!fade) return;
        if (auto* sr = go.GetComponent<engine::SpriteRenderer>()) sr->setAlpha(1 - t);
    };
}

engine::TemplateRef MakeVirusTemplate(int kind) {
    const std::string name = "Virus " + KindName(kind);
    return engine::MakeTemplate(name, [kind](GameObject& root) {
        const float radius = VirusRadius(kind);
        root.setTag("Virus");
        root.setLayer(kLayerVirus);

        auto* body = root.AddComponent<engine::Rigidbody2D>();
        // Upright viruses read better; wall contacts only turn their drift.
        body->setFreezeRotation(true);
        body->setMass(1);
        root.AddComponent<engine::CircleCollider2D>()->setRadius(radius);

        auto* skeleton = root.AddComponent<engine::SkeletonAnimation>();
        skeleton->skeletonDataAsset = VirusSkeleton(kind);
        skeleton->startingAnimation = "idle";
        auto* mesh = root.AddComponent<engine::MeshRenderer>();
        mesh->material = ArtMaterial("virus_" + KindName(kind));
        mesh->sortingOrder = 20;
        root.AddComponent<VirusSkeletonAnimController>()->dieAnimationName = "die";
        root.AddComponent<VirusFace>();
        root.AddComponent<VirusLook>();

        auto* virus = root.AddComponent<Virus>();
        virus->bloodTemplate = BloodTemplate(kind);
        virus->bloodBubblesTemplate = BloodBubbleTemplate();
        virus->isShowVirusName = true;
        virus->fadeOutDuration = 1.0f;

        // Pieces: hidden until the cut, each a body of its own on the pieces' layer.
        const int pieces = VirusPieceCount(kind);
        for (int i = 0; i < pieces; ++i) {
            const float span = 360.0f / static_cast<float>(pieces);
            // Two pieces split left / right; three fall as a left piece and two right ones.
            const float a0 = 90 + span * static_cast<float>(i);
            GameObject* piece = Child(root, "Piece " + std::to_string(i + 1));
            piece->setLayer(kLayerPiece);
            auto* sprite = piece->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = ArtSprite("virus_" + KindName(kind) + "_piece_" + std::to_string(i + 1));
            sprite->sortingOrder = 21;
            auto* pieceBody = piece->AddComponent<engine::Rigidbody2D>();
            pieceBody->setGravityScale(1);
            pieceBody->setMass(0.3f);
            piece->AddComponent<engine::PolygonCollider2D>()->setPoints(Sector(radius, a0, a0 + span));
            piece->SetActive(false);
            virus->listVirusPart.push_back(piece);
        }

        GameObject* nameGo = Child(root, "Name Picture", Vector3(0, radius + 0.35f, 0));
        auto* nameSprite = nameGo->AddComponent<engine::SpriteRenderer>();
        nameSprite->sortingOrder = 30;
        auto* tag = nameGo->AddComponent<NameTag>();
        tag->baseY = radius + 0.45f;
        // The art's tags are small for the screen: drawn half as large again.
        tag->size = 1.5f;
        tag->screenTopY = kCameraHalfHeight;
        auto* nameAnim = nameGo->AddComponent<engine::ClipAnimation>();
        nameAnim->playAutomatically = false;
        // Pops up over the cut, floats a little and fades before the remains fall away with it.
        nameAnim->clipLength = NameTag::kSeconds;
        nameAnim->clip = [](GameObject& go, float t) {
            if (auto* tag = go.GetComponent<NameTag>()) tag->Apply(t);
        };
        virus->virusNameSprite = nameSprite;

        GameObject* nameText = Child(root, "Name Text", Vector3(0, -radius - 0.2f, 0));
        virus->txtVirusName = nameText->AddComponent<engine::WorldText>();
        GameObject* speedText = Child(root, "Speed Text", Vector3(0, -radius - 0.45f, 0));
        virus->debugSpeedText = speedText->AddComponent<engine::WorldText>();

        if (kind == kShieldedVirusKind) {
            GameObject* shield = Child(root, "Shield");
            shield->setLayer(kLayerShield);
            auto* shieldSprite = shield->AddComponent<engine::SpriteRenderer>();
            shieldSprite->sprite = ArtSprite("virus_shield");
            shieldSprite->setColor(engine::Color(1, 1, 1, 0.9f));
            shieldSprite->sortingOrder = 25;
            // The drawn rim: larger than the body, so the bubble takes the blade first; it rides on the
            // virus's body and meets nothing else.
            shield->AddComponent<engine::CircleCollider2D>()->setRadius(kShieldRadius);
            auto* pop = shield->AddComponent<engine::ClipAnimation>();
            pop->playAutomatically = false;
            pop->clipLength = 0.25f;
            pop->clip = PopClip(1.0f, 1.6f, true);
            shield->AddComponent<BlockerBubblePop>();
            virus->blockerObject = shield;
        }
    });
}

}  // namespace

float VirusRadius(int kind) {
    // Small early kinds, larger late ones; the game-over kind is the biggest target on purpose.
    static constexpr float kRadius[] = {0.42f, 0.36f, 0.38f, 0.4f,  0.4f, 0.44f,
                                        0.42f, 0.46f, 0.34f, 0.46f, 0.5f, 0.52f};
    if (kind < kFirstVirusKind || kind > kLastVirusKind) return kRadius[0];
    return kRadius[kind];
}

int VirusPieceCount(int kind) { return kind % 3 == 0 ? 3 : 2; }

engine::TemplateRef VirusTemplate(int kind) {
    static const std::vector<engine::TemplateRef> all = [] {
        std::vector<engine::TemplateRef> list;
        for (int k = kFirstVirusKind; k <= kLastVirusKind; ++k) list.push_back(MakeVirusTemplate(k));
        return list;
    }();
    if (kind < kFirstVirusKind || kind > kLastVirusKind) return DefaultVirusTemplate();
    return all[static_cast<size_t>(kind - kFirstVirusKind)];
}

engine::TemplateRef DefaultVirusTemplate() {
    static const engine::TemplateRef tpl = MakeVirusTemplate(kFirstVirusKind);
    return tpl;
}

engine::TemplateRef BloodTemplate(int kind) {
    static const std::vector<engine::TemplateRef> all = [] {
        std::vector<engine::TemplateRef> list;
        for (int k = 0; k <= kLastVirusKind; ++k) {
            // Kind 0 is the neutral splash; each kind splashes in its own colour.
            const std::string suffix = k == 0 ? "" : "_" + KindName(k);
            list.push_back(engine::MakeTemplate("Blood" + suffix, [suffix](GameObject& root) {
                root.setLayer(kLayerEffect);
                auto* splash = root.AddComponent<engine::SpriteRenderer>();
                splash->sprite = ArtSprite("blood_splash" + suffix);
                splash->sortingOrder = 15;
                // Two drops beside the splash; every sprite of the effect fades with it.
                for (int i = 0; i < 2; ++i) {
                    GameObject* drop = Child(root, "Drop " + std::to_string(i + 1),
                                             Vector3(i == 0 ? -0.35f : 0.4f, i == 0 ? 0.2f : -0.25f, 0));
                    auto* sr = drop->AddComponent<engine::SpriteRenderer>();
                    sr->sprite = ArtSprite("blood_drop" + suffix);
                    sr->sortingOrder = 15;
                }
            }));
        }
        return list;
    }();
    return all[static_cast<size_t>(kind >= 0 && kind <= kLastVirusKind ? kind : 0)];
}

engine::TemplateRef BloodBubbleTemplate() {
    static const engine::TemplateRef tpl = engine::MakeTemplate("Blood Bubble", [](GameObject& root) {
        root.setLayer(kLayerEffect);
        auto* body = root.AddComponent<engine::Rigidbody2D>();
        // Light and buoyant in thick air: the push flings it out, the drag stops it
        // within a hand's width and it drifts up instead of dropping off the screen.
        body->setMass(kBubbleMass);
        body->setGravityScale(kBubbleGravityScale);
        body->setLinearDamping(kBubbleDamping);
        body->setFreezeRotation(true);
        // No collider: a bubble touches nothing. Its body stays out of the world
        // (switched off): the burst flies it with these settings, by the world's formulas.
        body->setEnabled(false);
        auto* sr = root.AddComponent<engine::SpriteRenderer>();
        sr->sortingOrder = 16;
        // The art's pictures are made once and kept for the run: looked up once, not per bubble.
        static const std::vector<engine::SpriteRef> pictures = [] {
            std::vector<engine::SpriteRef> list;
            for (int id = 0; id < kBubblePictures; ++id) list.push_back(ArtSprite("bubble_" + std::to_string(id)));
            return list;
        }();
        root.AddComponent<BloodBubble>()->listBubbleSprite = pictures;
        // It flies under its body's settings for as long as the stage fades it, and is gone
        // from view (neither drawn nor moved) once that fade has ended.
        auto* burst = root.AddComponent<BubbleBurst>();
        burst->life = GlobalGameplayConfig::ShowBloodDuration;
        burst->swell = 0;
        burst->dims = false;
    });
    return tpl;
}

engine::TemplateRef ScorePopTemplate() {
    static const engine::TemplateRef tpl = engine::MakeTemplate("Score Pop", [](GameObject& root) {
        root.setLayer(kLayerEffect);
        // A dark copy just under the points keeps them readable on every backdrop.
        GameObject* shadow = Child(root, "Shadow", Vector3(0.025f, -0.03f, 0.01f));
        auto* back = shadow->AddComponent<engine::WorldText>();
        back->color = engine::Color::Hex(0x2A1838, 0.9f);
        back->characterSize = kScorePopHeight;
        back->bold = true;
        back->sortingOrder = 34;
        auto* text = root.AddComponent<engine::WorldText>();
        text->color = engine::Color::Hex(0xFFE066);
        text->characterSize = kScorePopHeight;
        text->bold = true;
        text->sortingOrder = 35;
        root.AddComponent<ScorePop>();
    });
    return tpl;
}

engine::TemplateRef BladeTrailTemplate() {
    static const engine::TemplateRef tpl = engine::MakeTemplate("Blade Trail", [](GameObject& root) {
        auto* trail = root.AddComponent<engine::TrailRenderer>();
        trail->material = ArtMaterial("blade_trail_default");
        trail->time = 0.18f;
        trail->startWidth = kTrailWidth;
        trail->endWidth = 0;
        trail->minVertexDistance = 0.05f;
        trail->sortingOrder = 50;
    });
    return tpl;
}

engine::TemplateRef EchoTemplate() {
    static const engine::TemplateRef tpl = engine::MakeTemplate("Echo", [](GameObject& root) {
        auto* sr = root.AddComponent<engine::SpriteRenderer>();
        sr->sprite = ArtSprite("blade_echo_default");
        sr->setColor(engine::Color(1, 1, 1, 0.7f));
        sr->sortingOrder = 49;
        root.AddComponent<Echo>();
    });
    return tpl;
}

}  // namespace Quellora::content
