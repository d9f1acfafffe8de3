/*
 * Each frame copies the game manager's current cutting limit into the world text found on the same
 * object at start; without that component nothing is written.
 */
#include "gameplay/DebugTextCuttingLine.h"

#include "engine/core/FloatChars.h"
#include "gameplay/GameManager.h"

namespace Quellora {

std::string DebugTextCuttingLine::FloatText(float v) {
    char buf[32];
    auto res = engine::FloatToChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void DebugTextCuttingLine::Start() { text = GetComponent<engine::WorldText>(); }

void DebugTextCuttingLine::Update() {
    if (text) text->text = FloatText(GameManager::Instance()->curLimitCutting);
}

}  // namespace Quellora
