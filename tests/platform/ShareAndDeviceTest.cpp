#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "platform/DesktopDeviceInfo.h"
#include "platform/DesktopShareSheet.h"

using namespace platform;
using testing_support::TempFolder;

TEST(DesktopShareSheet, WritesImageSubjectAndTextTogetherAndOpensTheImage) {
    TempFolder cache, data;
    std::vector<std::string> opened;
    // Takes the place of the system viewer: it notes the path and reports success, so no real
    // program starts.
    DesktopShareSheet sheet(data.path(), [&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    const std::string shot = cache.write("shared_img.png", "first picture");
    sheet.AddFile(shot);
    sheet.SetSubject("Subject goes here");
    sheet.SetText("https://store.example/store/apps/details?id=com.quellora.game");
    ASSERT_TRUE(sheet.Share());
    const std::string dir = sheet.folder();
    EXPECT_EQ(TempFolder::read(dir + "/shared_img.png"), "first picture");
    EXPECT_EQ(TempFolder::read(dir + "/subject.txt"), "Subject goes here");
    EXPECT_EQ(TempFolder::read(dir + "/text.txt"), "https://store.example/store/apps/details?id=com.quellora.game");
    ASSERT_EQ(opened.size(), 1u);
    // The opener gets an absolute path, the only kind that the system viewer function accepts.
    EXPECT_EQ(opened[0], std::filesystem::absolute(dir + "/shared_img.png").string());

    // The next share replaces the last one; what was set is not carried over.
    cache.write("shared_img.png", "second picture");
    sheet.AddFile(shot);
    ASSERT_TRUE(sheet.Share());
    EXPECT_EQ(TempFolder::read(dir + "/shared_img.png"), "second picture");
    // With no subject set this time, the file is expected to be empty and not to hold the earlier
    // subject.
    EXPECT_EQ(TempFolder::read(dir + "/subject.txt"), "");
    EXPECT_EQ(opened.size(), 2u);

    // A file that is not there: the share fails and opens nothing.
    sheet.AddFile(cache.file("gone.png"));
    EXPECT_FALSE(sheet.Share());
    EXPECT_EQ(opened.size(), 2u);
}

// A planted link never leads a share into another folder, and a share removes only what the
// last one wrote.
TEST(DesktopShareSheet, DeletesAndWritesOnlyTheGamesOwnFilesInItsOwnFolder) {
    TempFolder cache, data, elsewhere;
    const std::string shot = cache.write("shared_img.png", "picture");
    const std::string mine = elsewhere.write("holiday.jpg", "the player's");
    auto share = [&](DesktopShareSheet& sheet) {
        sheet.AddFile(shot);
        sheet.SetSubject("s");
        return sheet.Share();
    };
    DesktopShareSheet sheet(data.path(), [](const std::string&) { return true; });

    // The share folder is a link to another folder: nothing there is touched, nothing shared.
    std::filesystem::create_symlink(elsewhere.path(), data.file("share"));
    EXPECT_FALSE(share(sheet));
    EXPECT_EQ(TempFolder::read(mine), "the player's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
    std::filesystem::remove(data.file("share"));

    // A real folder holding the player's own file, and links at the names a share writes.
    std::filesystem::create_directories(data.file("share"));
    const std::string kept = data.write("share/notes.txt", "the player's");
    std::filesystem::create_symlink(mine, data.file("share/shared_img.png"));
    std::filesystem::create_symlink(mine, data.file("share/text.txt"));
    ASSERT_TRUE(share(sheet));
    ASSERT_TRUE(share(sheet));
    EXPECT_EQ(TempFolder::read(mine), "the player's");
    EXPECT_EQ(TempFolder::read(kept), "the player's");
    EXPECT_EQ(TempFolder::read(data.file("share/shared_img.png")), "picture");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(data.file("share/text.txt"))));
}

TEST(DesktopShareSheet, TheViewerTakesOnlyAbsolutePaths) {
    // None of these is absolute: an empty path, one shaped like a command-line option, and a bare
    // file name.
    EXPECT_FALSE(OpenWithSystemViewer(""));
    EXPECT_FALSE(OpenWithSystemViewer("--help"));
    EXPECT_FALSE(OpenWithSystemViewer("relative.png"));
}

TEST(DesktopDeviceInfo, TheIdentifierIsMadeOnceAndKeptAcrossRuns) {
    TempFolder data;
    std::string first;
    {
        DesktopDeviceInfo device(data.path());
        first = device.UniqueIdentifier();
        // The identifier is 32 lowercase hexadecimal digits, the form that tells a valid stored
        // one from a damaged file.
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(device.UniqueIdentifier(), first);
    }
    EXPECT_EQ(DesktopDeviceInfo(data.path()).UniqueIdentifier(), first);
    // Another installation gets another one.
    TempFolder other;
    EXPECT_NE(DesktopDeviceInfo(other.path()).UniqueIdentifier(), first);
    // A damaged file is replaced by a fresh identifier.
    data.write(DesktopDeviceInfo::kFileName, "not an id");
    const std::string fresh = DesktopDeviceInfo(data.path()).UniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    // Asking again through a new object proves that the replacement was written back and not just
    // made up for one call.
    EXPECT_EQ(DesktopDeviceInfo(data.path()).UniqueIdentifier(), fresh);
}

TEST(DesktopDeviceInfo, TheModelComesFromTheFirmwareElseTheSystem) {
    TempFolder data;
    // The line break at the end of the firmware file is not part of the model.
    EXPECT_EQ(DesktopDeviceInfo(data.path(), data.write("product", "ThinkPad X1\n")).Model(), "ThinkPad X1");
    const std::string fallback = DesktopDeviceInfo(data.path(), data.file("missing")).Model();
    EXPECT_FALSE(fallback.empty());
    // Placeholder text left by a manufacturer counts as no model, so the result is the same
    // fallback as for a missing file.
    EXPECT_EQ(DesktopDeviceInfo(data.path(), data.write("oem", "To Be Filled By O.E.M.\n")).Model(), fallback);
}
