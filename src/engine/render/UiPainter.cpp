/*
 * Turns the UI draw list into textured triangles on a Painter, item by item in the list's
 * back-to-front order. Shapes are worked out in unrotated canvas coordinates, and only their final
 * points go through ItemSpace, which turns them about the item's centre and maps them through the
 * letterbox. Texture coordinates are worked out alongside from the region the TextureSource gives,
 * so cropping or slicing a picture never touches its pixels. The Painter's bounds are set before
 * the first item is painted.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

using ui::DrawKind;
using ui::FillMethod;
using ui::UiDrawItem;

// Canvas to drawable pixels, turned about the item's centre.
struct ItemSpace {
    // Held by reference, so an ItemSpace must not outlive the letterbox; it is made afresh for
    // each item.
    const Letterbox& box;
    Vector2 center;
    float cs = 1, sn = 0;
    ItemSpace(const Letterbox& b, const UiDrawItem& it) : box(b), center(it.x + it.width / 2, it.y + it.height / 2) {
        const float rad = it.rotationDegrees * math::PI / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // At 90 degrees cs is 0 and sn is 1, so a point 10 to the right of the centre lands 10 above
    // it.
    Vector2 operator()(float x, float y) const {
        const float dx = x - center.x, dy = y - center.y;
        // Positive degrees turn counter-clockwise on screen (y runs down on the canvas).
        return box.CanvasToDrawable({center.x + dx * cs + dy * sn, center.y - dx * sn + dy * cs});
    }
};

void rect(Painter& out, const ItemSpace& s, float x0, float y0, float x1, float y1, int tex, float u0, float v0,
          float u1, float v1, Color c) {
    // Nine-slice panels rely on this: a border of 0 gives cells without width or height, which are
    // dropped here.
    if (x1 <= x0 || y1 <= y0) return;
    const Vector2 corners[4] = {s(x0, y0), s(x1, y0), s(x1, y1), s(x0, y1)};
    out.Quad(corners, tex, u0, v0, u1, v1, c);
}

// Each border is held to half the item, so opposite ones can't overlap: borders of 80 and 30 on a
// width of 100 become 50 and 30, leaving 20 for the middle. Corner cells keep their size while the
// cells between them stretch.
void nineSlice(Painter& out, const ItemSpace& s, const UiDrawItem& it, const TexRegion& r, float texelsPerCanvasPx) {
    // Borders on screen as given; in the picture, as many texels as the art has for them.
    const float l = std::min(it.sliceLeft, it.width / 2), rr = std::min(it.sliceRight, it.width / 2);
    const float t = std::min(it.sliceTop, it.height / 2), b = std::min(it.sliceBottom, it.height / 2);
    const float du = (r.u1 - r.u0) / static_cast<float>(std::max(r.width, 1));
    const float dv = (r.v1 - r.v0) / static_cast<float>(std::max(r.height, 1));
    // Canvas pixels to texels to a distance in u, held to half the picture so that the left and
    // right cuts don't cross.
    auto texU = [&](float px) { return std::min(px * texelsPerCanvasPx, static_cast<float>(r.width) / 2) * du; };
    auto texV = [&](float px) { return std::min(px * texelsPerCanvasPx, static_cast<float>(r.height) / 2) * dv; };
    const float xs[4] = {it.x, it.x + l, it.x + it.width - rr, it.x + it.width};
    const float ys[4] = {it.y, it.y + t, it.y + it.height - b, it.y + it.height};
    const float us[4] = {r.u0, r.u0 + texU(l), r.u1 - texU(rr), r.u1};
    const float vs[4] = {r.v0, r.v0 + texV(t), r.v1 - texV(b), r.v1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rect(out, s, xs[col], ys[row], xs[col + 1], ys[row + 1], r.texture, us[col], vs[row], us[col + 1],
                 vs[row + 1], it.color);
}

// Builds a fan from the centre to points on the rectangle's edge, with angles measured from the
// top.
void radial(Painter& out, const ItemSpace& s, const UiDrawItem& it, const TexRegion& r) {
    const float f = std::clamp(it.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    const float sweep = f * 2 * math::PI;
    const float dir = it.fillFromEnd ? 1.0f : -1.0f;  // clockwise from the top, or the other way
    const float hw = it.width / 2, hh = it.height / 2;
    const Vector2 c(it.x + hw, it.y + hh);
    // Even steps plus the four corners, so a full fill is the whole rectangle.
    std::vector<float> angles;
    constexpr int kSteps = 48;
    // Steps shrink with the fill: a quarter takes 12 and a full turn 48, both 7.5 degrees apart.
    const int steps = std::max(2, static_cast<int>(std::ceil(kSteps * f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(sweep * static_cast<float>(i) / static_cast<float>(steps));
    // Angle from the vertical to the first corner: 45 degrees for a square, about 63 for an item
    // twice as wide as high. The other three mirror it, and those beyond the sweep are left out.
    const float corner = std::atan2(hw, hh);
    for (float a : {corner, math::PI - corner, math::PI + corner, 2 * math::PI - corner})
        if (a < sweep) angles.push_back(a);
    // The fan joins each point to the one before it, so the added corners must be sorted in among
    // the steps.
    std::sort(angles.begin(), angles.end());
    auto uvAt = [&](Vector2 p, float& u, float& v) {
        u = r.u0 + (r.u1 - r.u0) * (p.x - it.x) / it.width;
        v = r.v0 + (r.v1 - r.v0) * (p.y - it.y) / it.height;
    };
    std::vector<DrawVertex> verts;
    std::vector<int> idx;
    float u, v;
    uvAt(c, u, v);
    verts.push_back(Painter::Vertex(s(c.x, c.y), it.color, u, v));
    for (float a : angles) {
        const Vector2 d(dir * std::sin(a), -std::cos(a));
        // Distance along the ray to the nearer of the side and the top or bottom edge; 1e9 stands
        // for an edge the ray runs parallel to. In a 100 x 100 item at 45 degrees both are about
        // 70.7, which is the corner.
        const float t = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f);
        const Vector2 p = c + d * t;
        uvAt(p, u, v);
        verts.push_back(Painter::Vertex(s(p.x, p.y), it.color, u, v));
        const int k = static_cast<int>(verts.size()) - 1;
        // Vertex 0 is the centre and 1 the first edge point, so the first triangle can only close
        // at vertex 2.
        if (k >= 2) {
            idx.push_back(0);
            idx.push_back(k - 1);
            idx.push_back(k);
        }
    }
    out.Triangles(verts, idx, r.texture);
}

void image(const UiDrawItem& it, const Letterbox& box, TextureSource& src, Painter& out) {
    // Dropping empty items here also keeps radial from dividing by a zero width or height.
    if (it.width <= 0 || it.height <= 0 || it.color.a <= 0) return;
    TexRegion r;  // plain colour unless the art has a picture for the key
    float texelsPerCanvasPx = 1;
    if (!it.sprite.empty())
        if (SpriteRef sp = src.FindSprite(it.sprite); sp && sp->texture) {
            r = src.Picture(*sp->texture);
            // Art at 96 pixels a unit gives 0.5, so a 24 pixel border on the canvas takes 12
            // texels of the picture.
            texelsPerCanvasPx = sp->pixelsPerUnit / kCanvasPixelsPerWorldUnit;
        }
    const ItemSpace s(box, it);
    const float f = std::clamp(it.fillAmount, 0.0f, 1.0f);
    switch (it.fill) {
        case FillMethod::Horizontal: {
            // The picture is cropped with the bar, not squeezed into it: a fill of 0.25 on a width
            // of 200 shows 50 pixels and a quarter of the u range.
            const float w = it.width * f, du = (r.u1 - r.u0) * f;
            if (it.fillFromEnd)
                rect(out, s, it.x + it.width - w, it.y, it.x + it.width, it.y + it.height, r.texture, r.u1 - du, r.v0,
                     r.u1, r.v1, it.color);
            else
                rect(out, s, it.x, it.y, it.x + w, it.y + it.height, r.texture, r.u0, r.v0, r.u0 + du, r.v1, it.color);
            return;
        }
        case FillMethod::Radial360:
            radial(out, s, it, r);
            return;
        case FillMethod::None:
            break;
    }
    const bool sliced = it.sliceLeft > 0 || it.sliceTop > 0 || it.sliceRight > 0 || it.sliceBottom > 0;
    // Borders count only for an unfilled item that has a picture; a plain colour looks the same as
    // one rectangle.
    if (sliced && r.texture >= 0) {
        nineSlice(out, s, it, r, texelsPerCanvasPx);
        return;
    }
    rect(out, s, it.x, it.y, it.x + it.width, it.y + it.height, r.texture, r.u0, r.v0, r.u1, r.v1, it.color);
}

void text(const UiDrawItem& it, const Letterbox& box, TextureSource& src, Painter& out) {
    if (it.text.empty() || it.color.a <= 0) return;
    // Text is asked for at its final size on the drawable: 40 at a canvas scale of 0.5 is 20
    // pixels. Dividing the run's size by the same scale below cancels out in the mapping, so
    // texels land about one to one.
    const int px = static_cast<int>(std::lround(it.fontSize * box.CanvasScale()));
    if (px < 4) return;
    const TexRegion r = src.Text(it.text, px, it.bold);
    if (r.height <= 0) return;
    // The run's size in canvas pixels; it sits in the middle of its rectangle's height.
    const float w = static_cast<float>(r.width) / box.CanvasScale(),
                h = static_cast<float>(r.height) / box.CanvasScale();
    float x0 = it.x;
    if (it.align == ui::TextAlign::Center) x0 = it.x + (it.width - w) / 2;
    if (it.align == ui::TextAlign::Right) x0 = it.x + it.width - w;
    const float y0 = it.y + (it.height - h) / 2;
    // Turned about the centre of the item's rectangle, not of the run, so left or right aligned
    // text swings with its box. A run wider than the box sticks out of it.
    rect(out, ItemSpace(box, it), x0, y0, x0 + w, y0 + h, r.texture, r.u0, r.v0, r.u1, r.v1, it.color);
}

}  // namespace

void PaintUi(const ui::UiDrawList& list, const Letterbox& box, TextureSource& source, Painter& out) {
    // What lies wholly outside the play area would be clipped away: it is left out.
    out.SetBounds(static_cast<float>(box.viewX), static_cast<float>(box.viewY),
                  static_cast<float>(box.viewX + box.viewWidth), static_cast<float>(box.viewY + box.viewHeight));
    for (const UiDrawItem& it : list) {
        if (it.kind == DrawKind::Image)
            image(it, box, source, out);
        else
            text(it, box, source, out);
    }
}

}  // namespace engine
