/*
 * Compares sprites painted from a SpriteFlock's records with the same sprites painted from their
 * transforms, vertex by vertex. The reference is painted before the sprites join a flock, or by
 * taking them out for one paint and putting them back. Two kinds of flock are covered: one whose
 * owner hands over the sprites' places through Place, and one that RendererModule keeps for a
 * sorting order and that reads the transforms itself.
 */
#include "engine/render/SpriteFlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/PaintedWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/RendererModule.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {

class Source : public TextureSource {
public:
    // The texture id is the picture's width, so pictures of different widths count as different
    // textures and cannot share a batch. The widths used here, 20 and up, stay clear of ids 1 and
    // 2 below.
    TexRegion Picture(const Texture& t) override { return {t.width, 0, 0, 1, 1, t.width, t.height}; }
    TexRegion Disc() override { return {1, 0, 0, 1, 1, 64, 64}; }
    TexRegion Text(const std::string&, int px, bool) override { return {2, 0, 0, 1, 1, 10, px}; }
    SpriteRef FindSprite(const std::string&) override { return nullptr; }
};

SpriteRef picture(int w, int h) { return test_support::PictureOfSize(w, h); }

// A fade that answers one colour for every key, stamped later than anything set before.
struct Fade : TintSource {
    // Tests change this between paints without telling the sprite or its flock; tintOf reads it
    // afresh on each call.
    Color now;
    uint64_t stamp = 0;
    bool tintOf(uint32_t, Color& out, uint64_t& when) const override {
        out = now;
        when = stamp;
        return true;
    }
};

struct World : test_support::PaintedWorld<Source> {
    // Every vertex painted, batch by batch, as plain numbers.
    std::vector<DrawVertex> paint() {
        paintInto();
        std::vector<DrawVertex> v;
        for (const DrawBatch& b : out.batches()) {
            // Indices count from the batch's firstVertex. Following them turns a quad's 4 stored
            // vertices into 6, which is why the tests count 6 a sprite.
            const int* idx = out.indicesOf(b);
            for (int i = 0; i < b.indexCount; ++i)
                v.push_back(out.vertices()[static_cast<size_t>(b.firstVertex + idx[i])]);
        }
        return v;
    }
};

// Positions may differ by a thousandth of a pixel, as the two ways of painting can round
// differently; colours and texture coordinates must be equal. The size check comes first because
// the loop indexes both lists. A failed ASSERT leaves this helper but not the test that called it.
void expectSame(const std::vector<DrawVertex>& a, const std::vector<DrawVertex>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3f) << "vertex " << i;
        EXPECT_EQ((std::vector<int>{a[i].r, a[i].g, a[i].b, a[i].a}),
                  (std::vector<int>{b[i].r, b[i].g, b[i].b, b[i].a}))
            << "vertex " << i;
        EXPECT_EQ(a[i].u, b[i].u) << "vertex " << i;
        EXPECT_EQ(a[i].v, b[i].v) << "vertex " << i;
    }
}

// The place its transform gives, as an owner that keeps it would hand it over.
void placeAsTransform(SpriteFlock& flock, const SpriteRenderer& sr) {
    const Transform& t = sr.transform();
    const Vector3 o = t.TransformPoint({0, 0, 0});
    // Subtracting the mapped origin leaves the two axes with turn and scale but without position.
    // For a sprite at (3, 1), turned 90 degrees and scaled by 2, they are (0, 2) and (-2, 0).
    flock.Place(sr, o.xy(), (t.TransformPoint({1, 0, 0}) - o).xy(), (t.TransformPoint({0, 1, 0}) - o).xy());
}

}  // namespace

// Sprites under a turned, scaled parent, flipped, tinted, among others of lower and higher
// order: painted from a flock's records they come out as painted from their transforms.
TEST(SpriteFlock, PaintsWhatTheTransformsWouldInTheSameOrder) {
    World w;
    // Made first: a flock paints after the renderers of its order.
    for (int order : {4, 5, 6}) {
        // One order below the flock's, one equal and one above, so a flock painted too early or
        // too late changes the vertex sequence.
        auto* sr = GameObject::Create("other")->AddComponent<SpriteRenderer>();
        sr->sprite = picture(20, 20);
        sr->sortingOrder = order;
    }
    GameObject* parent = GameObject::Create("parent");
    parent->transform().setPosition({0.5f, -1, 0});
    parent->transform().setEulerAngles({0, 0, 30});
    // The uneven scale over children with turns of their own shears them, so a position, an angle
    // and a scale would not be enough: both axes must be right.
    parent->transform().setLocalScale({1.5f, 0.75f, 1});
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 4; ++i) {
        GameObject* go = GameObject::Create("s" + std::to_string(i));
        go->transform().SetParent(&parent->transform());
        go->transform().setLocalPosition({0.3f * static_cast<float>(i), 0.2f, 0});
        go->transform().setLocalEulerAngles({0, 0, 10.0f * static_cast<float>(i)});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = picture(40 + 10 * i, 30);
        sr->sortingOrder = 5;
        sr->flipX = i % 2 == 1;
        // Alpha runs from 0.2 to 0.8 and never reaches 0, since a clear sprite paints nothing and
        // would upset the counts.
        sr->setColor({1, 0.5f, 0.25f, 0.2f * static_cast<float>(i + 1)});
        sprites.push_back(sr);
    }
    const std::vector<DrawVertex> byTransforms = w.paint();

    SpriteFlock flock(5);
    for (SpriteRenderer* sr : sprites) sr->setFlock(&flock);
    EXPECT_EQ(flock.size(), 4u);
    // Seven sprites give 42 vertices; without the flock's four, the 18 of the other three remain.
    EXPECT_EQ(w.paint().size(), byTransforms.size() - 4 * 6) << "not painted before its owner places it";
    for (SpriteRenderer* sr : sprites) placeAsTransform(flock, *sr);
    expectSame(w.paint(), byTransforms);
}

// The records follow the sprites: a colour set or a fade's answer, a sprite switched off
// or leaving, the flock gone.
TEST(SpriteFlock, FollowsItsSpritesColourAndMembership) {
    World w;
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("s");
        go->transform().setPosition({static_cast<float>(i) - 1, 0, 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = picture(50, 50);
        sprites.push_back(sr);
    }
    auto flock = std::make_unique<SpriteFlock>(0);
    for (SpriteRenderer* sr : sprites) sr->setFlock(flock.get());
    auto placeAll = [&] {
        for (SpriteRenderer* sr : sprites) placeAsTransform(*flock, *sr);
    };
    // Rejoining drops the old places, so the sprites are placed again before returning. That also
    // renews the records, so the flocked picture must be painted into a variable before this is
    // called. Written as two arguments of one call, the paints could run in either order.
    auto unflocked = [&] {
        // What the same sprites paint by their transforms.
        for (SpriteRenderer* sr : sprites) sr->setFlock(nullptr);
        std::vector<DrawVertex> v = w.paint();
        for (SpriteRenderer* sr : sprites) sr->setFlock(flock.get());
        placeAll();
        return v;
    };
    placeAll();

    // No Place follows the change: the record has to take up the new colour where it is.
    sprites[0]->setColor({0.2f, 0.4f, 0.6f, 0.8f});
    Fade fade;
    fade.now = {1, 1, 1, 0.3f};
    fade.stamp = SpriteRenderer::NextStamp();
    sprites[1]->setTintSource(&fade, 7);
    {
        const std::vector<DrawVertex> flocked = w.paint();
        expectSame(flocked, unflocked());
        // 0.6 * 255 = 153, and 0.3 * 255 = 76.5 rounds to 77. With 6 vertices a sprite, index 0
        // belongs to the first sprite and index 6 to the second.
        EXPECT_EQ(flocked[0].b, 153) << "the colour set";
        EXPECT_EQ(flocked[6].a, 77) << "the fade's answer";
    }
    fade.now.a = 0.1f;  // the next answer, asked when painted
    const std::vector<DrawVertex> faded = w.paint();
    expectSame(faded, unflocked());
    sprites[1]->releaseTintSource(&fade);
    // Changed after the release, so a record that went on asking the fade would no longer match
    // the sprite painted by its transform.
    fade.now.a = 0.9f;
    const std::vector<DrawVertex> released = w.paint();
    expectSame(released, unflocked());

    sprites[2]->setEnabled(false);
    EXPECT_EQ(flock->size(), 2u);
    EXPECT_EQ(w.paint().size(), 2u * 6);
    sprites[2]->setEnabled(true);
    EXPECT_EQ(w.paint().size(), 2u * 6) << "back, but not placed again yet";
    placeAsTransform(*flock, *sprites[2]);
    EXPECT_EQ(w.paint().size(), 3u * 6);

    sprites[0]->setFlock(nullptr);
    EXPECT_EQ(flock->size(), 2u);
    // This sprite has left the flock, so it needs no Place: its own transform puts it in the
    // picture beside the two still painted from records.
    sprites[0]->transform().setPosition({0, 3, 0});
    const std::vector<DrawVertex> moved = w.paint();
    ASSERT_EQ(moved.size(), 3u * 6);
    // The sprites still in the flock hold a pointer to it, which its end must clear.
    flock.reset();
    EXPECT_EQ(sprites[1]->flock(), nullptr);
    EXPECT_EQ(w.paint().size(), 3u * 6) << "painted by their transforms again";
}

// Still sprites are placed by the flock itself: where their transforms put them when they
// join, and again in the frame after one of them, or a parent, moved.
TEST(SpriteFlock, StillSpritesFollowTheirTransforms) {
    World w;
    GameObject* parent = GameObject::Create("parent");
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("s");
        go->transform().SetParent(&parent->transform());
        go->transform().setLocalPosition({static_cast<float>(i) - 1, 0.5f, 0});
        go->transform().setLocalEulerAngles({0, 0, 20});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = picture(50, 40);
        sr->sortingOrder = 3;
        sprites.push_back(sr);
    }
    auto& renderers = w.engine.module<RendererModule>();
    SpriteFlock& still = renderers.StillFlock(3);
    EXPECT_EQ(&renderers.StillFlock(3), &still) << "one a sorting order";
    EXPECT_EQ(still.placing(), SpriteFlock::Placing::ByTransforms);
    const std::vector<DrawVertex> byTransforms = w.paint();
    // Joining is enough here, with no call to Place, unlike a flock placed by its owner.
    for (SpriteRenderer* sr : sprites) sr->setFlock(&still);
    expectSame(w.paint(), byTransforms);

    auto unflocked = [&] {
        for (SpriteRenderer* sr : sprites) sr->setFlock(nullptr);
        std::vector<DrawVertex> v = w.paint();
        for (SpriteRenderer* sr : sprites) sr->setFlock(&still);
        return v;
    };
    // Painted from the records first: joining again would place them anew.
    sprites[1]->transform().setLocalPosition({0, -2, 0});
    w.engine.Step(1.0f / 60);
    const std::vector<DrawVertex> moved = w.paint();
    expectSame(moved, unflocked());
    // The sprites' local values stay as they are; the flock has to notice a change that reaches
    // them through the parent.
    parent->transform().setEulerAngles({0, 0, -35});
    parent->transform().setLocalScale({1.25f, 1.25f, 1});
    w.engine.Step(1.0f / 60);
    const std::vector<DrawVertex> turned = w.paint();
    expectSame(turned, unflocked());
    // Both ways of painting would also agree if neither had followed the parent, so the result is
    // held against the first picture too.
    EXPECT_NE(turned[0].x, byTransforms[0].x) << "it did move";
}
