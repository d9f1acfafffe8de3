#pragma once
// Holds the testing configuration in force: built-in, or a downloaded copy.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "data/GameTestingConfigs.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

class GamePlayTestingConfig : public CustomUtils::SingletonBehavior<GamePlayTestingConfig> {
public:
    std::shared_ptr<GameTestingConfigs> gameTestingConfigs;
    // The file of the configuration in force ("": the built-in one).
    std::string loadedFrom;

    void Awake() override;
    // Loads the built-in configuration before the first frame.
    void Start() override;
    // Empty: the built-in resource; otherwise the path of a downloaded file.
    void LoadData(const std::string& fileName);
    // One weighted draw from the engine's random source.
    DroppingPartType GetRandomDroppingType();

    // Decodes a configuration; none when the text is not a JSON object.
    static std::shared_ptr<GameTestingConfigs> Decode(const std::string& text);
    // Whether a JSON value is an integer a 32-bit field holds; any other is treated as missing.
    static bool FitsInt32(const nlohmann::json& value);

private:
    std::string resourceFileName = "gameplay_testing_config";
};

}  // namespace Quellora
