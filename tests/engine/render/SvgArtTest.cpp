#include "engine/render/SvgArt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/TempFolder.h"
#include "engine/io/Log.h"
#include "engine/render/ArtCache.h"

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

namespace {

std::string square(const char* colour) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)") +
           R"(<rect x="5" y="0" width="10" height="10" fill=")" + colour + R"("/></svg>)";
}

std::vector<std::filesystem::path> cacheFiles(const std::string& dir, const std::string& ext) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ext) out.push_back(e.path());
    return out;
}

// Red, green, blue and alpha of the pixel at (x, y).
std::array<int, 4> pixel(const Texture& t, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
    return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]};
}

}  // namespace

// A start reads what an earlier one drew, at that size only; a changed drawing or a damaged
// cache file is drawn afresh.
TEST(SvgArt, CacheGivesBackWhatWasDrawnUntilTheDrawingChanges) {
    testing_support::TempFolder dir;
    const std::string svg = dir.write("a.svg", square("#FF0000"));
    const std::string cache = dir.file("cache");
    SetArtCache(cache);
    TextureRef first = RasterizeSvg(svg, 20, 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(pixel(*first, 10, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*first, 1, 5)[3], 0);
    const auto files = cacheFiles(cache, ".rgba");
    ASSERT_EQ(files.size(), 1u);
    const std::string drawn = testing_support::TempFolder::read(files[0]);
    ASSERT_EQ(drawn.size(), art_cache::kHeaderBytes + 20 * 10 * 4);

    // What is read back is the cached file: a green picture written there in its form is what shows.
    Texture green = *first;
    for (size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i] = 0, green.rgba[i + 1] = 255;
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << art_cache::Encode(green);
    SetArtCache(cache);  // the next start
    EXPECT_EQ(pixel(*RasterizeSvg(svg, 20, 10), 10, 5), (std::array<int, 4>{0, 255, 0, 255}));
    // Another size is drawn, not stretched from the cache.
    TextureRef half = RasterizeSvg(svg, 10, 5);
    ASSERT_TRUE(half);
    EXPECT_EQ(pixel(*half, 5, 2), (std::array<int, 4>{255, 0, 0, 255}));

    // Damaged at the right length (pixels turned magenta, the header as it was): drawn afresh.
    std::string damaged = art_cache::Encode(*first);
    for (size_t i = art_cache::kHeaderBytes; i < damaged.size(); i += 4) damaged[i + 1] = 0, damaged[i + 2] = '\xff';
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damaged;
    SetArtCache(cache);
    EXPECT_EQ(pixel(*RasterizeSvg(svg, 20, 10), 10, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(testing_support::TempFolder::read(files[0]), drawn) << "and written again whole";

    // The designer recolours the drawing: its new contents are drawn.
    dir.write("a.svg", square("#0000FF"));
    SetArtCache(cache);
    EXPECT_EQ(pixel(*RasterizeSvg(svg, 20, 10), 10, 5), (std::array<int, 4>{0, 0, 255, 255}));

    // A cut-short cache file is not taken for the picture.
    for (const auto& f : cacheFiles(cache, ".rgba")) std::filesystem::resize_file(f, 100);
    SetArtCache(cache);
    EXPECT_EQ(pixel(*RasterizeSvg(svg, 20, 10), 10, 5), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(*RasterizeSvg(svg, 10, 5), 5, 2), (std::array<int, 4>{0, 0, 255, 255}));
    SetArtCache("");
}

// What others put in the cache folder, or link from there, is never written through, waited on
// or removed: the cache writes only files it makes afresh and prunes only its own.
TEST(SvgArt, CacheNeitherWritesThroughNorWaitsOnNorRemovesWhatIsNotItsOwn) {
    testing_support::TempFolder dir;
    const std::string svg = dir.write("a.svg", square("#FF0000"));
    const std::string cache = dir.file("cache");
    SetArtCache(cache);
    ASSERT_TRUE(RasterizeSvg(svg, 20, 10));
    const std::string picture = cacheFiles(cache, ".rgba")[0].string();
    const std::string key = std::filesystem::path(picture).filename().string().substr(0, 16);
    std::filesystem::remove(picture);

    // The player's files, and links to them at every name a write or a check could take.
    std::filesystem::create_directories(dir.file("mine"));
    const std::string precious = dir.write("mine/precious.txt", "keep me");
    for (int n = 0; n < 8; ++n)
        std::filesystem::create_symlink(precious,
                                        picture + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(n));
    // And at the names an older writer gave its temporaries.
    for (int n = 0; n < 64; ++n)
        std::filesystem::create_symlink(precious,
                                        picture + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n));
    // A named pipe where the picture of another size would be: opening it to read would wait forever.
    const std::string pipe = picture.substr(0, picture.rfind('-')) + "-10x5.rgba";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TextureRef half = RasterizeSvg(svg, 10, 5);
    ASSERT_TRUE(half);
    EXPECT_EQ(pixel(*half, 5, 2), (std::array<int, 4>{255, 0, 0, 255}));
    ASSERT_TRUE(RasterizeSvg(svg, 20, 10));
    EXPECT_EQ(testing_support::TempFolder::read(precious), "keep me");
    EXPECT_EQ(cacheFiles(cache, ".rgba").size(), 2u) << "both pictures in place, the pipe replaced";
    for (const auto& f : cacheFiles(cache, ".rgba")) EXPECT_TRUE(std::filesystem::is_regular_file(f));

    // Pruning to nothing leaves everything but the cache's own pictures and marks.
    const std::string lookalike = cache + "/" + key + "-1-20x10.rgba";
    std::ofstream(lookalike) << "a picture's name on the player's file";
    std::filesystem::create_symlink(precious, cache + "/" + key + "-2-20x10.rgba");
    std::filesystem::create_symlink(dir.file("mine"), cache + "/linked-folder");
    for (const char* name : {"holiday.mov", "notes.ok"}) std::ofstream(cache + "/" + name) << std::string(100000, 'x');
    SetArtCache(cache, 1);
    EXPECT_FALSE(std::filesystem::exists(picture)) << "its own picture goes";
    for (const std::string name : {"holiday.mov", "notes.ok", "linked-folder"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(cache + "/" + name))) << name;
    EXPECT_TRUE(std::filesystem::exists(lookalike));
    EXPECT_EQ(testing_support::TempFolder::read(precious), "keep me");
    SetArtCache("");
}

// A folder linked in as the cache loses none of its files to pruning.
TEST(SvgArt, PruningALinkedFolderRemovesNothingThatIsNotTheCaches) {
    testing_support::TempFolder dir;
    std::filesystem::create_directories(dir.file("videos"));
    for (int i = 0; i < 20; ++i)
        std::ofstream(dir.file("videos/clip-" + std::to_string(i) + ".mp4")) << std::string(10000, 'v');
    std::filesystem::create_symlink(dir.file("videos"), dir.file("cache"));
    SetArtCache(dir.file("cache"), 30000);
    size_t left = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("videos"))) left += e.is_regular_file();
    EXPECT_EQ(left, 20u);
    SetArtCache("");
}

// A drawing checked on an earlier start is not read again to check it, unless its file
// changed since: then a broken drawing is still left out.
TEST(SvgArt, FolderScanChecksAChangedDrawingAgain) {
    testing_support::TempFolder dir;
    dir.write("manifest.json", R"({"sprites": [{"key": "a", "file": "a.svg", "size": [2, 1]},
                                                {"key": "b", "file": "b.svg", "size": [2, 1]}]})");
    dir.write("a.svg", square("#FF0000"));
    dir.write("b.svg", square("#00FF00"));
    const std::string cache = dir.file("cache");
    SetArtCache(cache);
    EXPECT_EQ(RasterizeArtFolder(dir.path(), 10, 2, ArtPixels::OnFirstUse).size(), 2u);
    EXPECT_EQ(cacheFiles(cache, ".ok").size(), 2u);
    SetArtCache(cache);
    EXPECT_EQ(RasterizeArtFolder(dir.path(), 10, 2, ArtPixels::OnFirstUse).size(), 2u);

    dir.write("b.svg", "<svg this is not");
    SetArtCache(cache);
    LogCapture log;
    const auto art = RasterizeArtFolder(dir.path(), 10, 2, ArtPixels::OnFirstUse);
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(art[0].entry.key, "a");
    EXPECT_TRUE(log.contains("b.svg"));
    SetArtCache("");
}

// Past its bound the cache loses its oldest pictures, down to half the bound.
TEST(SvgArt, CacheFolderKeepsToItsBound) {
    testing_support::TempFolder dir;
    const std::string cache = dir.file("cache");
    std::filesystem::create_directories(cache);
    const auto now = std::filesystem::file_time_type::clock::now();
    Texture t;
    t.width = 10;
    t.height = 25;
    t.rgba.assign(1000, 7);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back("00000000000000a" + std::to_string(i) + "-512-10x25.rgba");
        const std::string f = cache + "/" + names.back();
        std::ofstream(f, std::ios::binary) << art_cache::Encode(t);
        std::filesystem::last_write_time(f, now - std::chrono::hours(4 - i));
    }
    const uintmax_t each = art_cache::kHeaderBytes + 1000;
    SetArtCache(cache, 4 * each);
    EXPECT_EQ(cacheFiles(cache, ".rgba").size(), 4u) << "within the bound";
    SetArtCache(cache, 3 * each);
    std::vector<std::string> left;
    for (const auto& f : cacheFiles(cache, ".rgba")) left.push_back(f.filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{names[3]}));
    SetArtCache("");
}
