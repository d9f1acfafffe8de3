#include "data/GamePlayTestingConfig.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/io/Resources.h"

namespace Quellora {

namespace {
int intOrZero(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return 0;
    if (!GamePlayTestingConfig::FitsInt32(*it)) {
        // Wrapped, a large weight would turn negative and switch its type off.
        engine::Log::Error(std::string("Testing configuration: \"") + key + "\" " + it->dump() +
                           " is outside the 32-bit range; treated as missing");
        return 0;
    }
    return it->get<int>();
}
}  // namespace

bool GamePlayTestingConfig::FitsInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    if (!value.is_number_integer()) return false;
    const int64_t v = value.get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

void GamePlayTestingConfig::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void GamePlayTestingConfig::Start() {
    // The loading scene may already have put a downloaded copy in force.
    if (!gameTestingConfigs) LoadData("");
}

std::shared_ptr<GameTestingConfigs> GamePlayTestingConfig::Decode(const std::string& text) {
    const auto j = engine::ParseJson(text, "the testing configuration");
    if (!j.is_object()) return nullptr;
    auto cfg = std::make_shared<GameTestingConfigs>();
    if (auto it = j.find("droppingTypeRate"); it != j.end() && it->is_object()) {
        cfg->droppingTypeRate.gravity_rate = intOrZero(*it, "gravity_rate");
        cfg->droppingTypeRate.fade_in_duration_rate = intOrZero(*it, "fade_in_duration_rate");
    }
    cfg->otherConfig = intOrZero(j, "otherConfig");
    return cfg;
}

void GamePlayTestingConfig::LoadData(const std::string& fileName) {
    if (!fileName.empty()) {
        if (!engine::Files::Exists(fileName)) {
            engine::Log::Info("Cannot found data");
            return;
        }
        const auto text = engine::Files::ReadAllText(fileName);
        if (auto cfg = text ? Decode(*text) : nullptr) {
            gameTestingConfigs = std::move(cfg);
            loadedFrom = fileName;
            return;
        }
        // An empty or broken download: the built-in configuration takes over.
        engine::Log::Error("Testing configuration unreadable, using the built-in one: " +
                           engine::EscapeForLog(fileName));
    }
    const auto builtin = engine::Resources::LoadText(resourceFileName);
    gameTestingConfigs = builtin ? Decode(*builtin) : nullptr;
    loadedFrom.clear();
    if (!gameTestingConfigs) engine::Log::Error("Built-in testing configuration unreadable");
}

DroppingPartType GamePlayTestingConfig::GetRandomDroppingType() {
    if (!gameTestingConfigs) return DroppingPartType::FadeInDuration;
    const DroppingTypeRate& rate = gameTestingConfigs->droppingTypeRate;
    // Summed wide: two large downloaded weights must not overflow into a wrong draw.
    const long long total = static_cast<long long>(rate.gravity_rate) + rate.fade_in_duration_rate;
    long long r = 0;
    if (total > 0) {
        // A sum past the int range is drawn in coarser steps; the odds stay the same to within 2^-31.
        int shift = 0;
        while ((total >> shift) > INT32_MAX) ++shift;
        r = static_cast<long long>(engine::Random::Range(0, static_cast<int>(total >> shift))) << shift;
    }
    return r < rate.gravity_rate ? DroppingPartType::Gravity : DroppingPartType::FadeInDuration;
}

}  // namespace Quellora
