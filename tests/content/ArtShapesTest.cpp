// What is hit is what is drawn: each hit shape of the scene held against the
// drawing the player sees, rasterised from the art folder with librsvg.
#include <gtest/gtest.h>

#include "data/GlobalGameplayConfig.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/GameplayWorld.h"
#include "common/ScriptedTouch.h"
#include "common/StageRows.h"
#include "content/Art.h"
#include "content/Skeletons.h"
#include "content/Templates.h"
#include "engine/anim/Skeleton.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "engine/render/SvgArt.h"
#include "gameplay/Blade.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Virus.h"
#include "gameplay/effects/BloodBubble.h"
#include "gameplay/effects/BubbleBurst.h"

using namespace Quellora;
using engine::Vector2;
using nlohmann::json;

namespace {

const std::string kArt = std::string(QUELLORA_SOURCE_DIR) + "/resources/art/";

const json& Manifest() {
    static const json m = [] {
        std::ifstream in(kArt + "manifest.json");
        return json::parse(in);
    }();
    return m;
}

// A drawing of the manifest rasterised at `ppu` pixels per world unit, read in world units.
struct Picture {
    engine::TextureRef tex;
    float ppu = 0;
    Vector2 size, pivot;  // world units; fraction from the bottom-left

    explicit Picture(const std::string& key, float pixelsPerUnit = 200) : ppu(pixelsPerUnit) {
        const json& e = Manifest()["drawings"][key];
        size = {e["size"][0].get<float>(), e["size"][1].get<float>()};
        pivot = {e["pivot"][0].get<float>(), e["pivot"][1].get<float>()};
        tex = engine::RasterizeSvg(kArt + e["file"].get<std::string>(), static_cast<int>(std::lround(size.x * ppu)),
                                   static_cast<int>(std::lround(size.y * ppu)));
    }
    // Opacity 0..1 at a point relative to the pivot (y up); 0 off the picture.
    float Alpha(Vector2 p) const {
        const int x = static_cast<int>(std::floor((p.x / size.x + pivot.x) * static_cast<float>(tex->width)));
        const int y = static_cast<int>(std::floor((1 - (p.y / size.y + pivot.y)) * static_cast<float>(tex->height)));
        if (x < 0 || y < 0 || x >= tex->width || y >= tex->height) return 0;
        return tex->rgba[(static_cast<size_t>(y) * static_cast<size_t>(tex->width) + static_cast<size_t>(x)) * 4 + 3] /
               255.0f;
    }
    // Share of `n` points on a circle of `radius` about the pivot that are over half opaque.
    float OpaqueOnCircle(float radius, int n = 144) const {
        int opaque = 0;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * engine::math::PI * static_cast<float>(i) / static_cast<float>(n);
            opaque += Alpha({radius * std::cos(a), radius * std::sin(a)}) > 0.5f;
        }
        return static_cast<float>(opaque) / static_cast<float>(n);
    }
};

}  // namespace

TEST(ArtShapes, EachKindsHitCircleLiesOnItsOwnDrawing) {
    for (int kind = content::kFirstVirusKind; kind <= content::kLastVirusKind; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const json& v = Manifest()["viruses"][std::to_string(kind)];
        const float r = content::VirusRadius(kind);
        EXPECT_NEAR(r, v["hit_circle"]["radius"].get<float>(), 1e-4f);
        // The scene draws the kind's own parts at its own scale: body 0.8 across in skeleton units.
        EXPECT_NEAR(0.4f * content::VirusSkeletonScale(kind), v["drawn"]["body_radius"].get<float>(), 1e-3f);
        engine::Skeleton sk(content::VirusSkeleton(kind));
        const engine::Attachment* body = sk.GetAttachment(sk.data().FindSlot("body"));
        ASSERT_TRUE(body && body->sprite);
        EXPECT_EQ(body->sprite->name, "virus_" + std::to_string(kind) + "_body");

        // Measured on the kind's picture: the edge of its solid body and the reach of its spikes.
        const Picture pic("virus_" + std::to_string(kind));
        ASSERT_TRUE(pic.tex);
        float bodyEdge = 0, tips = 0;
        for (float radius = 0.1f; radius < 1.0f; radius += 0.005f) {
            const float opaque = pic.OpaqueOnCircle(radius);
            if (opaque >= 0.97f) bodyEdge = radius;
            if (opaque > 0) tips = radius;
        }
        // The circle runs through the spikes, halfway out: a stroke that misses it shows a miss.
        EXPECT_NEAR(r, (bodyEdge + tips) / 2, 0.03f) << "body edge " << bodyEdge << ", spike tips " << tips;
        EXPECT_GT(pic.OpaqueOnCircle(r), 0.1f);
        // The stroke that used to cut the game-over kind 0.3 outside its drawing finds nothing there.
        EXPECT_EQ(pic.OpaqueOnCircle(tips + 0.05f), 0);
    }
    // The shield bubble: its rim is drawn on its hit circle.
    const Picture shield("virus_shield");
    ASSERT_TRUE(shield.tex);
    EXPECT_NEAR(content::kShieldRadius, Manifest()["shield"]["hit_circle"]["radius"].get<float>(), 1e-4f);
    EXPECT_GE(shield.OpaqueOnCircle(content::kShieldRadius - 0.01f), 0.9f);
    EXPECT_LE(shield.OpaqueOnCircle(content::kShieldRadius + 0.04f), 0.05f);
}

TEST(ArtShapes, CharactersBoxCoversItsDrawnFigure) {
    testing_support::GameplayWorld w;
    auto* box = w.gm().playerObject->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    const float left = box->offset().x - box->size().x / 2, right = box->offset().x + box->size().x / 2;
    const float bottom = box->offset().y - box->size().y / 2, top = box->offset().y + box->size().y / 2;

    // The figure in its setup pose: every part but the swinging arms and the hat, where its pixels are.
    for (int skin = 1; skin <= 10; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        engine::Skeleton sk(content::CharacterSkeleton());
        ASSERT_TRUE(sk.SetSkin(std::to_string(skin)));
        sk.SetToSetupPose();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (size_t i = 0; i < sk.slots().size(); ++i) {
            const std::string slot = sk.slots()[i].data->name;
            if (slot.starts_with("arm") || slot == "accessory") continue;
            const engine::Attachment* att = sk.GetAttachment(static_cast<int>(i));
            ASSERT_TRUE(att && att->sprite) << slot;
            const Picture pic(att->sprite->name, 400);
            ASSERT_TRUE(pic.tex) << att->sprite->name;
            const engine::Bone& bone = sk.bones()[static_cast<size_t>(sk.slots()[i].data->bone)];
            const float rad = att->rotation * engine::math::PI / 180;
            for (float py = -att->height / 2; py <= att->height / 2; py += 0.005f)
                for (float px = -att->width / 2; px <= att->width / 2; px += 0.005f) {
                    // The picture is stretched over the attachment's box.
                    if (pic.Alpha({px * pic.size.x / att->width, py * pic.size.y / att->height}) <= 0.5f) continue;
                    const float ax = att->x + px * std::cos(rad) - py * std::sin(rad);
                    const float ay = att->y + px * std::sin(rad) + py * std::cos(rad);
                    const float x = bone.a * ax + bone.b * ay + bone.worldX,
                                y = bone.c * ax + bone.d * ay + bone.worldY;
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                    maxY = std::max(maxY, y);
                }
        }
        // Feet to the top of the head, within a finger's sliver; as wide as the head and body.
        EXPECT_NEAR(bottom, minY, 0.06f);
        EXPECT_NEAR(top, maxY, 0.06f);
        EXPECT_NEAR(left, minX, 0.06f);
        EXPECT_NEAR(right, maxX, 0.06f);
    }
}

TEST(ArtShapes, BladeReachesAsFarAsItsTrailIsDrawn) {
    testing_support::GameplayWorld w;
    Blade& blade = *w.gm().playerObject->blade;
    engine::GameObject* trailGo = engine::Instantiate(blade.bladeTemplate);
    auto* trail = trailGo->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    // The strip's picture is stretched across the trail's width at the finger.
    for (int skin = 1; skin <= 10; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        const Picture strip("blade_trail_" + std::to_string(skin), 1000);
        ASSERT_TRUE(strip.tex);
        int opaque = 0, rows = 0;
        for (float y = -strip.size.y / 2; y < strip.size.y / 2; y += 0.001f, ++rows)
            opaque += strip.Alpha({0, y}) > 0.5f;
        const float drawnWidth = trail->startWidth * static_cast<float>(opaque) / static_cast<float>(rows);
        EXPECT_NEAR(blade.circleCollider->radius(), drawnWidth / 2, 0.01f);
    }
}

TEST(ArtShapes, BloodBubblesBurstUpAndOutAndFadeInView) {
    testing_support::GameplayWorld w;
    testing_support::InsertStageRow(2, {{3, 1}}, {});
    w.StartStage(2);
    ASSERT_TRUE(testing_support::RunUntil(
        w.eng(), [&] { return w.stage().numberSpawn == 1; }, 200));
    w.Step();
    Virus* v = w.stage().listVirusObjects[0]->GetComponent<Virus>();
    const Vector2 at{0, 1};
    v->rb->setPosition(at);
    v->rb->setVelocity({0, 0});
    testing_support::Swipe(w.eng(), {at.x - 0.9f, at.y}, {at.x + 0.9f, at.y}, 3);
    ASSERT_FALSE(v->IsActive);

    std::vector<engine::GameObject*> bubbles;
    for (auto& ref : w.stage().listBloodObjects)
        if (ref && ref->GetComponent<BloodBubble>()) bubbles.push_back(ref.get());
    ASSERT_EQ(bubbles.size(), 10u);
    std::vector<float> lastAlpha(bubbles.size(), 1);
    float farthest = 0, sumY = 0;
    // They fade over the stage's fade of every cut effect, flying the whole time.
    const int frames = static_cast<int>(GlobalGameplayConfig::ShowBloodDuration * 60) + 2;
    for (int frame = 1; frame <= frames; ++frame) {
        w.Step();
        const float t = static_cast<float>(frame) / 60;
        for (size_t i = 0; i < bubbles.size(); ++i) {
            // Where it is seen (its object is written only in drawn frames).
            const Vector2 p = bubbles[i]->GetComponent<Quellora::BubbleBurst>()->position().xy();
            auto* sr = bubbles[i]->GetComponent<engine::SpriteRenderer>();
            const float alpha = sr->enabled() ? sr->color().a : 0;  // what the player sees
            // In view while it is strong; as it fades it may float off the top.
            if (alpha > 0.8f) {
                EXPECT_LT(std::abs(p.x), 2.8f) << i << " at " << t;
                EXPECT_LT(std::abs(p.y), 5.0f) << i << " at " << t;
            }
            EXPECT_LE(alpha, lastAlpha[i] + 1e-6f) << "only fades";
            lastAlpha[i] = alpha;
            if (frame == 12) {
                EXPECT_GT(alpha, 0.8f) << "seen first";
            }
            if (frame <= 60) farthest = std::max(farthest, Vector2::Distance(p, at));
            if (frame == 60) sumY += p.y - at.y;
        }
    }
    for (size_t i = 0; i < bubbles.size(); ++i)
        EXPECT_FALSE(bubbles[i]->GetComponent<engine::SpriteRenderer>()->enabled()) << i << ": gone once faded";
    EXPECT_GT(farthest, 0.4f) << "flung out";
    EXPECT_LT(farthest, 2.0f);
    EXPECT_GT(sumY / static_cast<float>(bubbles.size()), 0.1f) << "the burst rises on the whole";
}

TEST(ArtShapes, EveryPictureTheSceneAsksForIsADrawingOfTheArt) {
    testing_support::GameplayWorld w;
    // Everything the play makes: every kind with its effects, the blade's trail and echoes, each skin.
    for (int kind = content::kFirstVirusKind; kind <= content::kLastVirusKind; ++kind) {
        engine::Instantiate(content::VirusTemplate(kind));
        engine::Instantiate(content::BloodTemplate(kind));
    }
    engine::Instantiate(content::BloodBubbleTemplate());
    engine::Instantiate(content::BladeTrailTemplate());
    engine::Instantiate(content::EchoTemplate());
    w.Step();
    const json& drawings = Manifest()["drawings"];
    int names = 0;
    for (const std::string& name : content::ArtSpriteNames()) {
        EXPECT_TRUE(drawings.contains(name)) << name << " has no drawing";
        ++names;
    }
    EXPECT_GT(names, 11 * 5) << "every kind's parts at least";
}
