/*
 * Keeps one shared finder in a function-local static, built on first use, so Connect may run
 * before other statics are ready.
 */
#include "gameplay/GameplayScreens.h"

#include <utility>

namespace Quellora {

namespace {
std::function<GameplayScreens*()>& finder() {
    static std::function<GameplayScreens*()> find;
    return find;
}
}  // namespace

void GameplayScreens::Connect(std::function<GameplayScreens*()> find) { finder() = std::move(find); }

GameplayScreens* GameplayScreens::Find() { return finder() ? finder()() : nullptr; }

}  // namespace Quellora
