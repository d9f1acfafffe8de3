/*
 * Checks that the background picture follows the stage number, wraps round at the end of the
 * catalogue and falls back to the default when the catalogue is empty. Each round fills
 * BackgroundSpriteHelper in a fresh PlayFixture, sets the stage in the profile and compares the
 * renderer's sprite by identity.
 */
#include "gameplay/Background.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"
#include "data/BackgroundSpriteHelper.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {
engine::SpriteRef Named(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}
}  // namespace

TEST(Background, PicksTheStageModuloTheCatalogueOrTheDefault) {
    for (bool empty : {false, true}) {
        PlayFixture f;
        auto* catalogue = BackgroundSpriteHelper::Instance();
        catalogue->defaultSprite = Named("default");
        std::vector<engine::SpriteRef> pictures;
        for (int id = 0; id < 4 && !empty; ++id) {
            pictures.push_back(Named("bg" + std::to_string(id)));
            catalogue->listData.push_back({id, pictures.back()});
        }
        auto* go = engine::GameObject::Create("Background");
        auto* renderer = go->AddComponent<engine::SpriteRenderer>();
        auto* background = go->AddComponent<Background>();
        background->background = renderer;
        f.Step();
        // With four pictures stage 4 gives 4 % 4 = 0 and stage 5 gives 1. An empty catalogue must
        // be caught before the modulo, which would divide by zero.
        for (const auto& [stage, id] : std::vector<std::pair<int, int>>{{1, 1}, {4, 0}, {5, 1}, {8, 0}}) {
            f.profile().playerData->stage_id = stage;
            background->UpdateBackgroundSprite();
            if (empty)
                EXPECT_EQ(renderer->sprite, catalogue->defaultSprite) << stage;
            else
                EXPECT_EQ(renderer->sprite, pictures[static_cast<size_t>(id)]) << stage;
        }
    }
}
