// The name tags of cut viruses on the real scene: tags of viruses cut together never cover
// each other, and each stays over its own virus.
#include "gameplay/effects/NameTag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/ScenePlay.h"
#include "content/GameplayScene.h"
#include "engine/physics/Physics2D.h"

using namespace Quellora;
using engine::Vector2;
using Quellora::NameTag;
using testing_support::GameplayWorld;

namespace {

// Stage 2 with four viruses released, each held still where the case puts it.
struct TagWorld {
    GameplayWorld w;
    std::vector<engine::Ref<Virus>> viruses;

    TagWorld() {
        testing_support::InsertStageRow(2, {{1, 4}}, {});
        w.StartStage(2);
        testing_support::RunUntil(
            w.eng(), [&] { return w.stage().numberSpawn == 4; }, 1200);
        for (size_t i = 0; i < 4; ++i)
            if (Virus* v = testing_support::VirusAt(w.stage(), i)) viruses.emplace_back(v);
    }
    void HoldAt(size_t i, Vector2 at) {
        Virus* v = viruses[i].get();
        v->rb->setVelocity({0, 0});
        v->rb->setPosition(at);
        v->transform().setPosition({at.x, at.y, 0});
        v->FreezeVirus(true);
    }
    NameTag* TagOf(size_t i) { return viruses[i]->virusNameSprite->GetComponent<NameTag>(); }
    static bool Overlap(const NameTag& a, const NameTag& b) {
        const Vector2 pa = a.transform().position().xy(), pb = b.transform().position().xy();
        const Vector2 sa = a.footprint(), sb = b.footprint();
        return std::fabs(pa.x - pb.x) < (sa.x + sb.x) / 2 && std::fabs(pa.y - pb.y) < (sa.y + sb.y) / 2;
    }
};

}  // namespace

TEST(NameTag, TagsOfVirusesCutTogetherAreStackedApart) {
    struct Case {
        const char* what;
        std::vector<Vector2> at;  // the cut viruses, held still
        float direction;          // +1: later tags above the first, -1: below
    };
    const Case cases[] = {
        {"side by side", {{-0.3f, 0}, {0.3f, 0}}, 1},
        {"three in a row", {{-0.4f, 1}, {0, 1.1f}, {0.4f, 1}}, 1},
        {"near the top", {{-0.3f, 4.2f}, {0.3f, 4.2f}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagWorld t;
        ASSERT_EQ(t.viruses.size(), 4u);
        for (size_t i = 0; i < c.at.size(); ++i) t.HoldAt(i, c.at[i]);
        t.w.Step();
        for (size_t i = 0; i < c.at.size(); ++i) t.viruses[i]->ProcessCut({1, 0}, true);
        t.w.Step();
        for (size_t i = 0; i < c.at.size(); ++i) {
            NameTag* tag = t.TagOf(i);
            ASSERT_TRUE(tag->showing());
            EXPECT_NEAR(tag->transform().position().x, c.at[i].x, 1e-4f) << "over its own virus";
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(TagWorld::Overlap(*tag, *t.TagOf(j))) << i << " over " << j;
        }
        EXPECT_EQ(t.TagOf(0)->stackOffset(), 0) << "the first keeps its place";
        EXPECT_GT(t.TagOf(1)->stackOffset() * c.direction, 0);
    }
}

TEST(NameTag, ALoneTagOrOneAfterTheOtherHasGoneKeepsItsPlace) {
    TagWorld t;
    ASSERT_EQ(t.viruses.size(), 4u);
    t.HoldAt(0, {-2, 0});
    t.HoldAt(1, {2, 0});  // far enough apart not to meet
    t.HoldAt(2, {-2, 0.1f});
    t.w.Step();
    t.viruses[0]->ProcessCut({1, 0}, true);
    t.viruses[1]->ProcessCut({1, 0}, true);
    t.w.Step();
    EXPECT_EQ(t.TagOf(0)->stackOffset(), 0);
    EXPECT_EQ(t.TagOf(1)->stackOffset(), 0);
    // The first tag's showing is over (its virus may be gone too): the next at its spot takes that spot.
    engine::Ref<NameTag> first(t.TagOf(0));
    t.w.RunSeconds(NameTag::kSeconds + 0.1f);
    ASSERT_FALSE(first && first->showing());
    ASSERT_TRUE(t.viruses[2]);
    t.viruses[2]->ProcessCut({1, 0}, true);
    t.w.Step();
    EXPECT_EQ(t.TagOf(2)->stackOffset(), 0);
}
