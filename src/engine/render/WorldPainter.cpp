// The world's renderers as triangles: sprites, meshes, trails, text, particles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"

namespace engine {

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color lerp(Color a, Color b, float t) {
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
}

// The object's local plane in drawable pixels: p = origin + ax * x + ay * y.
struct Frame2D {
    Vector2 origin, ax, ay;
    Vector2 operator()(float x, float y) const { return origin + ax * x + ay * y; }
};

// A transform's map from its local space to the world, rows x, y, z: the three local axes,
// then the origin. Made once per renderer, in one walk up its parents.
struct Affine {
    float m[3][4];
};

Affine LocalOf(const Transform& t) {
    const Vector3 p = t.localPosition(), s = t.localScale();
    const Quaternion q = t.localRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) return {{{s.x, 0, 0, p.x}, {0, s.y, 0, p.y}, {0, 0, s.z, p.z}}};
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{(1 - 2 * (y * y + z * z)) * s.x, 2 * (x * y - z * w) * s.y, 2 * (x * z + y * w) * s.z, p.x},
             {2 * (x * y + z * w) * s.x, (1 - 2 * (x * x + z * z)) * s.y, 2 * (y * z - x * w) * s.z, p.y},
             {2 * (x * z - y * w) * s.x, 2 * (y * z + x * w) * s.y, (1 - 2 * (x * x + y * y)) * s.z, p.z}}};
}

Affine Then(const Affine& parent, const Affine& local) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = parent.m[i][0] * local.m[0][j] + parent.m[i][1] * local.m[1][j] + parent.m[i][2] * local.m[2][j];
            if (j == 3) v += parent.m[i][3];
            r.m[i][j] = v;
        }
    return r;
}

Affine WorldOf(const Transform& t) {
    const Affine local = LocalOf(t);
    return t.parent() ? Then(WorldOf(*t.parent()), local) : local;
}

struct View {
    const Letterbox& box;
    Vector2 center;
    float halfHeight;
    // Nothing moves while a frame is drawn: the parent met last (effects by the thousand
    // share one) and the picture met last are kept for the next renderer.
    mutable const Transform* lastParent = nullptr;
    mutable Affine lastParentWorld{};
    mutable const Texture* lastTexture = nullptr;
    mutable TexRegion lastRegion{};
    Vector2 toPixels(Vector2 world) const { return box.WorldToDrawable(world, center, halfHeight); }
    Affine worldOf(const Transform& t) const {
        const Transform* p = t.parent();
        if (!p) return LocalOf(t);
        if (p != lastParent) {
            lastParent = p;
            lastParentWorld = WorldOf(*p);
        }
        return Then(lastParentWorld, LocalOf(t));
    }
    TexRegion picture(const Texture& texture, TextureSource& src) const {
        if (&texture != lastTexture) {
            lastTexture = &texture;
            lastRegion = src.Picture(texture);
        }
        return lastRegion;
    }
    // World x, y to drawable pixels is a scale about the view's centre, with y turned downwards.
    Frame2D frameOf(const Transform& t) const {
        const Affine a = worldOf(t);
        const float ppu = box.PixelsPerUnit(halfHeight);
        return {
            toPixels({a.m[0][3], a.m[1][3]}), {a.m[0][0] * ppu, -a.m[1][0] * ppu}, {a.m[0][1] * ppu, -a.m[1][1] * ppu}};
    }
};

void paintSprite(const SpriteRenderer& sr, const View& view, TextureSource& src, Painter& out) {
    const Sprite* sprite = sr.sprite.get();
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return;
    const Vector2 size = sr.size();
    const float l = -sprite->pivot.x * size.x, r = (1 - sprite->pivot.x) * size.x;
    const float b = -sprite->pivot.y * size.y, t = (1 - sprite->pivot.y) * size.y;
    const Frame2D f = view.frameOf(sr.transform());
    const Vector2 corners[4] = {f(l, t), f(r, t), f(r, b), f(l, b)};
    out.Quad(corners, view.picture(*sprite->texture, src), sr.color(), sr.flipX, sr.flipY);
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
        out.Quad(corners, q.sprite ? src.Picture(*q.sprite->texture) : src.Disc(), q.color);
    }
}

void paintTrail(const TrailRenderer& tr, const View& view, TextureSource& src, Painter& out) {
    thread_local std::vector<Vector2> pts;
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    pts.clear();
    verts.clear();
    idx.clear();
    for (int i = 0; i < tr.positionCount(); ++i) pts.push_back(tr.GetPosition(i).xy());
    // The head follows the object between recorded points.
    const Vector2 head = tr.transform().position().xy();
    if (tr.emitting && (pts.empty() || Vector2::Distance(pts.back(), head) > 1e-4f)) pts.push_back(head);
    if (pts.size() < 2) return;
    const Color tint = tr.material ? tr.material->color : Color::White();
    // A strip picture runs along the trail (its left edge at the head) and across its width.
    const bool strip = tr.material && tr.material->texture;
    const TexRegion region = strip ? src.Picture(*tr.material->texture) : TexRegion{};
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);  // 0 at the head
        const Vector2 d = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        const float len = d.magnitude();
        const Vector2 normal = len > 1e-6f ? Vector2(-d.y / len, d.x / len) : Vector2(0, 1);
        const float half = math::Lerp(tr.startWidth, tr.endWidth, u) / 2;
        const Color c = mul(lerp(tr.startColor, tr.endColor, u), tint);
        const float tu = math::Lerp(region.u0, region.u1, u);
        verts.push_back(Painter::Vertex(view.toPixels(pts[i] + normal * half), c, tu, region.v0));
        verts.push_back(Painter::Vertex(view.toPixels(pts[i] - normal * half), c, tu, region.v1));
        if (i + 1 < n) {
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
    // Drawn every frame: what is shown is put in order (by order, then as registered) in a
    // list kept between frames, so a crowded frame allocates nothing. The orders are few and
    // close together: counted into place, not sorted.
    thread_local std::vector<uint32_t> shown, placed;
    thread_local std::vector<int> counts;
    shown.clear();
    const auto& all = renderers.renderers();
    int lo = 0, hi = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const Renderer* r = all[i];
        if (!r->isActiveAndEnabled() || r->isMarkedForDestroy()) continue;
        if (hi < lo) lo = hi = r->sortingOrder;
        lo = std::min(lo, r->sortingOrder);
        hi = std::max(hi, r->sortingOrder);
        shown.push_back(static_cast<uint32_t>(i));
    }
    const std::vector<uint32_t>* inOrder = &shown;
    if (hi > lo && static_cast<long long>(hi) - lo < 65536) {
        counts.assign(static_cast<size_t>(hi - lo) + 2, 0);
        for (uint32_t i : shown) ++counts[static_cast<size_t>(all[i]->sortingOrder - lo) + 1];
        for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
        placed.resize(shown.size());
        for (uint32_t i : shown)
            placed[static_cast<size_t>(counts[static_cast<size_t>(all[i]->sortingOrder - lo)]++)] = i;
        inOrder = &placed;
    } else if (hi > lo) {
        std::stable_sort(shown.begin(), shown.end(),
                         [&](uint32_t a, uint32_t b) { return all[a]->sortingOrder < all[b]->sortingOrder; });
    }
    for (uint32_t i : *inOrder) {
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
