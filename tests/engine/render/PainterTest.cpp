#include "engine/render/Painter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/PaintedWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderers.h"
#include "engine/render/UiPainter.h"

using namespace engine;

namespace {

// Pictures are texture 1 (whole texture), the disc texture 2, text texture 3 (10 px a character).
class FakeSource : public TextureSource {
public:
    TexRegion Picture(const Texture& t) override { return {1, 0, 0, 1, 1, t.width, t.height}; }
    TexRegion Disc() override { return {2, 0, 0, 1, 1, 64, 64}; }
    TexRegion Text(const std::string& s, int px, bool) override {
        return {3, 0, 0, 1, 1, static_cast<int>(s.size()) * 10, px};
    }
    SpriteRef FindSprite(const std::string& key) override { return key == "panel" ? panel : nullptr; }
    SpriteRef panel;
};

SpriteRef picture(int w, int h, float ppu = 100) { return test_support::PictureOfSize(w, h, ppu); }

struct World : test_support::PaintedWorld<FakeSource> {
    void paint() { paintInto(); }
};

// Sum of the triangles' areas in pixels.
float area(const Painter& p) {
    float sum = 0;
    for (const DrawBatch& b : p.batches())
        for (int i = 0; i < b.indexCount; i += 3) {
            const DrawVertex* v = p.vertices().data() + b.firstVertex;
            const int* idx = p.indicesOf(b);
            const auto& a = v[idx[i]];
            const auto& c = v[idx[i + 1]];
            const auto& d = v[idx[i + 2]];
            sum += std::abs((c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y)) / 2;
        }
    return sum;
}

}  // namespace

TEST(Painter, DrawsBackToFrontBySortingOrderAndBatchesSharedTextures) {
    World w;
    const uint8_t reds[] = {10, 20, 30};
    const int orders[] = {5, -3, 5};
    for (int i = 0; i < 3; ++i) {
        auto* sr = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        sr->sprite = picture(50, 50);
        sr->sortingOrder = orders[i];
        sr->setColor(Color(static_cast<float>(reds[i]) / 255, 0, 0, 1));
    }
    auto* text = GameObject::Create("t")->AddComponent<WorldText>();
    text->text = "hi";
    text->sortingOrder = 0;
    text->characterSize = 0.5f;
    w.paint();
    // Order -3, then the text at 0, then the two at 5 as they were made.
    ASSERT_EQ(w.out.batches().size(), 3u);
    EXPECT_EQ(w.out.batches()[0].texture, 1);
    EXPECT_EQ(w.out.batches()[1].texture, 3);
    EXPECT_EQ(w.out.batches()[2].texture, 1);
    EXPECT_EQ(w.out.batches()[2].indexCount, 12) << "two sprites after the text share one batch";
    const auto& v = w.out.vertices();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0].r, 20);
    EXPECT_EQ(v[8].r, 10);
    EXPECT_EQ(v[12].r, 30);
    // Text: 0.5 world units high is 48 px at 96 px a unit.
    EXPECT_NEAR(v[7].y - v[4].y, 48, 0.01);
}

TEST(Painter, PlacesSpritesByPivotScaleAndFlip) {
    World w;
    GameObject* go = GameObject::Create("s");
    go->transform().setLocalPosition({1, 0, 0});
    go->transform().setLocalScale({2, 1, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = picture(100, 50);  // 1 x 0.5 units
    sr->sprite->pivot = {0, 0};
    sr->flipX = true;
    w.paint();
    const auto& v = w.out.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Top-left corner: the pivot's x (1 unit right of centre), half a unit up; two units wide.
    EXPECT_NEAR(v[0].x, 270 + 96, 0.01);
    EXPECT_NEAR(v[0].y, 480 - 48, 0.01);
    EXPECT_NEAR(v[1].x, 270 + 96 * 3, 0.01);
    EXPECT_NEAR(v[2].y, 480, 0.01);
    EXPECT_EQ(v[0].u, 1) << "flipped: the left corner shows the picture's right edge";
    EXPECT_EQ(v[1].u, 0);
    sr->setAlpha(0);
    w.paint();
    EXPECT_TRUE(w.out.vertices().empty()) << "an invisible sprite costs nothing";
}

TEST(Painter, TrailIsAStripNarrowingAndFadingToItsTail) {
    World w;
    GameObject* go = GameObject::Create("blade");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->startWidth = 0.5f;
    trail->endWidth = 0;
    trail->minVertexDistance = 0.01f;
    trail->time = 10;
    for (int i = 0; i < 4; ++i) {
        go->transform().setLocalPosition({static_cast<float>(i) * 0.5f, 0, 0});
        w.engine.Step(0.02f);
    }
    ASSERT_EQ(trail->positionCount(), 4);
    w.paint();
    const auto& v = w.out.vertices();
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(w.out.batches().size(), 1u);
    EXPECT_EQ(w.out.batches()[0].indexCount, 3 * 6);
    // Tail (oldest point) has no width and is clear; the head is 0.5 units wide and opaque.
    EXPECT_NEAR(std::abs(v[0].y - v[1].y), 0, 0.01);
    EXPECT_EQ(v[0].a, 0);
    EXPECT_NEAR(std::abs(v[6].y - v[7].y), 48, 0.01);
    EXPECT_EQ(v[6].a, 255);
}

// What has faded below one step of alpha is not filled: a fading sprite, part or trail
// costs nothing once it can no longer be seen, and is drawn while it still can.
TEST(Painter, FadedOutItemsFillNothing) {
    World w;
    auto* sprite = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    sprite->sprite = picture(50, 50);
    GameObject* blade = GameObject::Create("blade");
    auto* trail = blade->AddComponent<TrailRenderer>();
    trail->startWidth = 0.5f;
    trail->minVertexDistance = 0.01f;
    trail->time = 10;
    for (int i = 0; i < 3; ++i) {
        blade->transform().setLocalPosition({static_cast<float>(i) * 0.5f, 1, 0});
        w.engine.Step(0.02f);
    }
    struct Case {
        float spriteAlpha, trailAlpha;
        size_t vertices;
    };
    for (const Case& c : {Case{0.001f, 0.0015f, 0}, Case{0.003f, 0, 4}, Case{0, 0.003f, 6}, Case{1, 1, 10}}) {
        SCOPED_TRACE(std::to_string(c.spriteAlpha) + " / " + std::to_string(c.trailAlpha));
        sprite->setColor(Color(1, 1, 1, c.spriteAlpha));
        trail->startColor = trail->endColor = Color(1, 1, 1, c.trailAlpha);
        w.paint();
        EXPECT_EQ(w.out.vertices().size(), c.vertices);
    }
}

TEST(UiPainter, FillsAndSlicesOnTheScaledCanvas) {
    const Letterbox box = Letterbox::Fit(540, 960, 540, 960);  // half the canvas
    FakeSource source;
    source.panel = picture(200, 200, 192);  // one texel a canvas pixel
    Painter out;
    ui::UiDrawItem bar;
    bar.x = 100;
    bar.y = 200;
    bar.width = 400;
    bar.height = 40;
    bar.fill = ui::FillMethod::Horizontal;
    bar.fillAmount = 0.25f;
    PaintUi({bar}, box, source, out);
    ASSERT_EQ(out.vertices().size(), 4u);
    EXPECT_NEAR(out.vertices()[0].x, 50, 0.01);
    EXPECT_NEAR(out.vertices()[1].x, 100, 0.01) << "a quarter of 400 canvas px is 50 drawable px";
    bar.fillFromEnd = true;
    out.Clear();
    PaintUi({bar}, box, source, out);
    EXPECT_NEAR(out.vertices()[0].x, 200, 0.01);
    EXPECT_NEAR(out.vertices()[1].x, 250, 0.01);

    // Radial fills cover their share of the rectangle, corners included.
    for (float f : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        ui::UiDrawItem dial;
        dial.width = dial.height = 200;
        dial.fill = ui::FillMethod::Radial360;
        dial.fillAmount = f;
        out.Clear();
        PaintUi({dial}, box, source, out);
        // Against a count of the square's points within the sweep (counter-clockwise from the top).
        const float sweep = f * 2 * math::PI;
        int inside = 0;
        constexpr int kGrid = 200;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const float dx = static_cast<float>(i) + 0.5f - kGrid / 2,
                            dy = static_cast<float>(j) + 0.5f - kGrid / 2;
                float angle = std::atan2(-dx, -dy);
                if (angle < 0) angle += 2 * math::PI;
                if (angle <= sweep) ++inside;
            }
        EXPECT_NEAR(area(out), static_cast<float>(inside) * 0.25f, 100 * 100 * 0.01f) << "fill " << f;
        if (f <= 0.25f) {
            for (const auto& v : out.vertices()) EXPECT_LE(v.x, 50.01f) << "a quarter turn the other way stays left";
        }
    }

    // Nine-slice: corners keep their size when the panel stretches.
    ui::UiDrawItem panel;
    panel.sprite = "panel";
    panel.width = 800;
    panel.height = 300;
    panel.sliceLeft = panel.sliceRight = panel.sliceTop = panel.sliceBottom = 40;
    out.Clear();
    PaintUi({panel}, box, source, out);
    ASSERT_EQ(out.vertices().size(), 36u);
    EXPECT_NEAR(out.vertices()[1].x - out.vertices()[0].x, 20, 0.01) << "40 canvas px corner, half scale";
    EXPECT_NEAR(out.vertices()[1].u, 40.0f / 200, 1e-4) << "40 texels of the 200 px picture";
}

// A picture's clear border is not filled: the quad and its texture place shrink to the drawn part.
TEST(Painter, QuadLeavesOutThePicturesClearBorder) {
    Texture t;
    t.width = 10;
    t.height = 4;
    t.rgba.assign(10 * 4 * 4, 0);
    // Opaque pixels only in columns 4..5 and row 2.
    for (int x = 4; x <= 5; ++x) t.rgba[static_cast<size_t>((2 * 10 + x) * 4 + 3)] = 255;
    TexRegion r{0, 0.5f, 0.0f, 1.0f, 0.4f, 10, 4};
    MarkClearBorder(t, r);
    // One clear pixel kept round the drawn part: columns 3..6, rows 1..3.
    EXPECT_FLOAT_EQ(r.clearLeft, 0.3f);
    EXPECT_FLOAT_EQ(r.clearRight, 0.3f);
    EXPECT_FLOAT_EQ(r.clearTop, 0.25f);
    EXPECT_FLOAT_EQ(r.clearBottom, 0);

    const Vector2 quad[4] = {{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    for (bool flipX : {false, true}) {
        SCOPED_TRACE(flipX ? "flipped" : "plain");
        Painter p;
        p.Quad(quad, r, Color::White(), flipX, false);
        ASSERT_EQ(p.vertices().size(), 4u);
        const DrawVertex& tl = p.vertices()[0];
        const DrawVertex& br = p.vertices()[2];
        EXPECT_FLOAT_EQ(tl.x, 30);
        EXPECT_FLOAT_EQ(br.x, 70);
        EXPECT_FLOAT_EQ(tl.y, 10);
        EXPECT_FLOAT_EQ(br.y, 40);
        // The same texels land where they did on the whole quad.
        EXPECT_FLOAT_EQ(tl.u, flipX ? 0.85f : 0.65f);
        EXPECT_FLOAT_EQ(br.u, flipX ? 0.65f : 0.85f);
        EXPECT_FLOAT_EQ(tl.v, 0.1f);
        EXPECT_FLOAT_EQ(br.v, 0.4f);
    }
    // A wholly clear picture draws nothing.
    std::fill(t.rgba.begin(), t.rgba.end(), 0);
    TexRegion empty{0, 0, 0, 1, 1, 10, 4};
    MarkClearBorder(t, empty);
    Painter p;
    p.Quad(quad, empty, Color::White());
    EXPECT_TRUE(p.vertices().empty());
}

// A run of quads written straight in joins the batch before it on the same texture, stops
// where a batch is full, and leaves no batch when nothing was written.
TEST(Painter, QuadRunsShareBatchesUpToTheirLimit) {
    Painter p;
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.Quad(corners, 7, 0, 0, 1, 1, Color::White());
    size_t room = 0;
    DrawVertex* v = p.OpenQuads(7, 3, room);
    ASSERT_EQ(room, 3u);
    for (int i = 0; i < 8; ++i) v[i] = Painter::Vertex({static_cast<float>(i), 0}, Color::White(), 0, 0);
    p.CloseQuads(2);
    ASSERT_EQ(p.batches().size(), 1u) << "the same texture goes on in one batch";
    EXPECT_EQ(p.batches()[0].vertexCount, 12);
    EXPECT_EQ(p.triangleCount(), 6u);
    EXPECT_EQ(p.vertices()[4].x, 0);
    EXPECT_EQ(p.vertices()[11].x, 7);

    p.OpenQuads(8, 5, room);
    p.CloseQuads(0);
    EXPECT_EQ(p.batches().size(), 1u) << "an empty run leaves no batch";

    p.OpenQuads(9, Painter::kMaxBatchQuads, room);
    p.CloseQuads(room);
    p.OpenQuads(9, 10, room);
    EXPECT_EQ(room, 10u);
    p.CloseQuads(1);
    ASSERT_EQ(p.batches().size(), 3u) << "a full batch is followed by a new one";
    EXPECT_EQ(p.batches()[1].vertexCount, Painter::kMaxBatchQuads * 4);
    EXPECT_EQ(p.batches()[2].vertexCount, 4);
    const int* idx = p.indicesOf(p.batches()[2]);
    EXPECT_EQ((std::vector<int>(idx, idx + 6)), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}
