/*
 * Checks how virus rows are read from CSV lines, how ids find their rows, templates and name
 * sprites, and how cut sounds reach the connected player. Parsing tests pass lines directly to the
 * parser, while the others use the shared VirusDataHelper instance under an EngineInTempFolder. A
 * cell that cannot be read gives 0, but a column that is absent leaves the field's default, and
 * several tests turn on that difference. The built-in table is then checked for the balance the
 * game needs.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/DataFixture.h"
#include "data/CutSoundPlayer.h"
#include "data/VirusDataHelper.h"
#include "engine/io/Log.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
const std::string kHeader = "id,name,damage,score,speed,fixed_speed,multiple_stage_speed,dropping_type,killed_effect";

std::shared_ptr<VirusData> onlyRow(const std::vector<std::string>& lines) {
    return testing_support::OnlyRow<VirusDataHelper>(lines);
}

// Records the kinds it was asked to sound; connected for one test.
struct RecordingCutSounds final : CutSoundPlayer {
    std::vector<int> asked;
    // The player is reached through a shared pointer to this object, so the destructor has to
    // clear it. Otherwise later sounds would go to an object that no longer exists.
    RecordingCutSounds() { CutSoundPlayer::Connect(this); }
    ~RecordingCutSounds() { CutSoundPlayer::Connect(nullptr); }
    void PlayCutVirusSound(int virus_id) override { asked.push_back(virus_id); }
};
}  // namespace

TEST(VirusDataHelper, ReadsAFullRow) {
    const auto v = onlyRow({kHeader, "7,Blob,0.5,10,1,0,1.2,like_a_wind,none"});
    EXPECT_EQ(v->id, 7);
    EXPECT_EQ(v->name, "Blob");
    EXPECT_FLOAT_EQ(v->damage, 0.5f);
    EXPECT_FLOAT_EQ(v->score, 10);
    EXPECT_FLOAT_EQ(v->speed, 1);
    EXPECT_FLOAT_EQ(v->fixedSpeed, 0);
    EXPECT_FLOAT_EQ(v->multipleStageSpeed, 1.2f);
    EXPECT_EQ(v->fallingType, FallingType::LikeAWind);
    EXPECT_EQ(v->killEffect, KilledEffect::None);
}

TEST(VirusDataHelper, EmptySpeedReadsZeroButAMissingColumnKeepsTheDefault) {
    // The cell is there but empty, so it is read as a number and gives 0, not the default speed of
    // 1.
    EXPECT_FLOAT_EQ(onlyRow({kHeader, "1,A,0.5,10,,0,1,free_fall,none"})->speed, 0);
    const auto noSpeedColumn = onlyRow({"id,name,score", "1,A,3"});
    EXPECT_FLOAT_EQ(noSpeedColumn->speed, 1);
    EXPECT_FLOAT_EQ(noSpeedColumn->damage, 0);
    // A short line leaves later columns at their defaults too.
    const auto shortLine = onlyRow({kHeader, "2"});
    // The line ends after the id, so the name is never assigned and keeps its placeholder.
    EXPECT_EQ(shortLine->name, "dummy_virus_name");
    EXPECT_FLOAT_EQ(shortLine->speed, 1);
}

TEST(VirusDataHelper, UnparsableNumbersReadZero) {
    // A cell has to be a number as a whole: "1;5" gives 0, not the 1 it starts with.
    const auto v = onlyRow({kHeader, "x,A,hot,1;5,fast,0,1,free_fall,none"});
    EXPECT_EQ(v->id, 0);
    EXPECT_FLOAT_EQ(v->damage, 0);
    EXPECT_FLOAT_EQ(v->score, 0);
    EXPECT_FLOAT_EQ(v->speed, 0);
}

TEST(VirusDataHelper, MovementAndEffectWordsAreExactAndCaseSensitive) {
    struct Case {
        std::string word;
        FallingType falling;
    };
    // Words that are not matched exactly fall back to free fall without an error, and that
    // includes a wrong case or a leading space.
    for (const Case& c : std::vector<Case>{{"free_fall", FallingType::FreeFalling},
                                           {"like_a_wind", FallingType::LikeAWind},
                                           {"fall_zig_zag", FallingType::ZigZag},
                                           {"Like_A_Wind", FallingType::FreeFalling},
                                           {"FALL_ZIG_ZAG", FallingType::FreeFalling},
                                           {" fall_zig_zag", FallingType::FreeFalling},
                                           {"", FallingType::FreeFalling}})
        EXPECT_EQ(VirusDataHelper::parseFallingType(c.word), c.falling) << c.word;
    EXPECT_EQ(VirusDataHelper::parseKilledEffect("game_over"), KilledEffect::GameOver);
    EXPECT_EQ(VirusDataHelper::parseKilledEffect("Game_Over"), KilledEffect::None);
    EXPECT_EQ(VirusDataHelper::parseKilledEffect("none"), KilledEffect::None);
    // Tabs and line breaks are gone before the words are compared, so an effect word with a
    // carriage return behind it is still recognised in a row.
    EXPECT_EQ(onlyRow({kHeader, "1,A,0,0,1,0,1,fall_zig_zag\t,game_over\r"})->killEffect, KilledEffect::GameOver);
}

TEST(VirusDataHelper, BlankLinesAndExtraFieldsAreNotRows) {
    // A line of spaces would add a virus of id 0 that the endless run can release.
    const auto rows = VirusDataHelper::ParseLines({"id,name", "", "1,A,extra,more", "\r\n", "   ", " ,"});
    // What remains is the one line with real cells; its fields past the two headings are dropped.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name, "A");
}

TEST(VirusDataHelper, BuiltInTableWithAByteOrderMarkKeepsItsIds) {
    // The three bytes in front are the UTF-8 byte order mark. Left there, they would become part
    // of the first heading, "id" would not be recognised, and the 7 would be lost.
    const auto v =
        onlyRow(CSVManager::SplitResourceText("\xEF\xBB\xBF" + kHeader + "\n7,Blob,0.5,10,1,0,1,free_fall,none"));
    EXPECT_EQ(v->id, 7);
}

TEST(VirusDataHelper, NumbersBeyondTheLimitReadZeroWithALogLine) {
    engine::LogCapture log;
    // The limit holds for both signs, so -100001 is refused just as -1e30 is. The value 3e38 still
    // fits in a float, which means the limit and not the number format turns it away.
    const auto v = onlyRow({kHeader, "7,Blob,100000,-1e30,1,3e38,-100001,free_fall,none"});
    EXPECT_FLOAT_EQ(v->damage, 100000);  // the limit itself is taken
    EXPECT_FLOAT_EQ(v->score, 0);
    EXPECT_FLOAT_EQ(v->fixedSpeed, 0);
    EXPECT_FLOAT_EQ(v->multipleStageSpeed, 0);
    // Three cells are refused and each has its own line in the log.
    EXPECT_EQ(log.countContaining("Virus table: virus 7 has"), 3);
    EXPECT_TRUE(log.contains("score -1e30"));
}

TEST(VirusDataHelper, LookupsReturnTheFirstMatchOrNone) {
    EngineInTempFolder env;
    auto* helper = VirusDataHelper::Instance();
    helper->LoadData(env.dir.write("v.csv", "id,name\n3,First\n3,Second\n"));
    // The second load adds to the rows already read, 2 + 1 = 3, even though it reuses the file
    // name.
    helper->LoadData(env.dir.write("v.csv", "id,name\n4,Other\n"));
    ASSERT_EQ(helper->listVirusData.size(), 3u);
    EXPECT_EQ(helper->GetVirus(3)->name, "First");
    EXPECT_EQ(helper->GetVirus(5), nullptr);

    const auto tplA = engine::MakeTemplate("a", [](engine::GameObject&) {});
    const auto tplB = engine::MakeTemplate("b", [](engine::GameObject&) {});
    // These lists are searched by id on their own: no loaded virus has id 2, yet its template is
    // found. Of two entries for one id the first is returned.
    helper->listMappingData = {{2, tplA}, {2, tplB}};
    EXPECT_EQ(helper->getVirusTemplate(2), tplA);
    EXPECT_EQ(helper->getVirusTemplate(1), nullptr);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "name_2";
    helper->listMappingVirusNameSprite = {{2, sprite}};
    EXPECT_EQ(helper->GetVirusNameSprite(2), sprite);
    EXPECT_EQ(helper->GetVirusNameSprite(3), nullptr);
}

TEST(VirusDataHelper, BuiltInTableHasElevenDistinctKinds) {
    EngineInTempFolder env;
    auto* helper = VirusDataHelper::Instance();
    helper->LoadData("");
    ASSERT_EQ(helper->listVirusData.size(), 11u);
    std::set<std::string> names;
    std::set<FallingType> movements;
    int gameOverKinds = 0, fixedKinds = 0;
    // Finding ids 1 to 11 among exactly eleven rows also proves that no id is used twice.
    for (int id = 1; id <= 11; ++id) {
        const auto v = helper->GetVirus(id);
        ASSERT_NE(v, nullptr) << id;
        names.insert(v->name);
        movements.insert(v->fallingType);
        if (v->fixedSpeed != 0) ++fixedKinds;
        if (v->killEffect == KilledEffect::GameOver) {
            ++gameOverKinds;
            // Cutting a virus that ends the game must earn nothing.
            EXPECT_EQ(v->score, 0);
        } else {
            // 37 to 39 degrees takes four to eight misses.
            EXPECT_GE(v->damage, 2.0f / 8);
            // The two degrees divided by the damage give the misses: 0.25 allows eight and 0.5
            // allows four.
            EXPECT_LE(v->damage, 2.0f / 4);
            EXPECT_GT(v->score, 0);
        }
    }
    EXPECT_EQ(names.size(), 11u);
    // The three movement words each have to be used by at least one kind.
    EXPECT_EQ(movements.size(), 3u);
    EXPECT_EQ(gameOverKinds, 1);
    EXPECT_GE(fixedKinds, 1);
}

TEST(VirusDataHelper, CutSoundGoesToTheConnectedPlayerOnly) {
    EngineInTempFolder env;
    auto* helper = VirusDataHelper::Instance();
    helper->PlayCutVirusSound(3);  // nothing connected: quiet
    // From here to the end of the test the recorder is connected.
    RecordingCutSounds sounds;
    // Ids 0 and 12 lie outside the built-in table and are passed on all the same, so the helper
    // must not filter them.
    for (int id : {0, 3, 11, 12}) helper->PlayCutVirusSound(id);
    EXPECT_EQ(sounds.asked, (std::vector<int>{0, 3, 11, 12}));  // the player decides which kinds sound
}
