#include "engine/render/SvgArt.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "engine/io/Log.h"

using namespace engine;

namespace {
const std::string kFixtures = std::string(QUELLORA_SOURCE_DIR) + "/tests/window/art";
}

TEST(SvgArt, ReadsTheManifestAndRefusesPathsOutOfTheFolder) {
    testing_support::TempFolder dir;
    const std::string path = dir.path() + "/manifest.json";
    std::ofstream(path) << R"({"sprites": [
        {"key": "a", "file": "a.svg", "size": [2, 1], "pivot": [0.5, 0]},
        {"key": "b", "file": "sub/b.svg", "size": 0.5},
        {"key": "up", "file": "../../etc/x.svg"},
        {"key": "abs", "file": "/etc/x.svg"},
        {"key": "nofile"},
        {"key": "badsize", "file": "c.svg", "size": [-1, 2]}
    ]})";
    LogCapture log;
    const auto entries = ReadArtManifest(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].size, Vector2(2, 1));
    EXPECT_EQ(entries[0].pivot, Vector2(0.5f, 0));
    EXPECT_EQ(entries[1].file, "sub/b.svg");
    EXPECT_EQ(entries[1].size, Vector2(0.5f, 0.5f));
    EXPECT_TRUE(log.contains("outside the art folder"));
    EXPECT_TRUE(ReadArtManifest(dir.path() + "/missing.json").empty());
}

TEST(SvgArt, RasterisesTheFolderAtTheAskedDensity) {
    const auto art = RasterizeArtFolder(kFixtures, 96, 4);
    ASSERT_GE(art.size(), 3u);
    const RasterizedArt* splash = nullptr;
    for (const auto& a : art)
        if (a.entry.key == "blood_splash") splash = &a;
    ASSERT_NE(splash, nullptr);
    // 0.9 units at 96 px a unit.
    EXPECT_EQ(splash->texture->width, 86);
    EXPECT_NEAR(splash->pixelsPerUnit, 86 / 0.9f, 1e-3);
    // The middle of the drawing is opaque white, straight alpha; a corner is clear.
    const auto& px = splash->texture->rgba;
    const size_t mid = (43 * 86 + 43) * 4;
    EXPECT_EQ(px[mid + 3], 255);
    EXPECT_EQ(px[mid], 255);
    EXPECT_EQ(px[3], 0);
}
