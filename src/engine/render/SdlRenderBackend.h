#pragma once
// Draws through an SDL_Renderer: pictures packed into atlas pages on first use,
// text lines rasterised with SDL2_ttf and kept while they are shown, every
// batch sent with SDL_RenderGeometry. The play area is letterboxed to 9:16.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

struct FontFiles {
    std::string regular, bold;
    // The first installed of the rounded faces, DejaVu when neither is there; empty when none is.
    static FontFiles Find();
};

class SdlRenderBackend : public RenderBackend, public TextureSource {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer, FontFiles fonts = FontFiles::Find());
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;  // owns textures and fonts
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void DrawFrame(const RendererModule& renderers, const Camera* camera, const ui::UiDrawList& ui) override;
    bool ReadPixels(RgbImage& out) override;

    // UI art keys are looked up here (the content's named sprites).
    std::function<SpriteRef(const std::string&)> spriteLookup;
    // The letterbox of the last frame drawn.
    const Letterbox& letterbox() const { return box_; }
    // Batches (draw calls) of the last frame.
    int lastBatchCount() const { return lastBatches_; }

    TexRegion Picture(const Texture& texture) override;
    TexRegion Disc() override { return disc_; }
    TexRegion Text(const std::string& utf8, int pixelHeight, bool bold) override;
    SpriteRef FindSprite(const std::string& key) override { return spriteLookup ? spriteLookup(key) : nullptr; }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int id = 0, width = 0, height = 0;
        int lastUsed = 0;
    };
    TexRegion upload(const unsigned char* rgba, int width, int height);
    SDL_Texture* textureFor(int id) const;
    _TTF_Font* font(int pixelHeight, bool bold);
    void dropUnusedText();

    SDL_Renderer* renderer_;
    FontFiles fonts_;
    TextureAtlas atlas_;
    std::vector<SDL_Texture*> pages_;
    std::unordered_map<const Texture*, TexRegion> pictures_;
    TexRegion disc_;
    std::map<std::pair<int, bool>, _TTF_Font*> fontCache_;
    std::unordered_map<std::string, TextEntry> text_;
    std::unordered_map<int, SDL_Texture*> textById_;
    int nextTextId_ = 1 << 20;
    int frame_ = 0;
    Letterbox box_;
    Painter painter_;
    int lastBatches_ = 0;
};

}  // namespace engine
