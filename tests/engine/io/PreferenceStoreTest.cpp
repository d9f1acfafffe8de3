/*
 * Runs the preference store through whole engine lifetimes, since values change in memory and
 * reach prefs.json only on Save. A second engine on the same folder plays the next run. The
 * remaining tests damage, block or interrupt that file and check that neither the player's old
 * data nor the readable entries are lost.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>

#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/PreferenceStore.h"

using engine::PreferenceStore;
using testing_support::TempFolder;

namespace {
// Both paths are set so that the engine works inside the test's folder and not in the real user's.
engine::EngineOptions optionsFor(const TempFolder& dir) {
    engine::EngineOptions o;
    o.persistentDataPath = dir.path();
    o.temporaryCachePath = dir.file("cache");
    return o;
}
// The running engine's store.
PreferenceStore& prefs() { return engine::Engine::current().preferences(); }
}  // namespace

TEST(PreferenceStore, DefaultsKeysAndDeletion) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    // Reading with a default does not store it, so HasKey stays false.
    EXPECT_EQ(prefs().GetInt("k", 7), 7);
    EXPECT_FALSE(prefs().HasKey("k"));
    prefs().SetInt("k", 3);
    prefs().SetString("s", "hello");
    EXPECT_TRUE(prefs().HasKey("k"));
    EXPECT_EQ(prefs().GetInt("k", 7), 3);
    EXPECT_EQ(prefs().GetString("s", "d"), "hello");
    // A value of the other kind reads as the default.
    EXPECT_EQ(prefs().GetInt("s", -1), -1);
    EXPECT_EQ(prefs().GetString("k", "d"), "d");
    prefs().DeleteKey("k");
    EXPECT_FALSE(prefs().HasKey("k"));
    EXPECT_EQ(prefs().GetInt("k", 7), 7);
    EXPECT_FALSE(engine::Files::Exists(dir.file("prefs.json")));  // nothing written before Save
}

TEST(PreferenceStore, SaveWritesJsonThatTheNextRunReads) {
    TempFolder dir;
    {
        // The inner block ends this engine before the next starts, so the values below can only
        // come from the file.
        engine::Engine eng(optionsFor(dir));
        prefs().SetInt("sound", 0);
        prefs().SetString("name", "Ana");
        ASSERT_TRUE(prefs().Save());
    }
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["sound"], 0);
    EXPECT_EQ(j["name"], "Ana");
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(prefs().GetInt("sound", 1), 0);
    EXPECT_EQ(prefs().GetString("name", ""), "Ana");
}

TEST(PreferenceStore, EachEngineStartsFromItsOwnFolder) {
    TempFolder a, b;
    {
        engine::Engine eng(optionsFor(a));
        prefs().SetInt("x", 5);
        prefs().Save();
    }
    engine::Engine eng(optionsFor(b));
    EXPECT_FALSE(prefs().HasKey("x"));
}

TEST(PreferenceStore, BrokenFileIsKeptAsideAndDefaultsFollow) {
    TempFolder dir;
    // The closing brace is missing, as if the file had been cut short.
    const std::string broken = R"({"pref_key_setting_music":0,"pref_key_selected_skin":5)";
    dir.write("prefs.json", broken);
    engine::Engine eng(optionsFor(dir));
    // The capture starts after the engine is built and still sees the message, because the file is
    // loaded on the first access and not at construction.
    engine::LogCapture log;
    EXPECT_EQ(prefs().GetInt("pref_key_selected_skin", 1), 1);
    EXPECT_TRUE(log.contains("Preferences file is not readable"));
    prefs().SetInt("pref_key_setting_sound", 0);
    ASSERT_TRUE(prefs().Save());
    // The name of the set-aside file is matched by its prefix only. Exactly one must exist, with
    // the broken text unchanged, and the new file holds just the key set after the failed load.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.json.bad", 0) == 0) aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempFolder::read(aside[0]), broken);
    EXPECT_EQ(nlohmann::json::parse(TempFolder::read(dir.file("prefs.json"))),
              nlohmann::json({{"pref_key_setting_sound", 0}}));
}

TEST(PreferenceStore, FileThatCannotBeReadIsNotSavedOver) {
    TempFolder dir;
    const std::string before = R"({"music":0,"skin":5})";
    const auto path = dir.write("prefs.json", before);
    // Only opening prefs.json itself fails; a temporary file has another name and would open
    // normally. So the false from Save below comes from the store refusing to replace a file it
    // could not read, not from a failed write.
    engine::Files::faultHook = [path](engine::Files::FileOp op, const std::string& p) {
        return op == engine::Files::FileOp::Open && p == path ? EMFILE : 0;
    };
    {
        engine::Engine eng(optionsFor(dir));
        engine::LogCapture log;
        EXPECT_EQ(prefs().GetInt("skin", 1), 1);
        prefs().SetInt("sound", 0);
        EXPECT_FALSE(prefs().Save());
        EXPECT_TRUE(log.contains("Cannot read the preferences file"));
    }
    engine::Files::faultHook = nullptr;
    EXPECT_EQ(TempFolder::read(path), before);
    // With the hook gone a new engine reads the old values, which shows the earlier failure did no
    // lasting harm.
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(prefs().GetInt("skin", 1), 5);
}

TEST(PreferenceStore, InvalidUtf8InAValueKeepsTheOtherEntries) {
    TempFolder dir;
    // The byte FF cannot occur in UTF-8. Refusing the whole file for it would lose skin as well,
    // so only the damaged text may change.
    dir.write("prefs.json", "{\"name\":\"A\xff\",\"skin\":5}");
    engine::Engine eng(optionsFor(dir));
    EXPECT_EQ(prefs().GetInt("skin", 1), 5);
    EXPECT_EQ(prefs().GetString("name", "").front(), 'A');
}

TEST(PreferenceStore, SaveInterruptedBeforeRenameKeepsThePreviousFile) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    prefs().SetInt("x", 1);
    ASSERT_TRUE(prefs().Save());
    prefs().SetInt("x", 2);
    // Stops the save after the temporary file is written. The store holds 2 in memory by then, but
    // the file must still say 1.
    engine::Files::beforeRenameHook = [](const std::string&) { return false; };
    EXPECT_FALSE(prefs().Save());
    engine::Files::beforeRenameHook = nullptr;
    EXPECT_EQ(nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")))["x"], 1);
}

TEST(PreferenceStore, TextThatIsNotUtf8IsSavedNotThrownOn) {
    TempFolder dir;
    engine::Engine eng(optionsFor(dir));
    prefs().SetInt("x", 4);
    // nlohmann's dump throws on invalid UTF-8 by default, so without special handling one bad name
    // would keep every preference from being saved.
    prefs().SetString("name", std::string("A\xff\xfe"));
    bool saved = false;
    EXPECT_NO_THROW(saved = prefs().Save());
    EXPECT_TRUE(saved);
    const auto j = nlohmann::json::parse(TempFolder::read(dir.file("prefs.json")));
    EXPECT_EQ(j["x"], 4);
    EXPECT_EQ(j["name"].get<std::string>().front(), 'A');
}
