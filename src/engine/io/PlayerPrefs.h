#pragma once
// Key-value preferences with int and text values, kept in a JSON file
// ("prefs.json") in the persistent data folder. Each engine has its own store.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Engine.h"

namespace engine {

class PrefsStore : public EngineModule {
public:
    explicit PrefsStore(Engine& engine);

    using Value = std::variant<int, std::string>;
    static inline const std::string fileName = "prefs.json";

    int GetInt(const std::string& key, int def);
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& def);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes every entry to the file (atomically); false on failure.
    bool Save();
    std::string filePath() const;

private:
    void ensureLoaded();
    Engine& engine_;
    bool loaded_ = false;
    std::map<std::string, Value> values_;
};

// The running engine's store.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace engine
