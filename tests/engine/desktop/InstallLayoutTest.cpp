/*
 * Lays out empty files as a build tree, an installed tree and a bare folder, and checks which
 * paths the lookups for data and modules give from the program's folder.
 */
#include "engine/desktop/InstallLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"

using namespace engine::desktop;
namespace fs = std::filesystem;

namespace {
void touch(const testing_support::TempFolder& root, const std::string& relative) {
    fs::create_directories(fs::path(root.file(relative)).parent_path());
    root.write(relative, "");
}
}  // namespace

TEST(InstallLayout, ProgramFolderIsTheRunningBinarysOwn) {
    // The expected path is made canonical, so a build folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(fs::path(ProgramFolder()), fs::canonical(fs::path(QUELLORA_BINARY_DIR) / "tests"));
}

TEST(InstallLayout, BuildTreeFindsEverythingBesideTheBinary) {
    testing_support::TempFolder root;
    touch(root, "build/quellora-desktop.so");
    touch(root, "build/share/quellora/art/manifest.json");
    // An installed tree one folder up must not win over the build's own files.
    touch(root, "lib/quellora/quellora-desktop.so");
    // Both layouts now exist at once as seen from build, so the results show which one is
    // preferred.
    touch(root, "share/quellora/art/manifest.json");
    const std::string dir = root.file("build");
    EXPECT_EQ(FindDataPath(dir, "art"), root.file("build/share/quellora/art"));
    EXPECT_EQ(FindModulePath(dir, "quellora-desktop.so"), root.file("build/quellora-desktop.so"));
}

TEST(InstallLayout, InstalledTreeFindsLibAndShareOneFolderUp) {
    testing_support::TempFolder root;
    touch(root, "usr/lib/quellora/quellora-desktop.so");
    touch(root, "usr/share/quellora/art/manifest.json");
    // Both folders sit directly under usr, so one step up leads to the same lib and share.
    for (const char* bin : {"usr/games", "usr/bin"}) {
        fs::create_directories(root.file(bin));
        EXPECT_EQ(FindDataPath(root.file(bin), "art"), root.file("usr/share/quellora/art")) << bin;
        EXPECT_EQ(FindModulePath(root.file(bin), "quellora-desktop.so"),
                  root.file("usr/lib/quellora/quellora-desktop.so"))
            << bin;
    }
}

TEST(InstallLayout, NothingFoundLeavesNoDataAndNamesTheModuleBesideTheBinary) {
    testing_support::TempFolder root;
    fs::create_directories(root.file("alone"));
    EXPECT_EQ(FindDataPath(root.file("alone"), "art"), "");
    EXPECT_EQ(FindDataPath("", "art"), "");
    // A module path is returned even though no such file exists, unlike the data lookup, which
    // comes back empty.
    EXPECT_EQ(FindModulePath(root.file("alone"), "quellora-web.so"), root.file("alone/quellora-web.so"));
}
