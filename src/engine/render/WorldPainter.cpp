// The world's renderers as triangles: sprites, meshes, trails, text, particles.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteFlock.h"
#include "engine/render/WorldAffine.h"

namespace engine {

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color lerp(Color a, Color b, float t) {
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
}

// The object's local plane in drawable pixels: p = origin + ax * x + ay * y.
struct Frame2D {
    // ax and ay are the pixel steps for one local unit along x and y.
    Vector2 origin, ax, ay;
    Vector2 operator()(float x, float y) const { return origin + ax * x + ay * y; }
};

// A sprite's picture as a quad in its object's local plane: the drawn part of the picture
// (its clear border left out) and the texture's corners over that part, flips applied.
struct SpriteShape {
    const Sprite* sprite = nullptr;
    bool flipX = false, flipY = false;
    bool empty = true;  // no picture, or nothing of it drawn
    int texture = -1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // top-left and bottom-right corners, local units
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // at those corners
};

SpriteShape ShapeOf(const Sprite& sprite, Vector2 size, const TexRegion& r, bool flipX, bool flipY) {
    SpriteShape s;
    s.sprite = &sprite;
    s.flipX = flipX;
    s.flipY = flipY;
    s.texture = r.texture;
    if (r.clearLeft + r.clearRight >= 1 || r.clearTop + r.clearBottom >= 1) return s;  // nothing to see
    s.empty = false;
    const float l = -sprite.pivot.x * size.x, rt = (1 - sprite.pivot.x) * size.x;
    const float b = -sprite.pivot.y * size.y, t = (1 - sprite.pivot.y) * size.y;
    // The drawn part in the picture's fractions and in the quad's (a flip mirrors them).
    const float px0 = r.clearLeft, px1 = 1 - r.clearRight, py0 = r.clearTop, py1 = 1 - r.clearBottom;
    const float qx0 = flipX ? 1 - px1 : px0, qx1 = flipX ? 1 - px0 : px1;
    const float qy0 = flipY ? 1 - py1 : py0, qy1 = flipY ? 1 - py0 : py1;
    // Exactly the ends where nothing is left out.
    const auto along = [](float from, float to, float q) {
        return q <= 0 ? from : q >= 1 ? to : from + (to - from) * q;
    };
    s.x0 = along(l, rt, qx0), s.x1 = along(l, rt, qx1);
    s.y0 = along(t, b, qy0), s.y1 = along(t, b, qy1);
    const float u0 = along(r.u0, r.u1, px0), u1 = along(r.u0, r.u1, px1);
    const float v0 = along(r.v0, r.v1, py0), v1 = along(r.v0, r.v1, py1);
    s.u0 = flipX ? u1 : u0, s.u1 = flipX ? u0 : u1;
    s.v0 = flipY ? v1 : v0, s.v1 = flipY ? v0 : v1;
    return s;
}

// A colour as the vertices carry it.
struct ColorBytes {
    uint8_t r, g, b, a;
    explicit ColorBytes(Color c) : r(ColorByte(c.r)), g(ColorByte(c.g)), b(ColorByte(c.b)), a(ColorByte(c.a)) {}
};

// The shape at `f` in one colour into `v` (four vertices), unless it would show nothing.
// Inlined into the loops that paint sprites by the thousand, its bounds worked out in
// registers.
[[gnu::always_inline]] inline bool fill(const SpriteShape& s, const Frame2D& f, ColorBytes color, const Painter& out,
                                        DrawVertex* v) {
    const uint8_t a = color.a;
    if (a == 0) return false;  // faded out to less than one step of alpha
    const Vector2 left = f.origin + f.ax * s.x0, right = f.origin + f.ax * s.x1;
    const Vector2 top = f.ay * s.y0, bottom = f.ay * s.y1;
    const Vector2 c0 = left + top, c1 = right + top, c2 = right + bottom, c3 = left + bottom;
    const auto lo = [](float p, float q) { return p < q ? p : q; };
    const auto hi = [](float p, float q) { return p < q ? q : p; };
    if (out.Outside(lo(lo(c0.x, c1.x), lo(c2.x, c3.x)), lo(lo(c0.y, c1.y), lo(c2.y, c3.y)),
                    hi(hi(c0.x, c1.x), hi(c2.x, c3.x)), hi(hi(c0.y, c1.y), hi(c2.y, c3.y))))
        return false;
    const uint8_t r = color.r, g = color.g, b = color.b;
    v[0] = {c0.x, c0.y, r, g, b, a, s.u0, s.v0};
    v[1] = {c1.x, c1.y, r, g, b, a, s.u1, s.v0};
    v[2] = {c2.x, c2.y, r, g, b, a, s.u1, s.v1};
    v[3] = {c3.x, c3.y, r, g, b, a, s.u0, s.v1};
    return true;
}

#if defined(__SSE2__)
// The same, four corners at a time, lane for lane the same operations (so the same values);
// `colorU` holds the colour's bytes with the shape's left u, then again with its right u;
// `xs` and `ys` are the shape's corners (ShapeCorners).
[[gnu::always_inline]] inline bool fill4(const SpriteShape& s, __m128 xs, __m128 ys, const Frame2D& f, __m128 colorU,
                                         const Painter& out, DrawVertex* v) {
    static_assert(sizeof(DrawVertex) == 20 && offsetof(DrawVertex, u) == 12 && offsetof(DrawVertex, v) == 16);
    const __m128 x = _mm_add_ps(_mm_add_ps(_mm_set1_ps(f.origin.x), _mm_mul_ps(_mm_set1_ps(f.ax.x), xs)),
                                _mm_mul_ps(_mm_set1_ps(f.ay.x), ys));
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_set1_ps(f.origin.y), _mm_mul_ps(_mm_set1_ps(f.ax.y), xs)),
                                _mm_mul_ps(_mm_set1_ps(f.ay.y), ys));
    // Bounds: the least and the most of the four, in every lane.
    const auto spread = [](__m128 a, auto pick) {
        a = pick(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm_cvtss_f32(pick(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1))));
    };
    const auto lo = [](__m128 a, __m128 b) { return _mm_min_ps(a, b); };
    const auto hi = [](__m128 a, __m128 b) { return _mm_max_ps(a, b); };
    if (out.Outside(spread(x, lo), spread(y, lo), spread(x, hi), spread(y, hi))) return false;
    const __m128 xy01 = _mm_unpacklo_ps(x, y), xy23 = _mm_unpackhi_ps(x, y);
    float* w = &v[0].x;
    _mm_storeu_ps(w, _mm_shuffle_ps(xy01, colorU, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm_storeu_ps(w + 5, _mm_shuffle_ps(xy01, colorU, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm_storeu_ps(w + 10, _mm_shuffle_ps(xy23, colorU, _MM_SHUFFLE(3, 2, 1, 0)));
    _mm_storeu_ps(w + 15, _mm_shuffle_ps(xy23, colorU, _MM_SHUFFLE(1, 0, 3, 2)));
    v[0].v = v[1].v = s.v0;
    v[2].v = v[3].v = s.v1;
    return true;
}

void ShapeCorners(const SpriteShape& s, __m128& xs, __m128& ys) {
    xs = _mm_setr_ps(s.x0, s.x1, s.x1, s.x0);
    ys = _mm_setr_ps(s.y0, s.y0, s.y1, s.y1);
}

__m128 ColorWithU(ColorBytes c, const SpriteShape& s) {
    float bits;
    std::memcpy(&bits, &c, sizeof bits);
    return _mm_setr_ps(bits, s.u0, bits, s.u1);
}
#endif

inline void emit(const SpriteShape& s, const Frame2D& f, ColorBytes color, Painter& out) {
    DrawVertex v[4];
    if (fill(s, f, color, out, v)) std::copy(v, v + 4, out.AppendQuad(s.texture));
}

struct View {
    const Letterbox& box;
    Vector2 center;
    float halfHeight;
    float ppu;
    View(const Letterbox& b, Vector2 c, float h) : box(b), center(c), halfHeight(h), ppu(b.PixelsPerUnit(h)) {}

    // Nothing moves while a frame is drawn: the worlds of the transforms met last (the
    // parent effects by the thousand share, an effect's root before its parts), and the
    // pictures and sprite shapes met last, are kept for the renderers after them.
    static constexpr int kKept = 4;
    mutable const Transform* worldKey[kKept] = {};
    mutable Affine worldOfKey[kKept]{};
    mutable int nextWorld = 0;
    mutable const Texture* pictureKey[kKept] = {};
    mutable TexRegion pictureOfKey[kKept]{};
    mutable int nextPicture = 0;
    mutable SpriteShape shapes[kKept]{};
    mutable int nextShape = 0;

    // Letterbox::WorldToDrawable, operation for operation, without a call per corner.
    const float midX = static_cast<float>(box.viewX) + static_cast<float>(box.viewWidth) * 0.5f;
    const float midY = static_cast<float>(box.viewY) + static_cast<float>(box.viewHeight) * 0.5f;
    Vector2 toPixels(Vector2 world) const {
        return {midX + (world.x - center.x) * ppu, midY - (world.y - center.y) * ppu};
    }
    const Affine& keep(const Transform& t, const Affine& world) const {
        const int k = nextWorld;
        nextWorld = (k + 1) % kKept;
        worldKey[k] = &t;
        worldOfKey[k] = world;
        return worldOfKey[k];
    }
    const Affine* kept(const Transform* t) const {
        for (int k = 0; k < kKept; ++k)
            if (worldKey[k] == t) return &worldOfKey[k];
        return nullptr;
    }
    // The parent's world from what is kept or worked out now; the transform's own is
    // kept in turn (the next renderers may be its children).
    Affine worldOf(const Transform& t) const {
        const Transform* p = t.parent();
        if (!p) return LocalOf(t);
        const Affine* pw = kept(p);
        if (!pw) pw = &keep(*p, worldOf(*p));
        return keep(t, Then(*pw, LocalOf(t)));
    }
    TexRegion picture(const Texture& texture, TextureSource& src) const {
        for (int k = 0; k < kKept; ++k)
            if (pictureKey[k] == &texture) return pictureOfKey[k];
        const int k = nextPicture;
        nextPicture = (k + 1) % kKept;
        pictureKey[k] = &texture;
        pictureOfKey[k] = src.Picture(texture);
        return pictureOfKey[k];
    }
    const SpriteShape& shape(const Sprite& sprite, Vector2 size, bool flipX, bool flipY, TextureSource& src) const {
        for (const SpriteShape& s : shapes)
            if (s.sprite == &sprite && s.flipX == flipX && s.flipY == flipY) return s;
        const int k = nextShape;
        nextShape = (k + 1) % kKept;
        shapes[k] = ShapeOf(sprite, size, picture(*sprite.texture, src), flipX, flipY);
        return shapes[k];
    }
    // World x, y to drawable pixels is a scale about the view's centre, with y turned downwards.
    Frame2D frameOf(Vector2 origin, Vector2 axisX, Vector2 axisY) const {
        return {toPixels(origin), {axisX.x * ppu, -axisX.y * ppu}, {axisY.x * ppu, -axisY.y * ppu}};
    }
    Frame2D frameOf(const Transform& t) const {
        const Affine a = worldOf(t);
        return frameOf({a.m[0][3], a.m[1][3]}, {a.m[0][0], a.m[1][0]}, {a.m[0][1], a.m[1][1]});
    }
};

void paintSprite(const SpriteRenderer& sr, const View& view, TextureSource& src, Painter& out) {
    const Sprite* sprite = sr.sprite.get();
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return;
    const SpriteShape& shape = view.shape(*sprite, sr.size(), sr.flipX, sr.flipY, src);
    if (shape.empty) return;
    emit(shape, view.frameOf(sr.transform()), ColorBytes(sr.color()), out);
}

// A flock's sprites at the places its owner gave, in one pass over its packed records, each
// run on one texture written straight into the painter.
void paintFlock(const SpriteFlock& flock, const View& view, TextureSource& src, Painter& out) {
    const std::vector<SpriteFlock::Placement>& places = flock.places();
    const std::vector<SpriteFlock::Look>& looks = flock.looks();
    const std::vector<SpriteColor>& colors = flock.colors();
    const size_t n = places.size();
    const SpriteShape* shape = nullptr;
    // A cut's sprites fade as one: the colour met last is turned into bytes once.
    Color last{-1, -1, -1, -1};
    ColorBytes bytes(last);
    DrawVertex* run = nullptr;
    size_t room = 0, written = 0;
#if defined(__SSE2__)
    const SpriteShape* lastShape = nullptr;
    __m128 colorU = _mm_setzero_ps(), xs = colorU, ys = colorU;
#endif
    // The colours' sources are asked a run at a time.
    constexpr size_t kChunk = 256;
    uint32_t keys[kChunk];
    Color answers[kChunk];
    uint64_t stamps[kChunk];
    for (size_t i = 0; i < n; ++i) {
        const size_t at = i % kChunk;
        if (at == 0) {
            const size_t to = std::min(n, i + kChunk);
            for (size_t k = i; k < to;) {
                const TintSource* tint = colors[k].tint;
                size_t end = k + 1;
                while (end < to && colors[end].tint == tint) ++end;
                if (tint) {
                    for (size_t j = k; j < end; ++j) keys[j - i] = colors[j].tintKey;
                    tint->tintsOf(keys + (k - i), end - k, answers + (k - i), stamps + (k - i));
                }
                k = end;
            }
        }
        const SpriteFlock::Placement& p = places[i];
        const SpriteFlock::Look& m = looks[i];
        const Sprite* sprite = m.picture;
        if (!p.given || !sprite) continue;
        if (!shape || shape->sprite != sprite || shape->flipX != m.flipX || shape->flipY != m.flipY) {
            if (!sprite->texture || sprite->pixelsPerUnit <= 0) continue;
            const Vector2 size{static_cast<float>(sprite->texture->width) / sprite->pixelsPerUnit,
                               static_cast<float>(sprite->texture->height) / sprite->pixelsPerUnit};
            const int was = shape ? shape->texture : 0;
            shape = &view.shape(*sprite, size, m.flipX, m.flipY, src);
            if (run && shape->texture != was) {
                out.CloseQuads(written);
                run = nullptr;
            }
        }
        if (shape->empty) continue;
        const Color c = colors[i].resolve(answers[at], stamps[at]);
        const bool fresh = !(c == last);
        if (fresh) {
            last = c;
            bytes = ColorBytes(c);
        }
        if (run && written == room) {
            out.CloseQuads(written);
            run = nullptr;
        }
        if (!run) {
            run = out.OpenQuads(shape->texture, n - i, room);
            written = 0;
        }
#if defined(__SSE2__)
        if (bytes.a == 0) continue;  // faded out to less than one step of alpha
        if (shape != lastShape || fresh) {
            if (shape != lastShape) ShapeCorners(*shape, xs, ys);
            lastShape = shape;
            colorU = ColorWithU(bytes, *shape);
        }
        if (fill4(*shape, xs, ys, view.frameOf(p.center, p.axisX, p.axisY), colorU, out, run + written * 4)) ++written;
#else
        if (fill(*shape, view.frameOf(p.center, p.axisX, p.axisY), bytes, out, run + written * 4)) ++written;
#endif
    }
    if (run) out.CloseQuads(written);
}

void paintMesh(const MeshRenderer& mr, const View& view, TextureSource& src, Painter& out) {
    auto* mesh = mr.gameObject().GetComponent<MeshSource>();
    if (!mesh) return;
    thread_local std::vector<MeshQuad> quads;
    quads.clear();
    mesh->AppendMesh(mr.material ? mr.material->color : Color::White(), quads);
    if (quads.empty()) return;
    const Frame2D f = view.frameOf(mr.transform());
    for (const MeshQuad& q : quads) {
        const Vector2 corners[4] = {f(q.corners[0].x, q.corners[0].y), f(q.corners[1].x, q.corners[1].y),
                                    f(q.corners[2].x, q.corners[2].y), f(q.corners[3].x, q.corners[3].y)};
        out.Quad(corners, q.sprite ? view.picture(*q.sprite->texture, src) : src.Disc(), q.color);
    }
}

void paintTrail(const TrailRenderer& tr, const View& view, TextureSource& src, Painter& out) {
    // Kept between calls to reuse their memory, so they must be cleared before each trail.
    thread_local std::vector<Vector2> pts;
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    pts.clear();
    verts.clear();
    idx.clear();
    for (int i = 0; i < tr.positionCount(); ++i) pts.push_back(tr.GetPosition(i).xy());
    // The head follows the object between recorded points.
    const Vector2 head = tr.transform().position().xy();
    // Skipped when the object is still at the last recorded point, which would add a piece with no
    // length. Once emitting stops, the strip ends at the last recorded point.
    if (tr.emitting && (pts.empty() || Vector2::Distance(pts.back(), head) > 1e-4f)) pts.push_back(head);
    // One point makes no strip, and the division by n - 1 below needs at least two.
    if (pts.size() < 2) return;
    const Color tint = tr.material ? tr.material->color : Color::White();
    // A strip picture runs along the trail (its left edge at the head) and across its width.
    const bool strip = tr.material && tr.material->texture;
    const TexRegion region = strip ? src.Picture(*tr.material->texture) : TexRegion{};
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);  // 0 at the head
        // The direction runs from the previous point to the next, so the strip bends smoothly at a
        // joint; the two ends use their single neighbour. Where these points coincide, the normal
        // falls back to straight up.
        const Vector2 d = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        const float len = d.magnitude();
        const Vector2 normal = len > 1e-6f ? Vector2(-d.y / len, d.x / len) : Vector2(0, 1);
        // Half the width goes to each side of the line, from startWidth at the head to endWidth at
        // the oldest point.
        const float half = math::Lerp(tr.startWidth, tr.endWidth, u) / 2;
        const Color c = mul(lerp(tr.startColor, tr.endColor, u), tint);
        const float tu = math::Lerp(region.u0, region.u1, u);
        verts.push_back(Painter::Vertex(view.toPixels(pts[i] + normal * half), c, tu, region.v0));
        verts.push_back(Painter::Vertex(view.toPixels(pts[i] - normal * half), c, tu, region.v1));
        if (i + 1 < n) {
            // Each point owns vertices 2i and 2i + 1, one on each side. Piece 1 joins pairs 2, 3
            // and 4, 5 with triangles 2 3 4 and 3 5 4; the last point starts no piece.
            const int k = static_cast<int>(2 * i);
            for (int j : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) idx.push_back(j);
        }
    }
    out.Triangles(verts, idx, strip ? region.texture : -1);
}

void paintText(const WorldText& tm, const View& view, TextureSource& src, Painter& out) {
    if (tm.text.empty() || tm.color.a <= 0) return;
    // characterSize is the height of a line in world units at the default font size.
    const float lineWorld = tm.characterSize * (tm.fontSize > 0 ? static_cast<float>(tm.fontSize) / 10.0f : 1.0f);
    const Frame2D f = view.frameOf(tm.transform());
    const int pixelHeight = static_cast<int>(std::lround(lineWorld * f.ay.magnitude()));
    if (pixelHeight < 4) return;
    const TexRegion region = src.Text(tm.text, pixelHeight, tm.bold);
    if (region.height <= 0) return;
    const float hh = lineWorld / 2, hw = hh * static_cast<float>(region.width) / static_cast<float>(region.height);
    const Vector2 corners[4] = {f(-hw, hh), f(hw, hh), f(hw, -hh), f(-hw, -hh)};
    out.Quad(corners, region, tm.color);
}

void paintParticles(const ParticleSystem& ps, const View& view, TextureSource& src, Painter& out) {
    if (ps.particles().empty()) return;
    const TexRegion disc = src.Disc();
    // Positions are used as world positions and the squares are built in pixels, so the system's
    // own transform neither moves, turns nor scales them here. A particle's size is its full width
    // in world units.
    const float ppu = view.box.PixelsPerUnit(view.halfHeight);
    for (const auto& p : ps.particles()) {
        const Vector2 c = view.toPixels(p.position);
        const float h = p.size * ppu / 2;
        const Vector2 corners[4] = {c + Vector2(-h, -h), c + Vector2(h, -h), c + Vector2(h, h), c + Vector2(-h, h)};
        out.Quad(corners, disc, p.color);
    }
}

}  // namespace

void PaintWorld(const RendererModule& renderers, const Camera& camera, const Letterbox& box, TextureSource& source,
                Painter& out) {
    const View view{box, camera.transform().position().xy(), camera.orthographicSize};
    // What lies wholly outside the play area would be clipped away: it is left out.
    out.SetBounds(static_cast<float>(box.viewX), static_cast<float>(box.viewY),
                  static_cast<float>(box.viewX + box.viewWidth), static_cast<float>(box.viewY + box.viewHeight));
    // Drawn every frame: what is shown is put in order (by order, then as registered, the
    // flocks after the renderers of their order) in a list kept between frames, so a crowded
    // frame allocates nothing. The orders are few and close together: counted into place,
    // not sorted. Entries past the renderers are the flocks.
    thread_local std::vector<uint32_t> shown, placed;
    thread_local std::vector<int> counts;
    shown.clear();
    const auto& all = renderers.renderers();
    const auto& flocks = renderers.flocks();
    const size_t nAll = all.size();
    auto orderOf = [&](uint32_t i) { return i < nAll ? all[i]->sortingOrder : flocks[i - nAll]->sortingOrder(); };
    int lo = 0, hi = -1;
    auto show = [&](uint32_t i) {
        const int order = orderOf(i);
        if (hi < lo) lo = hi = order;
        lo = std::min(lo, order);
        hi = std::max(hi, order);
        shown.push_back(i);
    };
    for (size_t i = 0; i < nAll; ++i) {
        const Renderer* r = all[i];
        if (!r->isActiveAndEnabled() || r->isMarkedForDestroy()) continue;
        show(static_cast<uint32_t>(i));
    }
    for (size_t k = 0; k < flocks.size(); ++k)
        if (flocks[k]->size() > 0) show(static_cast<uint32_t>(nAll + k));
    const std::vector<uint32_t>* inOrder = &shown;
    if (hi > lo && static_cast<long long>(hi) - lo < 65536) {
        counts.assign(static_cast<size_t>(hi - lo) + 2, 0);
        for (uint32_t i : shown) ++counts[static_cast<size_t>(orderOf(i) - lo) + 1];
        for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
        placed.resize(shown.size());
        for (uint32_t i : shown) placed[static_cast<size_t>(counts[static_cast<size_t>(orderOf(i) - lo)]++)] = i;
        inOrder = &placed;
    } else if (hi > lo) {
        std::stable_sort(shown.begin(), shown.end(), [&](uint32_t a, uint32_t b) { return orderOf(a) < orderOf(b); });
    }
    for (uint32_t i : *inOrder) {
        if (i >= nAll) {
            paintFlock(*flocks[i - nAll], view, source, out);
            continue;
        }
        const Renderer* r = all[i];
        switch (r->kind()) {
            case RendererKind::Sprite:
                paintSprite(static_cast<const SpriteRenderer&>(*r), view, source, out);
                break;
            case RendererKind::Mesh:
                paintMesh(static_cast<const MeshRenderer&>(*r), view, source, out);
                break;
            case RendererKind::Particles:
                paintParticles(static_cast<const ParticleSystem&>(*r), view, source, out);
                break;
            case RendererKind::Trail:
                paintTrail(static_cast<const TrailRenderer&>(*r), view, source, out);
                break;
            case RendererKind::Text:
                paintText(static_cast<const WorldText&>(*r), view, source, out);
                break;
            case RendererKind::Other:
                break;
        }
    }
}

}  // namespace engine
