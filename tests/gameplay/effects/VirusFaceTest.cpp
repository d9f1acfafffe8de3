/*
 * Checks when a virus's eyes close and which picture its face slot then shows. The tests step the
 * engine frame by frame and read either the picture's name from the skeleton or the closed() state
 * of the VirusFace. They cover the rate and length of blinks over a crowd of all kinds, the hit
 * face winning over a blink, and a blink timer that has its own seed and leaves the engine's
 * random source untouched.
 */
#include "gameplay/effects/VirusFace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/GameplayWorld.h"
#include "content/Skeletons.h"
#include "content/Templates.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SvgArt.h"
#include "gameplay/VirusSkeletonAnimController.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {

// The art key of the picture the virus's face slot shows now.
std::string faceShown(engine::GameObject& virus) {
    engine::Skeleton& sk = *virus.GetComponent<engine::SkeletonAnimation>()->skeleton();
    // An empty slot or an attachment without a sprite gives an empty name, which matches no
    // expected face and so fails the caller's check.
    const engine::Attachment* a = sk.GetAttachment(sk.data().FindSlot("face"));
    return a && a->sprite ? a->sprite->name : "";
}

// The body is made kinematic so that gravity does not carry the virus off during the long runs.
engine::GameObject* heldVirus(int kind, float x) {
    engine::GameObject* go = engine::Instantiate(content::VirusTemplate(kind), {x, 0, 0}, {});
    go->GetComponent<engine::Rigidbody2D>()->setBodyType(engine::RigidbodyType2D::Kinematic);
    return go;
}

}  // namespace

// Every kind of the real scene closes its eyes now and then, for a few frames, with its own
// closed-eye drawing, and a crowd does not blink in step.
TEST(VirusFace, EveryKindBlinksNowAndThenWithItsOwnDrawing) {
    GameplayWorld w;
    const auto manifest = engine::ReadArtManifest(std::string(QUELLORA_SOURCE_DIR) + "/resources/art/manifest.json");
    std::set<int> firstBlinks;
    std::vector<engine::GameObject*> crowd;
    for (int kind = content::kFirstVirusKind; kind <= content::kLastVirusKind; ++kind)
        crowd.push_back(heldVirus(kind, -2.5f + 0.45f * static_cast<float>(kind)));
    // Blink tally of one virus, in frames. run is the length of the blink in progress, 0 while the
    // eyes are open; first stays -1 until a blink is seen; shortest starts huge so that the first
    // finished blink replaces it.
    struct Seen {
        int blinks = 0, shortest = 1 << 30, longest = 0, run = 0, first = -1;
    };
    std::vector<Seen> seen(crowd.size());
    constexpr int kFrames = 60 * 20;
    for (int f = 0; f < kFrames; ++f) {
        w.Step();
        for (size_t i = 0; i < crowd.size(); ++i) {
            const std::string kind = std::to_string(content::kFirstVirusKind + static_cast<int>(i));
            const std::string face = faceShown(*crowd[i]);
            Seen& s = seen[i];
            if (face == "virus_" + kind + "_face_blink") {
                // The old value of run is tested, so a blink is counted once, in its first frame,
                // however long it lasts.
                if (s.run++ == 0) {
                    ++s.blinks;
                    if (s.first < 0) s.first = f;
                }
            } else {
                ASSERT_EQ(face, "virus_" + kind + "_face") << "frame " << f;
                // A blink is measured only when the eyes open again, so one still going on at the
                // last frame counts in blinks but not in the lengths.
                if (s.run > 0) s.shortest = std::min(s.shortest, s.run), s.longest = std::max(s.longest, s.run);
                s.run = 0;
            }
        }
    }
    for (size_t i = 0; i < crowd.size(); ++i) {
        const std::string key =
            "virus_" + std::to_string(content::kFirstVirusKind + static_cast<int>(i)) + "_face_blink";
        SCOPED_TRACE(key);
        // 20 s with a blink every 2 to 5.5 s.
        EXPECT_GE(seen[i].blinks, 3);
        // 20 / 2 = 10 blinks at the fastest and 20 / 5.5 = 3.6 at the slowest, hence the limits of
        // 11 and 3. The lower limit also guards the length checks below, which a virus that never
        // blinked would pass.
        EXPECT_LE(seen[i].blinks, 11);
        EXPECT_GE(seen[i].shortest, 5) << "a blink lasts a few frames";
        EXPECT_LE(seen[i].longest, 9);
        firstBlinks.insert(seen[i].first);
        const bool drawn = std::any_of(manifest.begin(), manifest.end(), [&](const engine::ArtEntry& e) {
            return e.key == key &&
                   std::filesystem::exists(std::string(QUELLORA_SOURCE_DIR) + "/resources/art/" + e.file);
        });
        EXPECT_TRUE(drawn) << "the closed eyes are a drawing of the art folder";
    }
    // The set keeps one entry per distinct frame, so up to two first blinks may coincide with
    // others by chance.
    EXPECT_GE(firstBlinks.size(), crowd.size() - 2) << "viruses made together blink at their own times";
}

// A blink never covers the face of a cut virus: the death animation's face shows.
TEST(VirusFace, ACutVirusShowsItsHitFaceEvenMidBlink) {
    GameplayWorld w;
    engine::GameObject* virus = heldVirus(5, 0);
    auto* face = virus->GetComponent<Quellora::VirusFace>();
    ASSERT_NE(face, nullptr);
    // Eight seconds is longer than the longest wait of 5.5 s, so a blink must begin within the
    // loop, which stops in its first closed frame.
    for (int f = 0; f < 60 * 8 && !face->closed(); ++f) w.Step();
    ASSERT_TRUE(face->closed());
    ASSERT_EQ(faceShown(*virus), "virus_5_face_blink");
    virus->GetComponent<VirusSkeletonAnimController>()->PlayHitAnimation();
    // A blink lasts at least five frames, so one frame later the eyes are still due to be closed
    // and the hit face has to win over them.
    w.Step();
    EXPECT_TRUE(face->closed()) << "still within the blink";
    EXPECT_EQ(faceShown(*virus), "virus_5_face_hit");
}

// Blinking takes nothing from the game's random source (a seeded run plays the same),
// and one seed gives one sequence of blinks.
TEST(VirusFace, OwnSeededTimerLeavesTheGamesRandomDrawsAlone) {
    // Runs one virus for 30 s in an engine of its own and returns the frames in which its blinks
    // begin. The engine's seed stays at 99 while the face's seed varies, so a difference between
    // runs comes from the face alone. The engine's random source is copied out at the end for
    // comparison.
    auto blinkFrames = [](uint64_t seed, engine::RandomSource* after) {
        engine::EngineOptions o;
        o.seed = 99;
        engine::Engine eng(o);
        auto* go = engine::GameObject::Create("virus");
        auto* anim = go->AddComponent<engine::SkeletonAnimation>();
        anim->skeletonDataAsset = content::VirusSkeleton(3);
        anim->startingAnimation = "idle";
        auto* face = go->AddComponent<Quellora::VirusFace>();
        face->seed = seed;
        std::vector<int> starts;
        bool was = false;
        for (int f = 0; f < 60 * 30; ++f) {
            eng.Step(testing_support::kFrame);
            if (face->closed() && !was) starts.push_back(f);
            was = face->closed();
        }
        *after = eng.random();
        return starts;
    };
    engine::RandomSource r1, r2;
    const auto a = blinkFrames(7, &r1), b = blinkFrames(7, &r2), c = blinkFrames(8, &r2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // 30 s with at most about 5.5 s between blinks leaves room for five.
    EXPECT_GE(a.size(), 5u);
    // A source with the engine's seed that nobody has drawn from: if the run had drawn even once,
    // r1 would be further along and give another value.
    engine::RandomSource fresh(99);
    EXPECT_EQ(r1.Value(), fresh.Value()) << "the game's source was not drawn from";
}
