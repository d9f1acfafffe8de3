#include "engine/io/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine {

PreferenceStore::PreferenceStore(Engine& engine) : engine_(engine) {}

std::string PreferenceStore::filePath() const { return Files::Combine(engine_.options().persistentDataPath, fileName); }

void PreferenceStore::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    const auto text = Files::ReadAllText(filePath());
    if (!text || text->empty()) return;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Error("Preferences file is not readable, starting with defaults: " + filePath());
        return;
    }
    for (const auto& [key, v] : j.items()) {
        if (v.is_number_integer())
            values_[key] = v.get<int>();
        else if (v.is_string())
            values_[key] = v.get<std::string>();
    }
}

int PreferenceStore::GetInt(const std::string& key, int def) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    ensureLoaded();
    values_[key] = value;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    ensureLoaded();
    values_[key] = value;
}

bool PreferenceStore::HasKey(const std::string& key) {
    ensureLoaded();
    return values_.count(key) > 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    ensureLoaded();
    values_.erase(key);
}

void PreferenceStore::DeleteAll() {
    ensureLoaded();
    values_.clear();
}

bool PreferenceStore::Save() {
    ensureLoaded();
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, v] : values_) std::visit([&j, &k = key](const auto& x) { j[k] = x; }, v);
    // A text that is not valid UTF-8 is stored with replacement characters rather than thrown on.
    return Files::WriteAllText(filePath(), j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

PreferenceStore& PreferenceStore::current() { return Engine::current().module<PreferenceStore>(); }

}  // namespace engine
