/*
 * Checks which renderers the engine lists and in what order, how a trail gathers and loses points,
 * when the render output asks for UI items, and how a sprite's colour is settled among competing
 * writers. Small fakes stand at the edges: a module that reads during Render, a backend that keeps
 * its list, and a source that answers with stamped values. The engine comes first in each test,
 * and work done by the frame is read after a step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {
constexpr float kFrame = 0.05f;
}

TEST(Renderers, ModuleListsEnabledRenderersOnly) {
    Engine eng;
    auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
    a->sortingOrder = 5;
    auto* b = GameObject::Create("b")->AddComponent<WorldText>();
    b->sortingOrder = -1;
    auto* c = GameObject::Create("c")->AddComponent<MeshRenderer>();
    c->sortingOrder = 5;
    auto& m = eng.module<RendererModule>();
    EXPECT_EQ(m.renderers(), (std::vector<Renderer*>{a, b, c}));
    // The -1 of b puts it first; a and c tie at 5 and keep their enabling order, so the sort has
    // to be stable.
    EXPECT_EQ(m.SortedForDrawing(), (std::vector<Renderer*>{b, a, c})) << "by order, then as enabled";
    a->setEnabled(false);
    c->gameObject().SetActive(false);
    EXPECT_EQ(m.renderers(), std::vector<Renderer*>{b});
    a->setEnabled(true);
    Destroy(&b->gameObject());
    eng.Step(kFrame);
    EXPECT_EQ(m.renderers(), std::vector<Renderer*>{a});
}

TEST(Renderers, SpriteSizeComesFromThePicture) {
    Engine eng;
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->size(), Vector2(0, 0));
    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 50;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->pixelsPerUnit = 100;
    r->sprite = sprite;
    EXPECT_EQ(r->size(), Vector2(2, 0.5f));
}

TEST(Renderers, TrailKeepsRecentPositionsOfItsObject) {
    Engine eng;
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.18f;  // a little over three frames of 0.05 s
    trail->minVertexDistance = 0.1f;
    EXPECT_EQ(trail->positionCount(), 0);
    for (int i = 0; i < 3; ++i) {
        go->transform().setPosition({static_cast<float>(i), 0, 0});
        eng.Step(kFrame);
    }
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(trail->GetPosition(2), Vector3(2, 0, 0));

    eng.Step(kFrame);  // did not move: no new point
    EXPECT_EQ(trail->positionCount(), 3);
    go->transform().setPosition({2.05f, 0, 0});
    // Points were laid at 0.05, 0.10 and 0.15 s. The step before ended at 0.20 s, when the oldest
    // was 0.15 s old; this one ends at 0.25 s, making it 0.20 s old, past 0.18, while the move of
    // 0.05 adds none.
    eng.Step(kFrame);
    EXPECT_EQ(trail->positionCount(), 2) << "closer than minVertexDistance adds nothing; old points expire";

    trail->SetPosition(0, {9, 9, 0});
    EXPECT_EQ(trail->GetPosition(0), Vector3(9, 9, 0));
    trail->SetPosition(7, {1, 1, 1});  // out of range: ignored
    EXPECT_EQ(trail->GetPosition(7), Vector3());
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // Ten frames are 0.5 s, longer than the trail's 0.18 s, yet the object's present place still
    // counts as one point.
    eng.Run(10, kFrame);
    EXPECT_EQ(trail->positionCount(), 1) << "an object at rest leaves one point";
}

namespace {
// Stands in for a drawing backend: remembers what it saw, and asks the renderer
// module to render again, as a backend redrawing an exposed window would.
class ReadingBackend : public EngineModule {
public:
    explicit ReadingBackend(Engine& e) : eng(e) {}
    int order() const override { return 100; }
    void Render() override {
        // Read before rendering again, so the count is what this frame's drawing found; -1 tells a
        // missing trail from an empty one.
        seen = trail ? trail->positionCount() : -1;
        eng.module<RendererModule>().Render();
    }
    Engine& eng;
    TrailRenderer* trail = nullptr;
    int seen = -1;
};
}  // namespace

TEST(RendererModule, EffectsAdvanceBeforeDrawingAndDrawingOnlyReads) {
    Engine eng;
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    // Long life and short spacing: nothing expires in three frames and each new place adds a
    // point, so points equal frames.
    trail->time = 10;
    trail->minVertexDistance = 0.01f;
    auto& backend = eng.module<ReadingBackend>();
    backend.trail = trail;
    for (int i = 0; i < 3; ++i) {
        go->transform().setPosition({static_cast<float>(i), 0, 0});
        eng.Step(kFrame);
        EXPECT_EQ(backend.seen, i + 1) << "the drawing of frame " << i << " sees that frame's point";
    }
    EXPECT_EQ(trail->positionCount(), 3) << "drawing again moved nothing";
}

namespace {
// Keeps the UI list of the last frame it was handed.
struct KeepingBackend : RenderBackend {
    ui::UiDrawList seen;
    int frames = 0;
    void DrawFrame(const RendererModule&, const Camera*, const ui::UiDrawList& list) override {
        seen = list;
        ++frames;
    }
};
}  // namespace

TEST(RenderOutput, OnlyABackendThatDrawsIsHandedTheUiList) {
    Engine eng;
    auto& out = eng.module<RenderOutput>();
    int asked = 0;
    out.AddUiProvider([&](ui::UiDrawList& list) {
        ++asked;
        ui::UiDrawItem item;
        item.sprite = "provided";
        list.push_back(item);
    });
    ui::UiDrawItem block;
    block.sprite = "block";
    out.SetUiDrawList({block});
    eng.Step(kFrame);
    EXPECT_EQ(asked, 0) << "the null backend draws nothing: no provider is asked";
    EXPECT_EQ(out.framesDrawn(), 1);

    auto owned = std::make_unique<KeepingBackend>();
    // Taken before the move empties owned; the output owns the backend from then on, so this
    // pointer is good only while that backend stays set.
    KeepingBackend* keep = owned.get();
    out.SetBackend(std::move(owned));
    eng.Step(kFrame);
    eng.Step(kFrame);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(keep->frames, 2);
    // Two after the second frame, not three: provided items are added to the set list afresh and
    // do not pile up.
    ASSERT_EQ(keep->seen.size(), 2u) << "the list set once, then what the providers add, each frame";
    EXPECT_EQ(keep->seen[0].sprite, "block");
    EXPECT_EQ(keep->seen[1].sprite, "provided");
}

namespace {

// A source that answers from what the test hands it, stamped when it is handed.
struct ScriptedTint : TintSource, AlphaCap {
    // One flag and one stamp serve both roles, so an instance should play just one: after give(),
    // capOf would answer too, with cap still 1.
    bool given = false;
    Color tint;
    float cap = 1;
    uint64_t at = 0;
    void give(Color c) {
        tint = c;
        given = true;
        // Takes the renderer's own counter, so its age can be compared with the sprite's writes
        // and other sources.
        at = SpriteRenderer::NextStamp();
    }
    void giveCap(float a) {
        cap = a;
        given = true;
        at = SpriteRenderer::NextStamp();
    }
    bool tintOf(uint32_t, Color& out, uint64_t& stamp) const override {
        // The comma keeps both assignments under the if; out and stamp are left untouched while
        // nothing has been given.
        if (given) out = tint, stamp = at;
        return given;
    }
    bool capOf(uint32_t, float& out, uint64_t& stamp) const override {
        if (given) out = cap, stamp = at;
        return given;
    }
};

}  // namespace

// A sprite's colour is whichever came last, its own or its source's, under the
// last ceiling given since; a released source leaves what it gave.
TEST(Renderers, SpriteColourIsTheLatestOfItsOwnAndItsSourcesUnderTheLatestCeiling) {
    Engine eng;
    auto* sr = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    // Declared after the engine, so destroyed before it; the sprite is handed their addresses, and
    // both are released below.
    ScriptedTint fade, dim;
    sr->setColor(Color(0.2f, 0.4f, 0.6f, 1));
    sr->setTintSource(&fade, 0);
    sr->setAlphaCap(&dim, 0);
    EXPECT_EQ(sr->color(), Color(0.2f, 0.4f, 0.6f, 1)) << "neither has said anything yet";
    fade.give(Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(sr->color().a, 0.8f);
    dim.giveCap(0.5f);
    EXPECT_EQ(sr->color().a, 0.5f) << "the ceiling came after the fade's colour";
    fade.give(Color(0.2f, 0.4f, 0.6f, 0.7f));
    EXPECT_EQ(sr->color().a, 0.7f) << "a newer colour clears an older ceiling";
    sr->setAlpha(0.9f);
    EXPECT_EQ(sr->color(), Color(0.2f, 0.4f, 0.6f, 0.9f)) << "code's own write wins until the source's next";
    dim.giveCap(0.3f);
    // The 0.3 ceiling is newer than the alpha of 0.9, so it must outlast the release in the sprite
    // itself.
    sr->releaseAlphaCap(&dim);
    sr->releaseTintSource(&fade);
    fade.give(Color(1, 1, 1, 1));
    dim.giveCap(0);
    EXPECT_EQ(sr->color(), Color(0.2f, 0.4f, 0.6f, 0.3f)) << "released: what they last gave stays, nothing later";
    // This write is newer than the 0.3 left behind, so alpha returns to 1.
    sr->setColor(Color(1, 0, 0, 1));
    EXPECT_EQ(sr->color(), Color(1, 0, 0, 1));
}
