/*
 * Runs the static preference calls against real files in a temporary folder. Each test first
 * builds an engine whose persistent data path is that folder; the calls name no engine, so which
 * values they see depends on the engine built before them. Values set stay in memory until Save
 * writes them to prefs.json as JSON, and a later engine on the same folder reads them back. The
 * tests also cover a file that does not parse, a save cut short and text that JSON cannot hold.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/PlayerPrefs.h"

using engine::PlayerPrefs;
using testing_support::TempFolder;

namespace {
engine::EngineOptions optionsFor(const TempFolder& dir) {
    engine::EngineOptions o;
    o.persistentDataPath = dir.path();
    o.temporaryCachePath = dir.file("cache");
    return o;
}
}  // namespace

TEST(PlayerPrefs, DefaultsKeysAndDeletion) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::SetInt("k", 3);
    PlayerPrefs::SetString("s", "hello");
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 3);
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "hello");
    // A value of the other kind reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
    EXPECT_FALSE(engine::Files::Exists(dir.file("prefs.json")));  // nothing written before Save
}

TEST(PlayerPrefs, SaveWritesJsonThatTheNextRunReads) {
    TempFolder dir;
    {
        // The inner scope ends this engine before the second one is built, so the later reads have
        // to come from the file.
        engine::Engine eng(optionsFor(dir));
        PlayerPrefs::SetInt("sound", 0);
        PlayerPrefs::SetString("name", "Ana");
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["sound"], 0);
    EXPECT_EQ(j["name"], "Ana");
    engine::Engine eng(optionsFor(dir));
    // The default of 1 differs from the stored 0, so a lost entry cannot pass for a saved one.
    EXPECT_EQ(PlayerPrefs::GetInt("sound", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("name", ""), "Ana");
}

TEST(PlayerPrefs, EachEngineStartsFromItsOwnFolder) {
    TempFolder a, b;
    {
        engine::Engine eng(optionsFor(a));
        PlayerPrefs::SetInt("x", 5);
        PlayerPrefs::Save();
    }
    engine::Engine eng(optionsFor(b));
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST(PlayerPrefs, UnreadableFileStartsWithDefaults) {
    TempFolder dir;
    dir.write("prefs.json", "{not json");
    engine::Engine eng(optionsFor(dir));
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("x", 9), 9);
    EXPECT_TRUE(log.contains("Preferences file is not readable"));
}

TEST(PlayerPrefs, SaveInterruptedBeforeRenameKeepsThePreviousFile) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    PlayerPrefs::SetInt("x", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("x", 2);
    // Returning false stops Save after the new text is prepared but before it replaces prefs.json.
    // The hook is static, so it must be cleared again or later saves would fail too.
    engine::Files::beforeRenameHook = [](const std::string&) { return false; };
    EXPECT_FALSE(PlayerPrefs::Save());
    engine::Files::beforeRenameHook = nullptr;
    EXPECT_EQ(nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")))["x"], 1);
}

TEST(PlayerPrefs, TextThatIsNotUtf8IsSavedNotThrownOn) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    PlayerPrefs::SetInt("x", 4);
    // The bytes 0xff and 0xfe never occur in valid UTF-8, and nlohmann's dump throws on such text
    // by default.
    PlayerPrefs::SetString("name", std::string("A\xff\xfe"));
    bool saved = false;
    EXPECT_NO_THROW(saved = PlayerPrefs::Save());
    EXPECT_TRUE(saved);
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["x"], 4);
    // Only the leading A is checked, which leaves open what becomes of the two bad bytes.
    EXPECT_EQ(j["name"].get<std::string>().front(), 'A');
}
