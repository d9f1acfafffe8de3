/*
 * Checks how the weights for dropping cut parts are loaded and drawn. A configuration starts out
 * null, is filled from the built-in resource by the first engine step, and can then be replaced
 * through LoadData. GetRandomDroppingType draws by the weights in force, so the draw tests install
 * their own weights without stepping the engine.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "common/DataFixture.h"
#include "data/GamePlayTestingConfig.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
// Counts the Gravity results; the remaining draws are fades.
int gravityDraws(GamePlayTestingConfig& cfg, int draws) {
    int n = 0;
    for (int i = 0; i < draws; ++i)
        if (cfg.GetRandomDroppingType() == DroppingPartType::Gravity) ++n;
    return n;
}
}  // namespace

TEST(GamePlayTestingConfig, DrawsFollowTheWeights) {
    struct Case {
        int gravity, fade;
        int minGravity, maxGravity;  // of 4000 draws
    };
    // Weights 3 and 1 expect 4000 * 3 / 4 = 3000 Gravity draws, and equal weights expect 2000,
    // each with 150 to spare either way. Weights that are both 0 must still give an answer, which
    // is fade. For 1 against INT32_MAX the expected count is about 0.000002, so 0 is required.
    for (const Case& c : std::vector<Case>{{3, 1, 2850, 3150},
                                           {0, 5, 0, 0},
                                           {5, 0, 4000, 4000},
                                           {0, 0, 0, 0},
                                           // Weights whose sum passes the int range keep their odds.
                                           {INT32_MAX, INT32_MAX, 1850, 2150},
                                           {1, INT32_MAX, 0, 0}}) {
        // A new engine with a fixed seed for each case makes the counts repeat from run to run.
        EngineInTempFolder env(777);
        auto* cfg = GamePlayTestingConfig::Instance();
        cfg->gameTestingConfigs = std::make_shared<GameTestingConfigs>();
        cfg->gameTestingConfigs->droppingTypeRate = {c.gravity, c.fade};
        const int n = gravityDraws(*cfg, 4000);
        EXPECT_GE(n, c.minGravity) << c.gravity << ":" << c.fade;
        EXPECT_LE(n, c.maxGravity) << c.gravity << ":" << c.fade;
    }
}

TEST(GamePlayTestingConfig, NoConfigurationAlwaysFades) {
    EngineInTempFolder env;
    auto* cfg = GamePlayTestingConfig::Instance();
    // The engine has not stepped yet, so nothing is loaded; a draw must cope with the null
    // configuration.
    ASSERT_EQ(cfg->gameTestingConfigs, nullptr);
    EXPECT_EQ(gravityDraws(*cfg, 50), 0);
}

TEST(GamePlayTestingConfig, BuiltInIsInForceFromTheFirstFrame) {
    EngineInTempFolder env;
    auto* cfg = GamePlayTestingConfig::Instance();
    env.eng->Step(1.0f / 60);
    ASSERT_NE(cfg->gameTestingConfigs, nullptr);
    EXPECT_GT(cfg->gameTestingConfigs->droppingTypeRate.GetTotalRate(), 0);
}

TEST(GamePlayTestingConfig, DownloadedFileReplacesAndBadFilesFallBack) {
    EngineInTempFolder env;
    auto* cfg = GamePlayTestingConfig::Instance();
    cfg->LoadData(env.dir.write(
        "good.json", R"({"droppingTypeRate":{"gravity_rate":7,"fade_in_duration_rate":2},"otherConfig":4,"x":1})"));
    ASSERT_NE(cfg->gameTestingConfigs, nullptr);
    EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.gravity_rate, 7);
    EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.fade_in_duration_rate, 2);
    EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.GetTotalRate(), 9);
    EXPECT_EQ(cfg->gameTestingConfigs->otherConfig, 4);

    {
        engine::LogCapture log;
        cfg->LoadData(env.dir.file("gameplay_testing_config.json"));  // absent: keeps what is in force
        EXPECT_TRUE(log.contains("Cannot found data"));
        EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.gravity_rate, 7);
    }

    // Decoding the resource directly gives the values to compare with, so changing the built-in
    // weights does not break the test.
    const auto builtin = GamePlayTestingConfig::Decode(*engine::Resources::LoadText("gameplay_testing_config"));
    ASSERT_NE(builtin, nullptr);
    // A file that exists but is no JSON object brings back the built-in values, whereas an absent
    // file changes nothing. "[1,2]" is valid JSON and still refused.
    for (const char* text : {"", "not json", "[1,2]"}) {
        cfg->LoadData(env.dir.write("bad.json", text));
        ASSERT_NE(cfg->gameTestingConfigs, nullptr) << text;
        EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.gravity_rate, builtin->droppingTypeRate.gravity_rate);
    }

    // Missing keys read as 0.
    cfg->LoadData(env.dir.write("partial.json", R"({"droppingTypeRate":{"gravity_rate":"3"}})"));
    // The weight "3" is a string, not a number, so it reads as 0 just like the missing key, and
    // the total is 0.
    EXPECT_EQ(cfg->gameTestingConfigs->droppingTypeRate.GetTotalRate(), 0);
}

TEST(GamePlayTestingConfig, IntegersOutsideThirtyTwoBitsAreMissingWithALogLine) {
    engine::LogCapture log;
    const auto cfg = GamePlayTestingConfig::Decode(
        R"({"droppingTypeRate":{"gravity_rate":3000000000,"fade_in_duration_rate":2147483647},)"
        R"("otherConfig":-10000000000})");
    ASSERT_NE(cfg, nullptr);
    // A value too large becomes 0 and is not clamped to the top of the range; INT32_MAX itself
    // still fits and is kept without a log line.
    EXPECT_EQ(cfg->droppingTypeRate.gravity_rate, 0);
    EXPECT_EQ(cfg->droppingTypeRate.fade_in_duration_rate, INT32_MAX);
    EXPECT_EQ(cfg->otherConfig, 0);
    EXPECT_TRUE(log.contains("\"gravity_rate\" 3000000000 is outside the 32-bit range"));
    EXPECT_TRUE(log.contains("\"otherConfig\" -10000000000 is outside the 32-bit range"));
    EXPECT_FALSE(log.contains("fade_in_duration_rate"));
    // The sum of two weights at the top of the range is exact.
    const DroppingTypeRate top{INT32_MAX, INT32_MAX};
    // The total is 4294967294, which needs a 64-bit sum; a 32-bit addition would overflow.
    EXPECT_EQ(top.GetTotalRate(), 2 * static_cast<int64_t>(INT32_MAX));
}
