/*
 * Checks that a recorded game survives being written to text and read back, that damaged text is
 * refused with a telling message, and that playing a replay reaches the recorded result. One
 * helper builds a small replay by hand for the text tests; the other lets a bot play a real stage
 * while the recorder runs, for the playback tests. Recording has a fixed order: the engine, the
 * recorder's Begin, the stage's preparation and one step, then the bot and the stage's start. A
 * replay made that way goes from recorder through text and parser to playback.
 */
#include "content/Replay.h"

#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "common/TempFolder.h"
#include "content/ReplayPlayback.h"
#include "content/ReplayRecorder.h"
#include "engine/core/BuildInfo.h"
#include "engine/io/Log.h"
#include "gameplay/GameManager.h"

using namespace Quellora;
using namespace Quellora::content;
using testing_support::TempFolder;

namespace {

// A stage played by the scripted player from the gameplay scene, recorded.
Replay RecordStage(int stage, const std::string& level, uint32_t seed) {
    engine::Log::SetEchoToStderr(false);
    // Declared before the engine and so destroyed after it: the folder outlives the engine that
    // was given its paths.
    TempFolder dir;
    engine::EngineOptions o;
    o.seed = seed;
    o.persistentDataPath = dir.file("data");
    o.temporaryCachePath = dir.file("cache");
    o.dataStorage = engine::DataStorage::Memory;
    engine::Engine eng(o);
    auto& recorder = eng.module<ReplayRecorder>();
    ReplayHeader h = ReplayRecorder::HeaderNow("balance");
    h.level = level;
    h.stage = stage;
    recorder.Begin(h);
    PrepareStagePlay("", "");
    eng.Step(1.0f / 60);
    // The bot gets a seed of its own, but both seeds follow from the one argument: 77 for the
    // engine gives 84 for the bot.
    engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>()->SetSkill(*autoplay::FindSkill(level),
                                                                                       seed + 7);
    StartStagePlay(stage);
    // The limit is 18000 steps, 300 seconds of game time at 60 steps a second, so a stage that
    // never leaves Playing ends the loop instead of hanging the test.
    for (int i = 0; i < 60 * 300 && GameManager::Instance()->GameManagerState == GameState::Playing; ++i)
        eng.Step(1.0f / 60);
    return recorder.Snapshot();
}

Replay Sample() {
    Replay r;
    r.header.version = "0.1+test";
    r.header.mode = "window";
    r.header.seed = 4242;
    r.header.stageTables = {{"", "ab"}, {"/tmp/x.csv", "cd"}};
    r.header.settings = "{\"house_ads_enabled\":true}";
    r.header.save = "{\"stage_id\":3,\"listOwnSkinId\":[]}";
    ReplayEvent touch, pointer, key, resize;
    touch.input = {engine::InputEvent::Kind::Move, 0, {123.456789f, 1e-7f}};
    pointer.type = ReplayEvent::Type::Pointer;
    pointer.phase = engine::TouchPhase::Ended;
    pointer.canvas = {540.25f, 1919.75f};
    key.type = ReplayEvent::Type::Key;
    key.key = "back";
    resize.type = ReplayEvent::Type::Resize;
    resize.width = 720;
    resize.height = 1280;
    // Counted from zero, frames 1, 2, 3 and 5 are quiet. The result at frame 2 falls inside the
    // first quiet run and splits it, which the text test relies on; the one at frame 5 belongs to
    // the last frame.
    r.frames = {{{touch, pointer}, 0.0166666675f}, {{}, 0.0166666675f}, {{}, 0.0166666675f}, {{}, 0.0166666675f},
                {{key, resize}, 0.031f},           {{}, 0.0166666675f}};
    r.results = {{2, 1, true, 3, 96}, {5, 2, false, 0, 14}};
    return r;
}

}  // namespace

TEST(Replay, FileReadsBackExactly) {
    const Replay r = Sample();
    const std::string text = FormatReplay(r);
    // Quiet frames of one step length share a line, but not across a result.
    EXPECT_NE(text.find("\ns 0.0166666675\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nr 2 1 1 3 96\ns 0.0166666675\n"), std::string::npos) << text;
    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, back, error)) << error << "\n" << text;
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(back.frames[i].dt, r.frames[i].dt);
        ASSERT_EQ(back.frames[i].events.size(), r.frames[i].events.size());
    }
    // Compared without tolerance: 123.456789f is stored as about 123.456787, and those nine digits
    // are enough to get the same float back.
    EXPECT_EQ(back.frames[0].events[0].input.pos.x, 123.456789f);
    EXPECT_EQ(back.frames[0].events[0].input.pos.y, 1e-7f);
    EXPECT_EQ(back.frames[0].events[1].canvas.y, 1919.75f);
    EXPECT_EQ(back.frames[4].events[1].width, 720);
    EXPECT_EQ(back.results, r.results);
    EXPECT_EQ(back.header.save, r.header.save);
    EXPECT_EQ(back.header.stageTables[1].file, "/tmp/x.csv");
    // Formatting the parsed replay again covers fields not compared above, such as the key, the
    // height and the settings.
    EXPECT_EQ(FormatReplay(back), text);
}

TEST(Replay, BrokenFilesAreRefusedWithTheirLine) {
    const std::string good = FormatReplay(Sample());
    // Replaces the first match only. If the format changes and the piece is no longer there, find
    // gives npos and replace throws std::out_of_range, so a case can't quietly test undamaged
    // text.
    auto without = [&](const std::string& what, const std::string& with) {
        std::string t = good;
        t.replace(t.find(what), what.size(), with);
        return t;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"a picture", "not a replay"},
        {good.substr(0, good.size() - 4), "cut short"},
        {without("t m 0 ", "t x 0 "), "line 3: unknown event"},
        {without("t m 0 123.456787", "t m 0 nan"), "line 3: an input event"},
        {without("r 2 1 1 3 96", "r 99 1 1 3 96"), "a result before its frame"},
        {without("r 2 1 1 3 96", "r 2 1 1 4 96"), "a result is"},
        {without("\"mode\":\"window\"", "\"mode\":\"arcade\""), "line 2: unknown mode"},
        {without("\"seed\":4242", "\"seed\":\"x\""), "line 2: the header's seed"},
        // Found by the fuzzer: a number no field holds was converted anyway.
        {without("\"clock\":0", "\"clock\":4.4e68"), "line 2: the header's seed"},
        {without("\"mode\":\"window\"", "\"mode\":7"), "line 2: the header lacks a value or holds one"},
        {good + "more\n", "text after the end"},
    };
    for (const auto& [text, message] : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, r, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Replay, ARecordedStagePlaysBackToTheSameResult) {
    for (const char* level : {"novice", "expert"}) {
        SCOPED_TRACE(level);
        const Replay recorded = RecordStage(3, level, 77);
        ASSERT_EQ(recorded.results.size(), 1u);
        EXPECT_EQ(recorded.results[0].stage, 3);
        EXPECT_EQ(recorded.header.version, engine::BuildVersion());
        ASSERT_EQ(recorded.header.stageTables.size(), 1u);
        EXPECT_EQ(recorded.header.stageTables[0].file, "");
        // Through the file, as the tool writes it and the game reads it.
        Replay read;
        std::string error;
        ASSERT_TRUE(ParseReplay(FormatReplay(recorded), read, error)) << error;
        const ReplayOutcome out = PlayStageReplay(read);
        EXPECT_TRUE(out.same()) << out.refused << out.difference;
        EXPECT_EQ(out.frames, recorded.frames.size());
        // Without its touches the same frames come to another end: the replay is the player's.
        Replay still = read;
        // Only the events go. The step lengths stay, so the idle run has the same frames and
        // timing and differs in its input alone.
        for (auto& f : still.frames) f.events.clear();
        const ReplayOutcome idle = PlayStageReplay(still);
        EXPECT_TRUE(idle.refused.empty());
        EXPECT_FALSE(idle.difference.empty());
    }
}

TEST(Replay, OtherBuildsAndOtherTablesRefuseToPlay) {
    Replay r = RecordStage(1, "casual", 5);
    Replay other = r;
    other.header.version = "0.0+elsewhere";
    EXPECT_NE(PlayStageReplay(other).refused.find("recorded by build 0.0+elsewhere"), std::string::npos);
    TempFolder dir;
    const std::string table = dir.write("stages.csv", "stage_id,max_point\n1,10\n");
    // Back to the recording's own build version, so that this refusal can come only from the
    // table.
    other = r;
    // The table must be described before it is rewritten. Both texts have the same length and
    // differ in one digit, 10 against 11, so comparing path or size alone would miss the change.
    other.header.stageTables = {DescribeTable(table, "stage_data")};
    dir.write("stages.csv", "stage_id,max_point\n1,11\n");
    const ReplayOutcome out = PlayStageReplay(other);
    EXPECT_NE(out.refused.find("recorded with other tables: the stage table " + table), std::string::npos)
        << out.refused;
    EXPECT_TRUE(out.results.empty());
}
