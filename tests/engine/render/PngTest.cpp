/*
 * Checks that RGB pixels written as a PNG read back unchanged, that a write which cannot succeed
 * returns false, and that links at the destination are replaced and not followed. The tests work
 * in a TempFolder of their own. They judge the result through Png::Read and also by looking at the
 * folder, where the first two count the entries so that a leftover file fails them.
 */
#include "engine/render/Png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;

TEST(Png, WritesAPictureThatReadsBackPixelForPixel) {
    TempFolder dir;
    RgbImage image;
    image.width = 3;
    image.height = 2;
    // Odd width: rows of 9 bytes, which a padded writer would get wrong.
    image.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const std::string path = dir.file("shared_img.png");
    ASSERT_TRUE(Png::Write(image, path));
    // A PNG file begins with the byte 0x89, so the letters sit at offsets 1 to 3.
    EXPECT_EQ(TempFolder::read(path).substr(1, 3), "PNG");
    auto back = Png::Read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);

    // A second picture replaces the first, and nothing else is left beside it.
    image.pixels.assign(18, 7);
    ASSERT_TRUE(Png::Write(image, path));
    EXPECT_EQ(Png::Read(path)->pixels, image.pixels);
    // A default-made directory_iterator is the end, so the distance is the number of entries in
    // the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Png, RefusesAnEmptyOrMisSizedPictureAndAMissingFolder) {
    TempFolder dir;
    RgbImage bad;
    bad.width = 2;
    bad.height = 2;
    // A 2 x 2 RGB picture needs 2 * 2 * 3 = 12 bytes, so 5 do not match its size.
    bad.pixels.assign(5, 0);
    EXPECT_FALSE(Png::Write(RgbImage{}, dir.file("a.png")));
    EXPECT_FALSE(Png::Write(bad, dir.file("b.png")));
    // Now the size is right, which leaves the missing folder as the reason to fail.
    bad.pixels.assign(12, 0);
    EXPECT_FALSE(Png::Write(bad, dir.file("no/such/folder/c.png")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
    EXPECT_FALSE(Png::Read(dir.file("missing.png")));
}

// Links planted where the picture or its temporary file go are replaced, never written through.
TEST(Png, WritesNothingThroughALinkAtTheFileOrItsTemporaryName) {
    TempFolder dir;
    const std::string precious = dir.write("precious.txt", "the player's");
    const std::string path = dir.file("shared_img.png");
    std::filesystem::create_symlink(precious, path + ".tmp");
    for (int n = 0; n < 8; ++n)
        std::filesystem::create_symlink(precious, path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(n));
    std::filesystem::create_symlink(precious, path);
    RgbImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(12, 200);
    ASSERT_TRUE(Png::Write(image, path));
    EXPECT_EQ(TempFolder::read(precious), "the player's");
    // symlink_status looks at the entry itself. Plain status would follow a link to precious.txt
    // and report a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_EQ(Png::Read(path)->pixels, image.pixels);
}
