#include "autoplay/Autoplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioHandler.h"
#include "common/GameplayWorld.h"
#include "common/StageRows.h"
#include "engine/io/Log.h"
#include "services/AnalyticManager.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {

struct PlayRecord {
    float score = 0;
    int stars = -1;
    StageStatus result = StageStatus::None;
    int cuts = 0;
    int swipes = 0;
    std::vector<std::string> killed;  // in the order they were done
    std::vector<std::string> events;  // log lines, analytics events and sounds
};

// A stage 4 of its own (13 viruses of the three gentlest kinds), played to its
// end by the bot, so that balancing the built-in table leaves the test alone.
PlayRecord PlayStageFour(uint32_t seed, const autoplay::PlayerSkill* skill = nullptr) {
    engine::LogCapture log;
    GameplayWorld w(seed);
    testing_support::InsertStageRow(4, {{1, 5}, {2, 4}, {3, 4}}, {80, 95, 120, 140});
    auto* bot = engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
    if (skill) bot->SetSkill(*skill, seed + 1);
    w.StartStage(4);
    testing_support::RunUntil(
        w.eng(), [&] { return w.gm().GameManagerState != GameState::Playing; }, 60 * 300);
    PlayRecord r;
    r.score = w.stage().score;
    r.stars = w.stage().EarnStar;
    r.result = w.stage().state;
    r.cuts = w.stage().numberCut;
    r.swipes = bot->swipeCount();
    r.killed = w.stage().listKilledVirusName;
    // Paths name this run's fresh folder; the rest of a line must match exactly.
    const std::string dir = w.dir();
    for (auto& e : log.entries()) {
        std::string line = e.message;
        for (size_t at; (at = line.find(dir)) != std::string::npos;) line.replace(at, dir.size(), "<dir>");
        r.events.push_back(line);
    }
    for (auto& e : AnalyticManager::Instance()->sentEvents()) r.events.push_back("event " + DescribeEvent(e));
    for (auto& s : AudioHandler::Instance()->played()) r.events.push_back("sound " + s.clipName);
    return r;
}

}  // namespace

TEST(AutoplayBot, PlaysAWholeStageToAWin) {
    const PlayRecord r = PlayStageFour(12345);
    EXPECT_EQ(r.result, StageStatus::Win);
    EXPECT_EQ(r.killed.size(), 13u);
    EXPECT_GE(r.cuts, 11) << "the bot should cut nearly everything";
    EXPECT_GE(r.stars, 1);
}

TEST(AutoplayBot, SameSeedAndScriptGiveTheSamePlay) {
    const PlayRecord a = PlayStageFour(777);
    const PlayRecord b = PlayStageFour(777);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.stars, b.stars);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.swipes, b.swipes);
    EXPECT_EQ(a.killed, b.killed);
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.events, b.events);
    // The record is fine-grained enough to tell two seeds apart.
    const PlayRecord c = PlayStageFour(778);
    EXPECT_NE(a.events, c.events);
}

TEST(AutoplayBot, PerfectIsTheDefaultSkill) {
    const autoplay::PlayerSkill* perfect = autoplay::FindSkill("perfect");
    ASSERT_NE(perfect, nullptr);
    EXPECT_TRUE(perfect->perfect);
    const PlayRecord byDefault = PlayStageFour(4242);
    const PlayRecord chosen = PlayStageFour(4242, perfect);
    EXPECT_EQ(byDefault.events, chosen.events);
    EXPECT_EQ(byDefault.swipes, chosen.swipes);
}

TEST(AutoplayBot, HumanSkillsMissWhatThePerfectBotCuts) {
    // Summed over a few seeds, so one lucky play does not decide it.
    int cuts[3] = {0, 0, 0};
    const char* names[3] = {"novice", "expert", "perfect"};
    for (uint32_t seed : {21u, 22u, 23u, 24u})
        for (int i = 0; i < 3; ++i) cuts[i] += PlayStageFour(seed, autoplay::FindSkill(names[i])).cuts;
    EXPECT_LT(cuts[0], cuts[1]);
    EXPECT_LE(cuts[1], cuts[2]);
    EXPECT_LT(cuts[0], 4 * 13) << "a novice is not perfect";
}

TEST(AutoplayBot, HumanSkillPlaysTheSameFromTheSameSeeds) {
    const autoplay::PlayerSkill* casual = autoplay::FindSkill("casual");
    ASSERT_NE(casual, nullptr);
    const PlayRecord a = PlayStageFour(99, casual);
    const PlayRecord b = PlayStageFour(99, casual);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.swipes, b.swipes);
    EXPECT_GT(a.swipes, 0);
}
