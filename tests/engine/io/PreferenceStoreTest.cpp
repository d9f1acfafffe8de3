#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/PreferenceStore.h"

using engine::PreferenceStore;
using testing_support::TempFolder;

namespace {
engine::EngineOptions optionsFor(const TempFolder& dir) {
    engine::EngineOptions o;
    o.persistentDataPath = dir.path();
    o.temporaryCachePath = dir.file("cache");
    return o;
}
}  // namespace

TEST(PreferenceStore, DefaultsKeysAndDeletion) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(PreferenceStore::current().GetInt("k", 7), 7);
    EXPECT_FALSE(PreferenceStore::current().HasKey("k"));
    PreferenceStore::current().SetInt("k", 3);
    PreferenceStore::current().SetString("s", "hello");
    EXPECT_TRUE(PreferenceStore::current().HasKey("k"));
    EXPECT_EQ(PreferenceStore::current().GetInt("k", 7), 3);
    EXPECT_EQ(PreferenceStore::current().GetString("s", "d"), "hello");
    // A value of the other kind reads as the default.
    EXPECT_EQ(PreferenceStore::current().GetInt("s", -1), -1);
    EXPECT_EQ(PreferenceStore::current().GetString("k", "d"), "d");
    PreferenceStore::current().DeleteKey("k");
    EXPECT_FALSE(PreferenceStore::current().HasKey("k"));
    EXPECT_EQ(PreferenceStore::current().GetInt("k", 7), 7);
    EXPECT_FALSE(engine::Files::Exists(dir.file("prefs.json")));  // nothing written before Save
}

TEST(PreferenceStore, SaveWritesJsonThatTheNextRunReads) {
    TempFolder dir;
    {
        engine::Engine eng(optionsFor(dir));
        PreferenceStore::current().SetInt("sound", 0);
        PreferenceStore::current().SetString("name", "Ana");
        ASSERT_TRUE(PreferenceStore::current().Save());
    }
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["sound"], 0);
    EXPECT_EQ(j["name"], "Ana");
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(PreferenceStore::current().GetInt("sound", 1), 0);
    EXPECT_EQ(PreferenceStore::current().GetString("name", ""), "Ana");
}

TEST(PreferenceStore, EachEngineStartsFromItsOwnFolder) {
    TempFolder a, b;
    {
        engine::Engine eng(optionsFor(a));
        PreferenceStore::current().SetInt("x", 5);
        PreferenceStore::current().Save();
    }
    engine::Engine eng(optionsFor(b));
    EXPECT_FALSE(PreferenceStore::current().HasKey("x"));
}

TEST(PreferenceStore, UnreadableFileStartsWithDefaults) {
    TempFolder dir;
    dir.write("prefs.json", "{not json");
    engine::Engine eng(optionsFor(dir));
    engine::LogCapture log;
    EXPECT_EQ(PreferenceStore::current().GetInt("x", 9), 9);
    EXPECT_TRUE(log.contains("Preferences file is not readable"));
}

TEST(PreferenceStore, SaveInterruptedBeforeRenameKeepsThePreviousFile) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    PreferenceStore::current().SetInt("x", 1);
    ASSERT_TRUE(PreferenceStore::current().Save());
    PreferenceStore::current().SetInt("x", 2);
    engine::Files::beforeRenameHook = [](const std::string&) { return false; };
    EXPECT_FALSE(PreferenceStore::current().Save());
    engine::Files::beforeRenameHook = nullptr;
    EXPECT_EQ(nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")))["x"], 1);
}

TEST(PreferenceStore, TextThatIsNotUtf8IsSavedNotThrownOn) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    PreferenceStore::current().SetInt("x", 4);
    PreferenceStore::current().SetString("name", std::string("A\xff\xfe"));
    bool saved = false;
    EXPECT_NO_THROW(saved = PreferenceStore::current().Save());
    EXPECT_TRUE(saved);
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["x"], 4);
    EXPECT_EQ(j["name"].get<std::string>().front(), 'A');
}
