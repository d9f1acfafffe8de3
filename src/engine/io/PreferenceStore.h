#pragma once
// Key-value preferences with int and text values, kept in a JSON file
// ("prefs.json") in a folder. Each engine keeps one in its persistent data
// folder (Engine::preferences()). Read on first use.
#include <map>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    explicit PreferenceStore(std::string folder) : folder_(std::move(folder)) {}

    using Value = std::variant<int, std::string>;
    static inline const std::string fileName = "prefs.json";

    int GetInt(const std::string& key, int def = 0);
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& def = "");
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes every entry to the file (atomically); false on failure, and always
    // after the file was there but could not be read or kept aside.
    bool Save();
    std::string filePath() const;

private:
    void ensureLoaded();
    std::string folder_;
    bool loaded_ = false;
    bool saveBlocked_ = false;
    std::map<std::string, Value> values_;
};

}  // namespace engine
