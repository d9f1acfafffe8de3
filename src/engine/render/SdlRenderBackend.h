#pragma once
// Draws through an SDL_Renderer: pictures packed into atlas pages on first use
// (drawings still to be drawn are rasterised then, and only the GPU copy is kept),
// text lines rasterised with SDL2_ttf and kept while they are shown, every
// batch sent with SDL_RenderGeometry. The play area is letterboxed to 9:16.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/FontFiles.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;
union SDL_Event;

namespace engine {

class SdlRenderBackend : public RenderBackend, public TextureSource {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer, FontFiles fonts = FontFiles::Find());
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;  // owns textures and fonts
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void DrawFrame(const RendererModule& renderers, const Camera* camera, const ui::UiDrawList& ui) override;
    bool ReadPixels(RgbImage& out) override;
    // Measured with the fonts it draws with, at the size it would draw at.
    TextWidth textWidth() override;

    // UI art keys are looked up here (the content's named sprites).
    std::function<SpriteRef(const std::string&)> spriteLookup;
    // The letterbox of the last frame drawn.
    const Letterbox& letterbox() const { return box_; }
    // Batches (draw calls) of the last frame.
    int lastBatchCount() const { return lastBatches_; }
    // Atlas pages in use, pictures with a texture of their own, and the pixels all of them hold.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int ownTextureCount() const { return static_cast<int>(own_.size()); }
    long texturePixels() const {
        long n = 0;
        for (const auto* list : {&pages_, &own_})
            for (const Page& p : *list) n += static_cast<long>(p.width) * p.height;
        return n;
    }
    // Drawings drawn from their files when first shown (again after a lost device).
    int drawnOnUse() const { return drawnOnUse_; }
    int rebuilds() const { return rebuilds_; }
    // Gives every texture up and builds them again as they are next drawn; done by itself
    // before the next frame when SDL reports lost render targets or a lost device.
    void RebuildTextures();

    TexRegion Picture(const Texture& texture) override;
    TexRegion Disc() override { return region(disc_); }
    TexRegion Text(const std::string& utf8, int pixelHeight, bool bold) override;
    SpriteRef FindSprite(const std::string& key) override { return spriteLookup ? spriteLookup(key) : nullptr; }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int id = 0, width = 0, height = 0;
        int lastUsed = 0;
    };
    static int watchResets(void* self, SDL_Event* e);
    void makeDisc();
    void dropTextures();
    // A picture's place in pixels; its region's UVs come from its page's size.
    struct Placed {
        int x = 0, y = 0;
        TexRegion region;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel (only known for a picture's own texture)
    };
    Placed upload(const unsigned char* rgba, int width, int height);
    Placed uploadOwn(const unsigned char* rgba, int width, int height);
    bool makePage(int page);
    const Page* pageFor(int id) const;
    void submit();
    TexRegion region(const Placed& placed) const;
    SDL_Texture* textureFor(int id) const;
    _TTF_Font* font(int pixelHeight, bool bold);
    void dropUnusedText();

    SDL_Renderer* renderer_;
    FontFiles fonts_;
    TextureAtlas atlas_;
    std::vector<Page> pages_, own_;
    std::unordered_map<const Texture*, Placed> pictures_;
    Placed disc_;
    std::map<std::pair<int, bool>, _TTF_Font*> fontCache_;
    std::unordered_map<std::string, TextEntry> text_;
    std::unordered_map<int, SDL_Texture*> textById_;
    int nextTextId_ = 1 << 20;
    int frame_ = 0;
    Letterbox box_;
    Painter painter_;
    int lastBatches_ = 0;
    int drawnOnUse_ = 0, rebuilds_ = 0;
    std::atomic<bool> texturesLost_{false};  // set by SDL's event watch
};

}  // namespace engine
