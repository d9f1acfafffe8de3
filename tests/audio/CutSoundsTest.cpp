/*
 * Checks that a cut sound asked for by virus id reaches AudioHandler with the right clip and
 * volume, or not at all. Connected puts a CutSounds behind CutSoundPlayer for one test; the test
 * fills in the audio settings, calls the helper and reads the played() log. The engine is created
 * before the connection, so the connection is undone first.
 */
#include "audio/CutSounds.h"

#include <gtest/gtest.h>

#include "audio/AudioHandler.h"
#include "common/DataFixture.h"
#include "data/VirusDataHelper.h"
#include "profile/PlayerProfileHelper.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
engine::AudioClipRef clip(const std::string& name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->length = 0.1f;
    return c;
}

// The virus table's cut sounds go through these for one test, as content/ connects them in the game.
struct Connected {
    CutSounds sounds;
    Connected() { CutSoundPlayer::Connect(&sounds); }
    // The destructor body runs before the members go, so the player lets go of sounds while it
    // still exists.
    ~Connected() { CutSoundPlayer::Connect(nullptr); }
};
}  // namespace

TEST(CutSounds, FollowTheIdTable) {
    EngineInTempFolder env;
    Connected connected;
    auto* audio = AudioHandler::Instance();
    auto settings = std::make_shared<AudioSettings>();
    // Listed in id order: entry i belongs to id i + 1, so id 7 is expected to play slice_1.
    AudioContent* entries[] = {&settings->slice_virus1, &settings->slice_virus2, &settings->slice_virus3,
                               &settings->slice_virus4, &settings->slice_virus5, &settings->slice_virus6,
                               &settings->slice_1,      &settings->slice_2,      &settings->slice_3,
                               &settings->slice_4};
    const char* names[] = {"sv1", "sv2", "sv3", "sv4", "sv5", "sv6", "s1", "s2", "s3", "s4"};
    for (int i = 0; i < 10; ++i) {
        entries[i]->clip = clip(names[i]);
        // Each entry gets its own volume, 0.50 up to 0.59, so a clip played with another entry's
        // volume is noticed.
        entries[i]->volume = 0.5f + 0.01f * static_cast<float>(i);
    }
    audio->audioSettings = settings;
    auto* helper = VirusDataHelper::Instance();
    // Runs one id past either end of the table; ids 1 to 11 leave the eleven records.
    for (int id = 0; id <= 12; ++id) helper->PlayCutVirusSound(id);
    ASSERT_EQ(audio->played().size(), 11u);  // ids 0 and 12 play nothing
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(audio->played()[i].clipName, names[i]);
        EXPECT_FLOAT_EQ(audio->played()[i].volume, entries[i]->volume);
        EXPECT_FALSE(audio->played()[i].isLoop);
        EXPECT_EQ(audio->played()[i].delay, 0);
    }
    EXPECT_EQ(audio->played()[10].clipName, "s4");  // 11 shares 10's sound
}

TEST(CutSounds, AreSilentWhenSoundIsOffOrUnconfigured) {
    EngineInTempFolder env;
    Connected connected;
    auto* audio = AudioHandler::Instance();
    auto* helper = VirusDataHelper::Instance();
    helper->PlayCutVirusSound(1);  // no audio settings: skipped quietly
    EXPECT_TRUE(audio->played().empty());
    auto settings = std::make_shared<AudioSettings>();
    settings->slice_virus1.clip = clip("sv1");
    audio->audioSettings = settings;
    // Clip and settings are now in place, so the switch alone accounts for the silence; the last
    // call, with sound on again, confirms that the setup can play.
    PlayerProfileHelper::Instance()->setIsEnableSound(false);
    helper->PlayCutVirusSound(1);
    EXPECT_TRUE(audio->played().empty());
    PlayerProfileHelper::Instance()->setIsEnableSound(true);
    helper->PlayCutVirusSound(1);
    EXPECT_EQ(audio->played().size(), 1u);
}
