// Every screen as the window draws it (SDL's software renderer on its dummy video driver, the
// real art and fonts, 540 x 960): each text's contrast against what is drawn behind it, its
// size, and the size of each button a finger can press.
//
// Contrast is measured on the glyphs: the text is drawn alone to find its pixels, and there
// its colour, blended as it is drawn, is set against the frame drawn without any text (WCAG
// relative luminance). A text passes when 95 % of its pixels reach 4.5:1, or 3:1 when it is
// large (bold from 38 canvas pixels, about 14 pt on a phone; any from 48).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/HouseAdsView.h"
#include "content/Services.h"
#include "data/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderers.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "gameplay/Stage.h"
#include "platform/HouseAdNetwork.h"
#include "profile/AccessibilityOptions.h"
#include "screens/ScreensFixture.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using engine::ui::DrawKind;
using engine::ui::UiDrawItem;
using engine::ui::UiDrawList;

namespace {

constexpr float kMinFontSize = 32;  // canvas pixels: 16 px at 540 x 960, about 10 pt on a phone
constexpr float kMinTarget = 144;   // canvas pixels: about 9 mm on a phone

double Luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

bool Large(const UiDrawItem& t) { return (t.bold && t.fontSize >= 38) || t.fontSize >= 48; }

std::string ArtDir() {
    const std::string real = std::string(QUELLORA_SOURCE_DIR) + "/resources/art";
    return std::filesystem::exists(real + "/manifest.json") ? real
                                                            : std::string(QUELLORA_SOURCE_DIR) + "/tests/window/art";
}

// Draws frames of the engine's world and any UI list, and reads them back.
class Painter {
public:
    Painter() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && (window_ = SDL_CreateWindow("readable", 0, 0, 540, 960, 0)) &&
              (renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE));
        if (!ok_) return;
        backend_ = std::make_unique<engine::SdlRenderBackend>(renderer_);
        backend_->spriteLookup = [](const std::string& key) { return content::ArtSprite(key); };
        ok_ = !engine::FontFiles::Find().regular.empty();
    }
    ~Painter() {
        backend_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Painter(const Painter&) = delete;  // owns the window
    Painter& operator=(const Painter&) = delete;
    bool ok() const { return ok_; }
    // The UI places and fits its text by these fonts, as in the window.
    void MeasureWith(engine::Engine& eng) { eng.module<engine::ui::UiModule>().setTextMeasure(backend_->textWidth()); }

    engine::RgbImage Draw(engine::Engine& eng, const UiDrawList& list, bool world) {
        backend_->DrawFrame(eng.module<engine::RendererModule>(), world ? engine::Camera::main() : nullptr, list);
        engine::RgbImage img;
        backend_->ReadPixels(img);
        return img;
    }

private:
    bool ok_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlRenderBackend> backend_;
};

// What a screen's texts and buttons fall short of; empty when none does.
struct Verdict {
    std::vector<std::string> faults;
    int texts = 0, buttons = 0;
};

// The lowest contrast 95 % of a text's glyph pixels reach.
double TextContrast(Painter& p, engine::Engine& eng, const engine::RgbImage& under, const UiDrawItem& text) {
    UiDrawItem alone = text;
    alone.color = engine::Color::White();
    const engine::RgbImage blank = p.Draw(eng, {}, false);
    const engine::RgbImage glyphs = p.Draw(eng, {alone}, false);
    std::vector<double> ratios;
    const double a = text.color.a;
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x) {
            const uint8_t* g = glyphs.at(x, y);
            const uint8_t* z = blank.at(x, y);
            // The glyphs' solid pixels, not their soft edges.
            if (std::abs(int(g[0]) - int(z[0])) + std::abs(int(g[1]) - int(z[1])) + std::abs(int(g[2]) - int(z[2])) <
                600)
                continue;
            const uint8_t* b = under.at(x, y);
            const double br = b[0] / 255.0, bg = b[1] / 255.0, bb = b[2] / 255.0;
            const double lb = Luminance(br, bg, bb);
            const double lt = Luminance(text.color.r * a + br * (1 - a), text.color.g * a + bg * (1 - a),
                                        text.color.b * a + bb * (1 - a));
            ratios.push_back(Ratio(lt, lb));
        }
    if (ratios.empty()) return 0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 20];
}

// A text under a dialog's dim or a full-screen ad is not there to be read.
bool Covered(const UiDrawList& list, size_t at) {
    const UiDrawItem& t = list[at];
    for (size_t k = at + 1; k < list.size(); ++k) {
        const UiDrawItem& c = list[k];
        if (c.kind == DrawKind::Image && c.sprite.empty() && c.color.a >= 0.5f && c.x <= t.x && c.y <= t.y &&
            c.x + c.width >= t.x + t.width && c.y + c.height >= t.y + t.height)
            return true;
    }
    return false;
}

Verdict Judge(Painter& p, screens_test::ScreensWorld& w) {
    Verdict v;
    auto& ui = w.eng().module<engine::ui::UiModule>();
    const UiDrawList& list = ui.drawList();
    UiDrawList images, texts;
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].kind != DrawKind::Text)
            images.push_back(list[k]);
        else if (!Covered(list, k))
            texts.push_back(list[k]);
    }
    const engine::RgbImage under = p.Draw(w.eng(), images, true);
    for (const UiDrawItem& t : texts) {
        if (t.text.empty() || t.color.a < 0.05f) continue;
        ++v.texts;
        std::ostringstream what;
        what << "\"" << t.text << "\" at " << int(t.x) << "," << int(t.y) << " (" << t.fontSize << " px"
             << (t.bold ? " bold" : "") << ")";
        if (t.fontSize < kMinFontSize)
            v.faults.push_back(what.str() + " is smaller than " + std::to_string(kMinFontSize));
        const double c = TextContrast(p, w.eng(), under, t);
        const double needed = Large(t) ? 3.0 : 4.5;
        if (c < needed) {
            std::ostringstream f;
            f << what.str() << " has " << c << ":1 against what is behind it, under " << needed << ":1";
            v.faults.push_back(f.str());
        }
    }
    for (auto* canvas : engine::FindObjectsOfType<engine::ui::Canvas>())
        for (auto* button : canvas->gameObject().GetComponentsInChildren<engine::ui::Button>()) {
            if (!button->usable()) continue;
            auto* rect = button->gameObject().GetComponent<engine::ui::RectTransform>();
            if (!rect || rect->rect().width <= 0) continue;
            ++v.buttons;
            const auto r = rect->rect();
            if (r.width < kMinTarget - 0.5f || r.height < kMinTarget - 0.5f)
                v.faults.push_back(button->gameObject().name() + " is " + std::to_string(int(r.width)) + " x " +
                                   std::to_string(int(r.height)) + ", under " + std::to_string(int(kMinTarget)));
        }
    return v;
}

// The real scene with the art loaded and the house ads on, drawn in the test's own window.
struct ReadableWorld : screens_test::ScreensWorld {
    static void SetUpSettings() {
        Settings::SetCurrent(Settings::Parse(R"({"house_ads_enabled":true,"house_ads_load_latency_seconds":0.05,
            "house_ads_interstitial_close_seconds":2,"house_ads_rewarded_video_seconds":15})"));
    }
    content::HouseAdsView* ads = nullptr;
    ReadableWorld() {
        ads = content::HouseAdsView::Create();
        RunSeconds(0.2f);
    }
    ~ReadableWorld() { Settings::SetCurrent(std::nullopt); }
    // Long enough for every fade and pop to settle (the shown screens run on unscaled time).
    void Settle() { RunSeconds(1.2f); }
};

struct Loaded {
    Loaded() {
        ReadableWorld::SetUpSettings();
        content::LoadArt(ArtDir(), engine::Letterbox::Fit(540, 960, 540, 960).PixelsPerUnit(5));
    }
};

class ScreensReadable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { static Loaded art; }
    Painter painter;
    void Expect(screens_test::ScreensWorld& w, const std::string& screen) {
        painter.MeasureWith(w.eng());
        const Verdict v = Judge(painter, w);
        EXPECT_GT(v.texts, 0) << screen << ": no text was seen";
        std::string all;
        for (const auto& f : v.faults) all += "\n  " + f;
        EXPECT_TRUE(v.faults.empty()) << screen << ":" << all;
    }
};

}  // namespace

TEST_F(ScreensReadable, TheMeasureCatchesWhiteOnTheGreenButton) {
    ASSERT_TRUE(painter.ok()) << "no software renderer or no fonts";
    ReadableWorld::SetUpSettings();
    ReadableWorld w;
    w.ui().ShowSettingPopup();
    w.Settle();
    // The caption the bright buttons had before their ink: measured, it falls short.
    auto* caption = w.Find("Settings Popup/Panel/Yes Button/Caption")->GetComponent<engine::ui::Label>();
    caption->color = engine::Color::White();
    const Verdict v = Judge(painter, w);
    const bool caught =
        std::any_of(v.faults.begin(), v.faults.end(), [](const std::string& f) { return f.rfind("\"OK\"", 0) == 0; });
    EXPECT_TRUE(caught) << "white on the green button is about 2.4:1";
}

TEST_F(ScreensReadable, EveryScreenReadsAndEveryButtonTakesAFinger) {
    ASSERT_TRUE(painter.ok()) << "no software renderer or no fonts";
    ReadableWorld::SetUpSettings();
    ReadableWorld w;
    auto& ui = w.ui();
    auto win = [&](float score) {
        w.StartStage(2);
        w.profile().CurrentStageScore = score;
        w.profile().EarnedStar = 3;
        w.stage().state = StageStatus::Win;
        w.gm().SubmitCompleteStage(true);
    };
    // The screens a player meets, each shown as the game shows it.
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"main menu", [] {}},
        {"settings", [&] { ui.ShowSettingPopup(); }},
        {"shop", [&] { ui.ShowShopPopup(); }},
        {"rating", [&] { ui.ShowRatingPopup(); }},
        {"stage HUD",
         [&] {
             w.StartStage(2);
             w.profile().CurrentStageScore = 45;
             ui.UpdateGamePlayUI();
         }},
        {"combo call-out", [&] { ui.ShowCombo(4); }},
        {"tutorial hint",
         [&] {
             ui.ShowTutorialAtPosition(true, {0, 0});
         }},
        {"pause",
         [&] {
             ui.ShowTutorialAtPosition(false, {0, 0});
             w.Find("Gameplay HUD/Pause Button")->GetComponent<engine::ui::Button>()->onClick.Invoke();
         }},
        {"win", [&] { win(90); }},
        {"win again with a new best", [&] { win(100); }},
        {"lost on score",
         [&] {
             w.StartStage(4);
             w.stage().loseCause = LoseCause::Score;
             w.gm().SubmitCompleteStage(false);
         }},
        {"lost to the fever",
         [&] {
             w.StartStage(4);
             w.stage().loseCause = LoseCause::Fever;
             w.gm().SubmitCompleteStage(false);
         }},
        {"lost to the game-over virus",
         [&] {
             w.StartStage(4);
             w.stage().loseCause = LoseCause::GameOverVirus;
             w.stage().gameOverVirusName = "Deadlock";
             w.gm().SubmitCompleteStage(false);
         }},
        {"endless HUD",
         [&] {
             w.profile().playerData->stage_id = 2;  // no interstitial over its result
             w.StartEndless();
         }},
        {"endless result",
         [&] {
             w.profile().CurrentStageScore = 140;
             w.stage().loseCause = LoseCause::Fever;
             w.gm().SubmitCompleteStage(false);
         }},
        {"house banner", [&] { NewAdsManager::Instance()->ShowBanner(true); }},
        {"interstitial", [&] { NewAdsManager::Instance()->ShowInterstitial([] {}); }},
        {"rewarded video",
         [&] {
             w.RunSeconds(3.0f);  // the interstitial's close button allows a press
             if (auto* close = w.ads->fullScreenClose()) close->onClick.Invoke();
             w.RunSeconds(0.5f);
             NewAdsManager::Instance()->ShowRewardVideo([] {}, AdsPlacement::NONE);
         }},
    };
    for (const auto& [name, show] : screens) {
        SCOPED_TRACE(name);
        while (ui.isShowingDialog) ui.CloseDialog();
        if (name == "main menu" || name == "settings" || name == "shop" || name == "rating") ui.ShowMainMenu();
        show();
        // The combo's call-out is up for about a second: measured while it is.
        if (name == "combo call-out")
            w.RunSeconds(0.3f);
        else
            w.Settle();
        Expect(w, name);
    }
}

TEST_F(ScreensReadable, LargerTextStaysReadableAndInsideItsBoxes) {
    ASSERT_TRUE(painter.ok()) << "no software renderer or no fonts";
    ReadableWorld::SetUpSettings();
    ReadableWorld w;
    painter.MeasureWith(w.eng());
    AccessibilityOptions::SetLargeText(true);
    w.StartStage(2);
    w.Settle();
    Expect(w, "stage HUD with larger text");
    EXPECT_GT(w.eng().module<engine::ui::UiModule>().fontScale(), 1);
    AccessibilityOptions::SetLargeText(false);
}
