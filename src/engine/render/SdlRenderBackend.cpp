#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/SvgArt.h"
#include "engine/render/UiPainter.h"

namespace engine {

// submit() casts the painter's vertices straight to SDL_Vertex, so the field order has to match as
// well as the size: position, colour, texture coordinates.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");

namespace {
// Small pictures only (the large have their own textures), so a page need not be large:
// the play's small pictures fit one.
constexpr int kPageSize = 1024;
// Pictures this large (a backdrop) get a texture of their own, of their size: a page large
// enough for them would hold mostly nothing, and an opaque one can be drawn without blending.
constexpr long kOwnTextureArea = 256L * 256;
// Ids of pictures with their own texture count from here (pages below, text above).
constexpr int kOwnBase = 1 << 19;
constexpr int kDiscSize = 64;
// Clear pixels round each picture in its page, so filtering never reaches a neighbour.
constexpr int kPadding = 2;
// Text lines not shown for this many frames give their texture back.
constexpr int kTextKeepFrames = 120;

// Rounds to the nearest step: 0.5 gives 127.5, which becomes 128. Clamping comes first because a
// value above 1 would otherwise wrap round in the cast.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), atlas_(kPageSize, kPadding) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("Text: SDL_ttf failed: ") + TTF_GetError());
    SDL_AddEventWatch(&SdlRenderBackend::watchResets, this);
    makeDisc();
}

// A disc with a soft edge, white, so particles and placeholder parts tint it.
void SdlRenderBackend::makeDisc() {
    std::vector<unsigned char> px(kDiscSize * kDiscSize * 4);
    const float r = kDiscSize / 2.0f;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            // Measured from the pixel's centre, hence the half. The middle of the left edge (x 0,
            // y 31) is 31.504 from the centre, which leaves 0.496 of the radius 32 and an alpha of
            // 126; a pixel more than a radius away, as in the corners, gets 0.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            unsigned char* p = &px[static_cast<size_t>((y * kDiscSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = byte(r - d);
        }
    disc_ = upload(px.data(), kDiscSize, kDiscSize);
}

// SDL may call this from another thread, so it touches no texture and only raises the atomic flag;
// DrawFrame does the work at the start of the next frame.
int SdlRenderBackend::watchResets(void* self, SDL_Event* e) {
    // Targets lost take the atlas pages along on some drivers; a lost device takes every texture.
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
        static_cast<SdlRenderBackend*>(self)->texturesLost_ = true;
    return 0;
}

// Everything that names a texture goes together: the id tables, the places of pictures and the
// atlas, whose slots refer to pages by index. Fonts stay, as they live outside the GPU. disc_
// still holds its old place afterwards, so whoever goes on drawing must call makeDisc() again.
void SdlRenderBackend::dropTextures() {
    for (auto& [key, e] : text_) SDL_DestroyTexture(e.texture);
    text_.clear();
    textById_.clear();
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
    pages_.clear();
    for (Page& p : own_) SDL_DestroyTexture(p.texture);
    own_.clear();
    pictures_.clear();
    atlas_ = TextureAtlas(kPageSize, kPadding);
}

void SdlRenderBackend::RebuildTextures() {
    // Lowered before the work, so a loss reported while rebuilding raises it again and the next
    // frame starts over.
    texturesLost_ = false;
    dropTextures();
    // Pictures come back as they are next shown: drawings are drawn again from their files.
    makeDisc();
    ++rebuilds_;
}

SdlRenderBackend::~SdlRenderBackend() {
    // Taken off first: an event arriving during the teardown must not reach a half-destroyed
    // object.
    SDL_DelEventWatch(&SdlRenderBackend::watchResets, this);
    dropTextures();
    for (auto& [key, f] : fontCache_) TTF_CloseFont(f);
}

// Adds pages until the index exists, so pages_ follows the page numbers the atlas hands out. False
// means that SDL gave no texture; pages made before stay, and a later upload tries again.
bool SdlRenderBackend::makePage(int page) {
    while (static_cast<int>(pages_.size()) <= page) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (!t) {
            Log::Error(std::string("Atlas: no texture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Not cleared as a whole: each picture brings its clear ring.
        pages_.push_back({t, kPageSize, kPageSize, false});
    }
    return true;
}

// Null for text ids and for the negative id of a failed upload. The pointer goes into a vector, so
// it holds only until the next page or single picture is added.
const SdlRenderBackend::Page* SdlRenderBackend::pageFor(int id) const {
    if (id >= 0 && id < static_cast<int>(pages_.size())) return &pages_[static_cast<size_t>(id)];
    if (id >= kOwnBase && id - kOwnBase < static_cast<int>(own_.size()))
        return &own_[static_cast<size_t>(id - kOwnBase)];
    return nullptr;
}

SdlRenderBackend::Placed SdlRenderBackend::uploadOwn(const unsigned char* rgba, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        Log::Error(std::string("Picture: no texture: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    // The scan looks at each fourth byte, the alpha, and stops at the first that isn't 255.
    // submit() uses the answer to turn blending off.
    bool opaque = true;
    for (size_t i = 3, n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4; i < n && opaque; i += 4)
        opaque = rgba[i] == 255;
    own_.push_back({t, width, height, opaque});
    Placed placed;
    // The first such picture gets 524288, the next 524289. Text ids start at 1048576, so the
    // ranges stay apart as long as own_ holds fewer than 524288 pictures.
    placed.region.texture = kOwnBase + static_cast<int>(own_.size()) - 1;
    placed.region.width = width;
    placed.region.height = height;
    return placed;
}

// Works out the UVs from the pixel place each time; the other fields of the stored region pass
// through as they are. A 64 pixel picture at x 2 on a 1024 page runs from 2/1024 to 66/1024, and
// one with its own texture from 0 to 1. Without a page the region comes back unchanged.
TexRegion SdlRenderBackend::region(const Placed& placed) const {
    TexRegion r = placed.region;
    const Page* page = pageFor(r.texture);
    if (!page) return r;
    const Page& p = *page;
    const float sx = 1.0f / static_cast<float>(p.width), sy = 1.0f / static_cast<float>(p.height);
    r.u0 = static_cast<float>(placed.x) * sx;
    r.v0 = static_cast<float>(placed.y) * sy;
    r.u1 = static_cast<float>(placed.x + r.width) * sx;
    r.v1 = static_cast<float>(placed.y + r.height) * sy;
    return r;
}

// Asks the atlas for a slot, makes sure its page exists, and copies the picture there with its
// padding. An empty Placed, with no valid texture id, tells the caller it failed.
SdlRenderBackend::Placed SdlRenderBackend::upload(const unsigned char* rgba, int width, int height) {
    const AtlasSlot slot = atlas_.Place(width, height);
    if (!slot.valid()) {
        Log::Error("Atlas: a " + std::to_string(width) + " x " + std::to_string(height) + " picture is too large");
        return {};
    }
    if (!makePage(slot.page)) return {};
    const int pw = width + 2 * kPadding, ph = height + 2 * kPadding;
    // Zero-filled, so the ring is transparent; it has to be uploaded too, because a new page
    // starts with undefined contents. A 64 x 64 picture becomes 68 x 68, with its row 0 starting
    // at row 2, column 2.
    std::vector<unsigned char> ringed(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4, 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4,
                    ringed.data() + (static_cast<size_t>(y + kPadding) * static_cast<size_t>(pw) + kPadding) * 4);
    // The slot gives the picture's own corner, so the ringed copy starts a padding's width up and
    // to the left of it.
    const SDL_Rect dst{slot.x - kPadding, slot.y - kPadding, pw, ph};
    SDL_UpdateTexture(pages_[static_cast<size_t>(slot.page)].texture, &dst, ringed.data(), pw * 4);
    Placed placed;
    placed.x = slot.x;
    placed.y = slot.y;
    placed.region.texture = slot.page;
    placed.region.width = width;
    placed.region.height = height;
    return placed;
}

TexRegion SdlRenderBackend::Picture(const Texture& texture) {
    auto it = pictures_.find(&texture);
    if (it != pictures_.end()) return region(it->second);
    // A drawing not drawn yet is drawn now, for the upload only: the GPU copy is the one kept.
    TextureRef drawn;
    const Texture* px = &texture;
    if (IsUndrawnSvg(texture)) {
        // Nothing this frame, and nothing kept: drawn in the first frame that finds it ready.
        if (IsSvgPending(texture.name)) return {};
        drawn = RasterizeSvg(texture.name, texture.width, texture.height);
        if (drawn) px = drawn.get();
        ++drawnOnUse_;
    }
    Placed placed;
    if (px->width > 0 && px->height > 0 &&
        px->rgba.size() >= static_cast<size_t>(px->width) * static_cast<size_t>(px->height) * 4) {
        const bool large = static_cast<long>(px->width) * px->height >= kOwnTextureArea ||
                           px->width + 2 * kPadding > kPageSize || px->height + 2 * kPadding > kPageSize;
        placed =
            large ? uploadOwn(px->rgba.data(), px->width, px->height) : upload(px->rgba.data(), px->width, px->height);
        if (placed.region.texture >= 0) MarkClearBorder(*px, placed.region);
    }
    return region(pictures_.emplace(&texture, placed).first->second);
}

_TTF_Font* SdlRenderBackend::font(int pixelHeight, bool bold) {
    const auto key = std::make_pair(pixelHeight, bold);
    if (auto it = fontCache_.find(key); it != fontCache_.end()) return it->second;
    const std::string& file = bold ? fonts_.bold : fonts_.regular;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelHeight);
    // A family without a bold face gets its strokes thickened instead.
    if (f && bold && fonts_.bold == fonts_.regular) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fontCache_[key] = f;
    return f;
}

TexRegion SdlRenderBackend::Text(const std::string& utf8, int pixelHeight, bool bold) {
    // The height ends at the first character that isn't a digit, and the b marks bold, so no two
    // combinations share a key: "24b|Hi" and "24|Hi" are different lines.
    const std::string key = std::to_string(pixelHeight) + (bold ? "b|" : "|") + utf8;
    auto it = text_.find(key);
    if (it == text_.end()) {
        TextEntry e;
        if (TTF_Font* f = font(pixelHeight, bold))
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
                e.texture = SDL_CreateTextureFromSurface(renderer_, s);
                e.width = s->w;
                e.height = s->h;
                SDL_FreeSurface(s);
            }
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            e.id = nextTextId_++;
            textById_[e.id] = e.texture;
        }
        // Stored even without a texture, so a line that can't be rendered isn't attempted each
        // frame; it gets another try once its entry has been dropped.
        it = text_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    if (!it->second.texture) return {};
    return {it->second.id, 0, 0, 1, 1, it->second.width, it->second.height};
}

RenderBackend::TextWidth SdlRenderBackend::textWidth() {
    return [this](std::string_view text, float canvasSize, bool bold) {
        const float scale = box_.CanvasScale();
        const int px = static_cast<int>(std::lround(canvasSize * scale));
        int w = 0, h = 0;
        TTF_Font* f = px >= 4 && scale > 0 ? font(px, bold) : nullptr;
        if (!f || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0)
            return 0.5f * canvasSize * static_cast<float>(text.size());
        return static_cast<float>(w) / scale;
    };
}

// DrawFrame runs this every 60 frames, so a line goes 121 to 180 frames after it was last shown.
// One last used in frame 60 is exactly 120 old in frame 180, stays, and goes in frame 240.
void SdlRenderBackend::dropUnusedText() {
    for (auto it = text_.begin(); it != text_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) {
                textById_.erase(it->second.id);
                SDL_DestroyTexture(it->second.texture);
            }
            it = text_.erase(it);
        } else {
            ++it;
        }
    }
}

// Negative ids stand for plain colour: SDL_RenderGeometry takes a null texture to mean that the
// vertex colours are used alone.
SDL_Texture* SdlRenderBackend::textureFor(int id) const {
    if (id < 0) return nullptr;
    if (const Page* p = pageFor(id)) return p->texture;
    auto it = textById_.find(id);
    return it == textById_.end() ? nullptr : it->second;
}

void SdlRenderBackend::submit() {
    const auto& verts = painter_.vertices();
    const auto& idx = painter_.indices();
    for (const DrawBatch& b : painter_.batches()) {
        // Atlas pages and text keep the blending set when they were made; only pictures with their
        // own texture are looked at below.
        SDL_Texture* t = textureFor(b.texture);
        // An opaque picture drawn untinted (the backdrop) replaces what is under it: no blending.
        if (const Page* p = b.texture >= kOwnBase ? pageFor(b.texture) : nullptr) {
            // The blend mode sticks to the texture, so it is set either way for each batch. An
            // opaque backdrop with all its vertices at alpha 255 skips blending; the same one
            // faded to 128 gets it back.
            bool solid = p->opaque;
            for (int i = 0; i < b.vertexCount && solid; ++i)
                solid = verts[static_cast<size_t>(b.firstVertex + i)].a == 255;
            SDL_SetTextureBlendMode(t, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        // The vertex pointer starts at the batch's first vertex, so the batch's indices count from
        // there and not from the start of the list.
        SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(verts.data() + b.firstVertex),
                           b.vertexCount, idx.data() + b.firstIndex, b.indexCount);
    }
}

void SdlRenderBackend::DrawFrame(const RendererModule& renderers, const Camera* camera, const ui::UiDrawList& ui) {
    if (texturesLost_) RebuildTextures();
    ++frame_;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    // Output size is in pixels and window size in window units; they differ on high-density
    // displays, and the letterbox is given both.
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    if (SDL_Window* w = SDL_RenderGetWindow(renderer_)) SDL_GetWindowSize(w, &ww, &wh);
    box_ = Letterbox::Fit(dw, dh, static_cast<float>(ww), static_cast<float>(wh));

    // A clear costs next to nothing where a filled rectangle is drawn pixel by pixel:
    // clear to the play's colour, then black only on the bars.
    const Color bg = camera ? camera->backgroundColor : Color(0, 0, 0, 1);
    SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect view{box_.viewX, box_.viewY, box_.viewWidth, box_.viewHeight};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Left, right, top and bottom. With an output of 1200 x 800 and a view 450 wide at x 375, the
    // left and right bars are 375 wide each, the right one from x 825, and the other two have no
    // height and are skipped.
    const SDL_Rect bars[4] = {{0, 0, view.x, dh},
                              {view.x + view.w, 0, dw - view.x - view.w, dh},
                              {view.x, 0, view.w, view.y},
                              {view.x, view.y + view.h, view.w, dh - view.y - view.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    // Set only after the bars, which lie outside the view and would be clipped away.
    SDL_RenderSetClipRect(renderer_, &view);

    // Plain-colour batches blend with the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    painter_.Clear();
    // World first and UI second, so the UI lies on top. The painter's lists stay filled after the
    // frame because ReadPixels submits them again.
    if (camera) PaintWorld(renderers, *camera, box_, *this, painter_);
    PaintUi(ui, box_, *this, painter_);
    submit();
    lastBatches_ = static_cast<int>(painter_.batches().size());
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
    if (frame_ % 60 == 0) dropUnusedText();
}

// After the present the window's buffer is undefined on most drivers, so the last
// frame is drawn once more off screen from the batches the painter kept, and read there.
bool SdlRenderBackend::ReadPixels(RgbImage& out) {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    // frame_ is 0 until the first DrawFrame, when there are no batches to repeat.
    if (frame_ == 0 || dw <= 0 || dh <= 0) return false;
    SDL_Texture* target = SDL_RenderTargetSupported(renderer_)
                              ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh)
                              : nullptr;
    if (target && SDL_SetRenderTarget(renderer_, target) == 0) {
        const Camera* camera = Camera::main();
        const Color bg = camera ? camera->backgroundColor : Color(0, 0, 0, 1);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
        const SDL_Rect view{box_.viewX, box_.viewY, box_.viewWidth, box_.viewHeight};
        SDL_RenderFillRect(renderer_, &view);
        SDL_RenderSetClipRect(renderer_, &view);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        submit();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    out.width = dw;
    out.height = dh;
    // Three bytes a pixel with no padding between rows, matching the pitch of dw * 3 passed to the
    // read below.
    out.pixels.assign(static_cast<size_t>(dw) * dh * 3, 0);
    // Without a target (rare) the window's own buffer is the best there is.
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, out.pixels.data(), dw * 3) == 0;
    if (target) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
    }
    if (!read) {
        Log::Error(std::string("Screen read-back failed: ") + SDL_GetError());
        // A caller that ignores the result gets an empty image, not a black one of full size.
        out = {};
    }
    return read;
}

}  // namespace engine
