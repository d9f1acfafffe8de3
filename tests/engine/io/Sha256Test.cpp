/*
 * Compares digests with known values for empty input and "abc", and checks that bytes after an
 * embedded NUL are hashed too.
 */
#include <gtest/gtest.h>

#include "engine/io/Sha256.h"

TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(engine::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(engine::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(engine::Sha256Hex(std::string("a\0b", 3)), engine::Sha256Hex(std::string("a\0b", 3)));
    EXPECT_NE(engine::Sha256Hex(std::string("a\0b", 3)), engine::Sha256Hex("a"));
}
