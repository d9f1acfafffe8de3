/*
 * Drives spawned viruses through cuts, taps, drift and the floor, and checks what reaches the
 * stage: state, score, cut count, bubble list and killed names. Each test builds a VirusBench,
 * takes viruses from Release, prepares them, and steps the engine before it acts on them. Cuts and
 * wall hits are called directly on the virus, while taps go through the input module and the floor
 * through physics. Time passes only when a test calls Step or RunSeconds, so the delays are
 * checked by stopping just before and just after them.
 */
#include "gameplay/Virus.h"

#include <gtest/gtest.h>

#include <set>

#include "common/PlayFixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipAnimation.h"
#include "gameplay/VirusSkeletonAnimController.h"
#include "gameplay/effects/BlockerBubblePop.h"

using namespace Quellora;
using testing_support::PlayFixture;
using testing_support::VirusLook;

namespace {

// Holds one virus kind and one running stage. Viruses released from the same bench start out
// sharing `kind`, so a test that wants a different falling type gives the virus its own copy.
struct VirusBench {
    PlayFixture f;
    std::shared_ptr<VirusData> kind;
    Stage* stage = nullptr;

    // The kind is registered before the stage is made, and the game state is set to Playing before
    // StartStage. The 10 passed to AddVirus is the score that one full cut yields in the shield
    // test.
    explicit VirusBench(VirusLook look = {}, uint32_t seed = 12345) : f(seed) {
        kind = f.AddVirus(1, 10, 0.5f, look);
        stage = f.MakeStage();
        f.Step();
        f.gm().GameManagerState = GameState::Playing;
        stage->StartStage(f.AddStage(2, 0, 100, 200, 300, {{1, 20}}), nullptr);
    }
    // Does not step the engine, so the caller can still move the virus, swap its data or attach
    // children before its first frame. It takes the last live virus as the new one, which requires
    // Spawn to add it at the end of the list.
    Virus* Release() {
        stage->Spawn(0);
        return PlayFixture::LiveViruses(*stage).back();
    }
    // Hangs a blocker on the virus and returns it; the tests step once before cutting. The clip
    // does nothing for 0.3 s and does not start by itself, so a playing clip proves that the cut
    // started it.
    static BlockerBubblePop* Shield(Virus* v) {
        auto* go = engine::GameObject::Create("blocker", &v->transform());
        go->AddComponent<engine::CircleCollider2D>()->setIsTrigger(true);
        auto* clip = go->AddComponent<engine::ClipAnimation>();
        clip->playAutomatically = false;
        clip->clipLength = 0.3f;
        clip->clip = [](engine::GameObject&, float) {};
        auto* pop = go->AddComponent<BlockerBubblePop>();
        v->blockerObject = go;
        return pop;
    }
    // Sets the rates between the two ways a cut virus drops its pieces; 1 and 0 leave only
    // gravity. The configuration sits in a singleton, and the fade test depends on finding none
    // there.
    void UseDropping(int gravityRate, int fadeRate) {
        auto cfg = std::make_shared<GameTestingConfigs>();
        cfg->droppingTypeRate.gravity_rate = gravityRate;
        cfg->droppingTypeRate.fade_in_duration_rate = fadeRate;
        GamePlayTestingConfig::Instance()->gameTestingConfigs = cfg;
    }
};

}  // namespace

// The kill effect is set before the release. The shield is still active afterwards, which shows
// that this path ends the stage without spending it.
TEST(Virus, GameOverKindLosesAtOnceEvenBehindAShield) {
    VirusBench b;
    b.kind->killEffect = KilledEffect::GameOver;
    Virus* v = b.Release();
    BlockerBubblePop* shield = VirusBench::Shield(v);
    b.f.Step();
    v->ProcessCut({0, 0}, false);
    EXPECT_EQ(b.stage->state, StageStatus::Lose);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::CompleteStage);
    EXPECT_TRUE(v->IsActive) << "the virus keeps falling";
    EXPECT_TRUE(shield->isBlockerActive) << "the kill effect is tested before the shield";
    EXPECT_TRUE(b.stage->listBloodObjects.empty()) << "no effect is shown";
}

// One shield absorbs one cut and then a short grace period, so a single swipe that reports several
// cuts cannot both pop the shield and kill the virus.
TEST(Virus, ShieldTakesTheFirstCutAndGuardsForAFifthOfASecond) {
    VirusBench b;
    Virus* v = b.Release();
    BlockerBubblePop* shield = VirusBench::Shield(v);
    b.f.Step();
    v->ProcessCut({0, 0}, false);
    EXPECT_FALSE(shield->isBlockerActive);
    EXPECT_FALSE(shield->collider->enabled());
    EXPECT_TRUE(shield->anim->isPlaying()) << "the pop plays";
    EXPECT_TRUE(v->IsActive);
    EXPECT_EQ(b.stage->score, 0) << "the pop gives no score";
    EXPECT_EQ(b.stage->listBloodObjects.size(), 10u) << "the pop bursts ten bubbles";
    b.f.Step(6);  // 0.1 s: the rest of the same swipe
    v->ProcessCut({0, 0}, false);
    EXPECT_TRUE(v->IsActive);
    EXPECT_EQ(b.stage->numberCut, 0);
    // Six steps are 0.1 s, so these seven bring the total to 13 steps, about 0.217 s, just beyond
    // the guard time. Only this cut counts, which is why the score is 10 and the cut count 1.
    b.f.Step(7);  // past 0.2 s
    v->ProcessCut({0, 0}, false);
    EXPECT_FALSE(v->IsActive);
    EXPECT_EQ(b.stage->score, 10);
    EXPECT_EQ(b.stage->numberCut, 1);
}

// Follows a gravity cut over time: piece colliders go off at once, the virus keeps its own
// collider during the wait, and after 0.3 s its body is hidden and the pieces are thrown.
TEST(Virus, GravityDropPushesTheFirstPieceLeftAndTheOthersRight) {
    VirusBench b({.body = true, .pieces = 3, .effects = true});
    b.UseDropping(1, 0);
    Virus* v = b.Release();
    b.f.Step();
    v->ProcessCut({0, 0}, false);
    EXPECT_EQ(v->droppingType, DroppingPartType::Gravity);
    for (auto& part : v->listVirusPart) EXPECT_FALSE(part->GetComponent<engine::PolygonCollider2D>()->enabled());
    b.f.RunSeconds(0.25f);
    EXPECT_FALSE(v->listVirusPart[0]->activeSelf()) << "pieces wait 0.3 s";
    EXPECT_TRUE(v->GetComponent<engine::CircleCollider2D>()->enabled());
    // 0.25 s plus 0.1 s gives 0.35 s, just past the 0.3 s wait, so the virus's collider and mesh
    // must now be off.
    b.f.RunSeconds(0.1f);
    EXPECT_FALSE(v->GetComponent<engine::CircleCollider2D>()->enabled());
    EXPECT_FALSE(v->GetComponent<engine::MeshRenderer>()->enabled());
    // Gives the released pieces two more steps, so that their push shows in the velocities read
    // below. Gravity adds nothing sideways, so the sign of x comes from the push.
    b.f.Step(2);
    ASSERT_TRUE(v->listVirusPart[0]->activeSelf());
    EXPECT_LT(v->listVirusPart[0]->GetComponent<engine::Rigidbody2D>()->velocity().x, 0);
    EXPECT_GT(v->listVirusPart[1]->GetComponent<engine::Rigidbody2D>()->velocity().x, 0);
    EXPECT_GT(v->listVirusPart[2]->GetComponent<engine::Rigidbody2D>()->velocity().x, 0);
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. Two more
    // seconds go far beyond the half second after which a fading virus is removed.
    engine::Ref<engine::GameObject> body(&v->gameObject());
    b.f.RunSeconds(2);
    EXPECT_TRUE(body) << "gravity pieces stay until the play is cleared";
}

// Unlike the gravity drop, the fade leaves the piece colliders enabled and removes the whole
// virus. The checks at 0.45 s and 0.55 s bracket the removal at 0.5 s.
TEST(Virus, FadeDropFadesThePiecesAndRemovesTheVirusHalfASecondAfterTheCut) {
    VirusBench b({.body = true, .pieces = 2, .effects = true});
    Virus* v = b.Release();  // no testing configuration: every cut fades
    b.f.Step();
    engine::Ref<engine::GameObject> body(&v->gameObject());
    engine::Ref<engine::SpriteRenderer> piece(v->listVirusPart[1]->GetComponent<engine::SpriteRenderer>());
    v->ProcessCut({0, 0}, false);
    EXPECT_EQ(v->droppingType, DroppingPartType::FadeInDuration);
    EXPECT_TRUE(v->listVirusPart[0]->GetComponent<engine::PolygonCollider2D>()->enabled());
    b.f.RunSeconds(0.45f);
    ASSERT_TRUE(body);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_LT(piece->color().a, 1);
    // Alpha is still above one half shortly before the removal, so the fade is unfinished when the
    // virus goes. That is the case the last second of this test runs through.
    EXPECT_GT(piece->color().a, 0.5f);
    b.f.RunSeconds(0.1f);
    EXPECT_FALSE(body);
    b.f.RunSeconds(1);  // the fade's tween outlives the renderer without harm
}

TEST(Virus, DriftDirectionDependsOnTheFallingType) {
    std::set<int> zigzagDirs;
    // The direction is drawn at random for ZigZag, so several seeds are needed to see both values.
    // Each seed gets a fresh bench.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        VirusBench b({.body = true, .pieces = 0, .effects = false}, seed);
        Virus* zig = b.Release();
        // Copies the row because the other virus uses the same one; changing `fallingType` in
        // place would make both of them ZigZag. The swap comes before the step, so the first frame
        // already sees it.
        auto zigKind = std::make_shared<VirusData>(*b.kind);
        zigKind->fallingType = FallingType::ZigZag;
        zig->data = zigKind;
        Virus* straight = b.Release();
        zig->transform().setPosition({-2, 5.5f, 0});
        straight->transform().setPosition({2, 5.5f, 0});
        b.f.Step();
        zigzagDirs.insert(zig->dirFalling);
        EXPECT_EQ(straight->dirFalling, 1);
        b.f.Step(20);
        EXPECT_EQ(straight->rb->velocity().x, 0) << "no sideways force";
        // The drift pushes against dirFalling.
        EXPECT_LT(zig->rb->velocity().x * static_cast<float>(zig->dirFalling), 0);
        auto* wall = engine::GameObject::Create("wall");
        wall->setTag("Wall");
        const int before = zig->dirFalling;
        // The handler is called by hand with just the wall object and null for the rest, so the
        // reversal may depend on nothing but the object that was hit.
        zig->OnCollisionEnter2D(engine::Collision2D{wall, nullptr, nullptr, nullptr});
        EXPECT_EQ(zig->dirFalling, -before);
    }
    // Comparing the whole set also rules out any third value, such as 0, which would leave the
    // virus without sideways drift.
    EXPECT_EQ(zigzagDirs, (std::set<int>{-1, 1}));
}

// One virus falls uncut and one is cut just above the floor. Each must add its name to the killed
// list exactly once, whichever event comes first.
TEST(Virus, FloorReportsAnActiveVirusOnceAndRemovesIt) {
    VirusBench b({.body = true, .pieces = 0, .effects = false});
    auto* floor = engine::GameObject::Create("floor");
    floor->setTag("Destroyer");
    floor->transform().setPosition({0, -7, 0});
    floor->AddComponent<engine::BoxCollider2D>()->setSize({20, 1});
    // With gravity dropping a cut virus does not remove itself, so its disappearance must come
    // from the floor.
    b.UseDropping(1, 0);

    Virus* falling = b.Release();
    falling->transform().setPosition({-1.5f, 5.5f, 0});
    engine::Ref<engine::GameObject> fallingRef(&falling->gameObject());
    // Keeps a copy of the name, because the virus is gone by the time the list is searched.
    const std::string name = falling->gameObject().name();
    // A cut one that lands within its first 0.3 s is removed without a second report.
    Virus* cut = b.Release();
    // The floor is centred at -7 and 1 high, so its top is at -6.5. Starting at -6.1, the cut
    // virus reaches it inside the 0.25 s run, before the 0.3 s wait ends.
    cut->transform().setPosition({1.5f, -6.1f, 0});
    engine::Ref<engine::GameObject> cutRef(&cut->gameObject());
    b.f.Step();
    falling->UpdateFallingGravityScale(1);
    cut->UpdateFallingGravityScale(1);
    // Opened before the cut so that it sees every report from both viruses.
    engine::LogCapture log;
    cut->ProcessCut({0, 0}, false);
    b.f.RunSeconds(0.25f);
    EXPECT_FALSE(cutRef);
    b.f.RunSeconds(3);
    EXPECT_FALSE(fallingRef);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "----->>>>> Duplicate virus name"), 0);
    EXPECT_EQ(b.stage->listKilledVirusName.size(), 2u);
    EXPECT_NE(std::find(b.stage->listKilledVirusName.begin(), b.stage->listKilledVirusName.end(), name),
              b.stage->listKilledVirusName.end());
}

// A tap must hit the virus to have an effect, and that effect is ten bubbles with no score and no
// cut.
TEST(Virus, TapOnAFallingVirusBurstsBubblesWithoutCutting) {
    VirusBench b({.body = true, .pieces = 0, .effects = true});
    auto* camObject = engine::GameObject::Create("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform().setPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<engine::Camera>();
    Virus* v = b.Release();
    v->transform().setPosition({1, 1, 0});
    b.f.Step();
    // Stops the fall, so the virus is still under the pointer each time its screen position is
    // used.
    v->UpdateFallingGravityScale(0);
    v->rb->setVelocity({0, 0});
    auto& input = b.f.eng->module<engine::InputModule>();
    input.BeginTouch(0, cam->WorldToScreenPoint({-1.5f, -2, 0}).xy());
    b.f.Step();
    EXPECT_TRUE(b.stage->listBloodObjects.empty()) << "a tap elsewhere does nothing";
    // Lifting the finger and stepping once makes the next touch a new tap rather than the same one
    // held.
    input.EndTouch(0);
    b.f.Step();
    input.BeginTouch(0, cam->WorldToScreenPoint(v->transform().position()).xy());
    b.f.Step();
    EXPECT_EQ(b.stage->listBloodObjects.size(), 10u);
    EXPECT_TRUE(v->IsActive);
    EXPECT_EQ(b.stage->score, 0);
    input.EndTouch(0);
    b.f.Step();

    const engine::Vector2 at = cam->WorldToScreenPoint(v->transform().position()).xy();
    input.MouseDown(0, at);  // the mouse alone
    b.f.Step();
    EXPECT_EQ(b.stage->listBloodObjects.size(), 20u);
    input.MouseUp(0, at);
    b.f.Step();
    // Both devices press in the same frame. The count must go from 20 to 30; handling each device
    // separately would give 40.
    input.MouseDown(0, at);  // a finger that the platform also reports as the mouse
    input.BeginTouch(0, at);
    b.f.Step();
    EXPECT_EQ(b.stage->listBloodObjects.size(), 30u) << "one burst per tap";
}

TEST(Virus, CutNamesTheKindAndPlaysTheDeathOnce) {
    VirusBench b({.body = true, .pieces = 0, .effects = false});
    auto nameSprite = std::make_shared<engine::Sprite>();
    // The picture is found through the kind's id, so the entry must carry the same id as the
    // released virus.
    VirusDataHelper::Instance()->listMappingVirusNameSprite.push_back({b.kind->id, nameSprite});
    // The smallest skeleton the test needs: one bone, one skin and two clips of 0.4 s.
    auto die = std::make_shared<engine::SkeletonData>();
    die->bones.emplace_back();
    die->bones.back().name = "root";
    die->skins.emplace_back();
    die->skins.back().name = "default";
    for (const char* name : {"idle", "die"}) {
        engine::SkeletonAnimationClip clip;
        clip.name = name;
        clip.duration = 0.4f;
        die->animations.push_back(clip);
    }
    Virus* v = b.Release();
    auto* label = engine::GameObject::Create("name", &v->transform());
    v->txtVirusName = label->AddComponent<engine::WorldText>();
    auto* picture = engine::GameObject::Create("picture", &v->transform());
    v->virusNameSprite = picture->AddComponent<engine::SpriteRenderer>();
    auto* pop = picture->AddComponent<engine::ClipAnimation>();
    pop->playAutomatically = false;
    pop->clip = [](engine::GameObject&, float) {};
    v->isShowVirusName = true;
    auto* skeleton = v->gameObject().AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = die;
    // Track 0 begins with "idle", so finding "die" there later proves that the cut switched it.
    skeleton->startingAnimation = "idle";
    auto* driver = v->gameObject().AddComponent<VirusSkeletonAnimController>();
    driver->dieAnimationName = "die";
    b.f.Step();
    EXPECT_FALSE(label->activeSelf());
    EXPECT_FALSE(v->virusNameSprite->enabled()) << "hidden until the cut";

    v->ProcessCut({0, 0}, false);
    EXPECT_EQ(v->txtVirusName->text, b.kind->name);
    EXPECT_FALSE(label->activeSelf()) << "the label stays hidden";
    EXPECT_TRUE(v->virusNameSprite->enabled());
    EXPECT_EQ(v->virusNameSprite->sprite, nameSprite);
    EXPECT_TRUE(pop->isPlaying());
    engine::TrackEntry* track = driver->skeletonAnimationState->GetCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->animationName, "die");
    EXPECT_FALSE(track->loop);
    // 0.35 s lies after the 0.3 s removal but before the 0.4 s clip ends, so the body goes without
    // waiting for the animation to finish.
    b.f.RunSeconds(0.35f);
    EXPECT_FALSE(skeleton->enabled()) << "the body is gone 0.3 s after the cut";
}

// The label shows the speed times 100: 1.5 gives "150", and adding 0.25 gives 1.75 and "175". The
// text is kept up to date even though the label is inactive.
TEST(Virus, SpeedChangesReachTheBodyAndTheHiddenSpeedLabel) {
    VirusBench b({.body = true, .pieces = 0, .effects = false});
    Virus* v = b.Release();
    auto* label = engine::GameObject::Create("speed", &v->transform());
    v->debugSpeedText = label->AddComponent<engine::WorldText>();
    b.f.Step();
    v->UpdateFallingGravityScale(1.5f);
    EXPECT_FLOAT_EQ(v->rb->gravityScale(), 1.5f);
    EXPECT_EQ(v->debugSpeedText->text, "150");
    EXPECT_FALSE(label->activeSelf());
    v->IncreaseGravityScale(0.25f);
    EXPECT_FLOAT_EQ(v->GetCurrentSpeed(), 1.75f);
    EXPECT_FLOAT_EQ(v->rb->gravityScale(), 1.75f);
    EXPECT_EQ(v->debugSpeedText->text, "175");
}

// Compares the two drifting types by the slope of their path, then checks that freezing stops the
// drift and unfreezing resumes it.
TEST(Virus, WindDriftsTwiceAsHardSidewaysAsZigZagAndAPinHoldsIt) {
    VirusBench b({.body = true, .pieces = 0, .effects = false});
    struct Case {
        FallingType type;
        float sideways;  // force along -dirFalling, in units of fallingPower
    };
    std::vector<std::pair<Virus*, Case>> made;
    float x = -1.5f;
    for (const Case c : {Case{FallingType::ZigZag, 1}, Case{FallingType::LikeAWind, 2}}) {
        auto row = std::make_shared<VirusData>(*b.kind);
        row->fallingType = c.type;
        Virus* v = b.Release();
        v->data = row;
        v->transform().setPosition({x, 0, 0});
        x += 3;
        made.emplace_back(v, c);
    }
    b.f.Step();
    for (auto& [v, c] : made) {
        v->UpdateFallingGravityScale(0);  // only the drift moves it
        v->rb->setVelocity({0, 0});
    }
    b.f.Step(30);
    for (auto& [v, c] : made) {
        const engine::Vector2 vel = v->rb->velocity();
        // Also protects the division below from a zero vertical speed.
        ASSERT_LT(vel.y, 0) << "the drift also pushes down";
        // Both viruses start from rest under a constant force, so the ratio of speeds equals the
        // ratio of forces, and mass, power and time cancel out. With dirFalling 1 and a velocity
        // of (-0.4, -0.2), the result is 0.4 / 0.2 = 2, the wind case.
        EXPECT_NEAR(-vel.x * static_cast<float>(v->dirFalling) / -vel.y, c.sideways, 1e-3f);
    }
    Virus* pinned = made[0].first;
    pinned->FreezeVirus(true);
    const engine::Vector3 at = pinned->transform().position();
    b.f.Step(30);
    // Exact equality is intended: a pinned virus may not creep at all while the drift would
    // otherwise push it.
    EXPECT_EQ(pinned->transform().position(), at);
    pinned->FreezeVirus(false);
    b.f.Step(10);
    EXPECT_NE(pinned->transform().position(), at) << "released, it moves on";
}
