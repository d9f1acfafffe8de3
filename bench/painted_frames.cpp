// The crowded play's frames painted as the window paints them: the world and the UI turned
// into textured triangles by the real painters (PaintWorld, PaintUi), with the art loaded,
// and nothing sent to a GPU, so any machine measures them the same way.
//   painted_live_effects_ratio  a frame painting 5,000 live effects / the same frame without them (goal <= 1.5)
//   painted_faded_ratio         the same frame once those effects have faded out / without them
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unordered_map>

#include "BenchPlay.h"
#include "content/Art.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SvgArt.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/UiModule.h"

namespace {

using namespace bench_play;

std::string artDir() {
    const std::string real = std::string(QUELLORA_SOURCE_DIR) + "/resources/art";
    if (std::filesystem::exists(real + "/manifest.json")) return real;
    return std::string(QUELLORA_SOURCE_DIR) + "/tests/window/art";
}

// Paints every frame into triangles and keeps them. Its pictures are packed as the window's
// backend packs them (small ones share atlas pages, large ones have a texture each), so a frame
// breaks into the batches a player's frame does; no pixels move.
class PaintingBackend : public engine::RenderBackend, public engine::TextureSource {
public:
    PaintingBackend() { disc_ = place(64, 64); }
    void DrawFrame(const engine::RendererModule& renderers, const engine::Camera* camera,
                   const engine::ui::UiDrawList& ui) override {
        painter_.Clear();
        if (camera) engine::PaintWorld(renderers, *camera, box_, *this, painter_);
        engine::PaintUi(ui, box_, *this, painter_);
        triangles_ = painter_.triangleCount();
        batches_ = painter_.batches().size();
    }
    engine::TexRegion Picture(const engine::Texture& texture) override {
        auto [it, fresh] = pictures_.try_emplace(&texture);
        if (fresh) {
            // A drawing not drawn yet is drawn now, as the window's backend draws it for its upload.
            engine::TextureRef drawn;
            const engine::Texture* px = &texture;
            if (engine::IsUndrawnSvg(texture) &&
                (drawn = engine::RasterizeSvg(texture.name, texture.width, texture.height)))
                px = drawn.get();
            if (px->width > 0 && px->height > 0 &&
                px->rgba.size() >= static_cast<size_t>(px->width) * static_cast<size_t>(px->height) * 4) {
                it->second = place(px->width, px->height);
                engine::MarkClearBorder(*px, it->second);
            }
        }
        return it->second;
    }
    engine::TexRegion Disc() override { return disc_; }
    engine::TexRegion Text(const std::string& utf8, int pixelHeight, bool) override {
        // Each line of text has its own texture, as in the window.
        auto [it, fresh] = text_.try_emplace(utf8);
        if (fresh) it->second = {nextOwn_++, 0, 0, 1, 1, static_cast<int>(utf8.size()) * pixelHeight / 2, pixelHeight};
        return it->second;
    }
    engine::SpriteRef FindSprite(const std::string& key) override { return Quellora::content::ArtSprite(key); }
    size_t triangles() const { return triangles_; }
    size_t batches() const { return batches_; }

private:
    engine::TexRegion place(int width, int height) {
        engine::TexRegion r;
        r.width = width;
        r.height = height;
        if (engine::WantsOwnTexture(width, height)) {
            r.texture = nextOwn_++;
            return r;
        }
        const engine::AtlasSlot slot = atlas_.Place(width, height);
        if (!slot.valid()) return {};
        const float page = static_cast<float>(engine::kAtlasPageSize);
        r.texture = slot.page;
        r.u0 = static_cast<float>(slot.x) / page;
        r.v0 = static_cast<float>(slot.y) / page;
        r.u1 = static_cast<float>(slot.x + width) / page;
        r.v1 = static_cast<float>(slot.y + height) / page;
        return r;
    }

    engine::Letterbox box_ = engine::Letterbox::Fit(540, 960, 540, 960);
    engine::Painter painter_;
    engine::TextureAtlas atlas_{engine::kAtlasPageSize, engine::kAtlasPadding};
    engine::TexRegion disc_;
    std::unordered_map<const engine::Texture*, engine::TexRegion> pictures_;
    std::unordered_map<std::string, engine::TexRegion> text_;
    int nextOwn_ = 1 << 19;  // above any page
    size_t triangles_ = 0, batches_ = 0;
};

double TimeFrames(engine::Engine& eng, int frames) {
    const auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f) eng.Step(kFrame);
    return Seconds(t0, Clock::now());
}

void BM_PaintedLiveEffects(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    Quellora::content::LoadArt(artDir(), engine::Letterbox::Fit(540, 960, 540, 960).PixelsPerUnit(5));
    CrowdedPlay play(200);
    auto backend = std::make_unique<PaintingBackend>();
    PaintingBackend* painter = backend.get();
    play.eng->module<engine::RenderOutput>().SetBackend(std::move(backend));
    auto& ui = play.eng->module<engine::ui::UiModule>();
    play.eng->module<engine::RenderOutput>().AddUiProvider([&ui](engine::ui::UiDrawList& list) {
        const auto& items = ui.drawList();
        list.insert(list.end(), items.begin(), items.end());
    });
    play.eng->RunFor(1, kFrame);
    std::vector<double> ratios, faded, quietUs, liveUs;
    size_t liveTriangles = 0, quietTriangles = 0, liveBatches = 0, quietBatches = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double quiet = TimeFrames(*play.eng, 30);
            quietTriangles = painter->triangles();
            quietBatches = painter->batches();
            MakeEffects(*play.stage, 5000);
            play.eng->Step(kFrame);
            // The first half second: every bubble still flies, every sprite still fades.
            const double live = TimeFrames(*play.eng, 30);
            liveTriangles = painter->triangles();
            liveBatches = painter->batches();
            // Long after the fade (5 s): nothing of them is left to see.
            play.eng->RunFor(6, kFrame);
            const double gone = TimeFrames(*play.eng, 30);
            for (auto& ref : play.stage->listBloodObjects) engine::Destroy(ref);
            play.stage->listBloodObjects.clear();
            play.eng->Run(2, kFrame);
            ratios.push_back(live / quiet);
            faded.push_back(gone / quiet);
            quietUs.push_back(quiet / 30 * 1e6);
            liveUs.push_back(live / 30 * 1e6);
        }
    }
    if (!play.playing()) state.SkipWithError("the crowded play ended early");
    if (liveTriangles <= quietTriangles) state.SkipWithError("the live effects were not painted");
    state.counters["painted_live_effects_ratio"] = Median(ratios);
    state.counters["painted_faded_ratio"] = Median(faded);
    state.counters["painted_quiet_frame_us"] = Median(quietUs);
    state.counters["painted_live_frame_us"] = Median(liveUs);
    state.counters["live_triangles"] = static_cast<double>(liveTriangles);
    state.counters["quiet_triangles"] = static_cast<double>(quietTriangles);
    state.counters["live_batches"] = static_cast<double>(liveBatches);
    state.counters["quiet_batches"] = static_cast<double>(quietBatches);
}
BENCHMARK(BM_PaintedLiveEffects)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
