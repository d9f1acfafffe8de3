/*
 * Holds the settings in a map that is filled from the JSON file on first use and goes back to disk
 * only through Save(). The getters, setters and Save() call ensureLoaded() first, so a late first
 * read cannot overwrite a newer value. When the file's content could be neither used nor kept
 * aside, saveBlocked_ stays set for the life of the object and Save() refuses.
 */
#include "engine/io/PreferenceStore.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace engine {

std::string PreferenceStore::filePath() const { return Files::Combine(folder_, fileName); }

void PreferenceStore::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, so a failed load is not tried again and later calls go on with the
    // defaults.
    loaded_ = true;
    const std::string path = filePath();
    Files::RemoveStaleTemporaries(path);
    const Files::ReadResult read = Files::Read(path);
    if (read.status == Files::ReadResult::Status::Failed) {
        // Writing now would replace the player's settings with only what changes from here on.
        saveBlocked_ = true;
        Log::Error("Cannot read the preferences file, starting with defaults and not saving over it: " +
                   EscapeForLog(path) + " (" + read.why() + ")");
        return;
    }
    // No text, but no failed read either: the store starts empty without an error line, and saving
    // stays allowed.
    if (!read.ok() || read.text.empty()) return;
    // One bad byte in a text must not cost every other setting.
    const auto j = ParseJson(Files::ReplaceInvalidUtf8(read.text), "the preferences file");
    if (!j.is_object()) {
        const auto aside = Files::KeepAside(path);
        if (!aside) saveBlocked_ = true;
        Log::Error("Preferences file is not readable, starting with defaults: " + EscapeForLog(path) +
                   (aside ? "; kept as " + *aside : "; it could not be kept aside, so it is not saved over"));
        return;
    }
    for (const auto& item : j.items()) {
        // Integers and strings are the only kinds taken. A float, boolean, null or nested value is
        // passed over, and the next Save() leaves it out of the file.
        const auto& v = item.value();
        // Signed and unsigned values are compared in their own 64-bit type before narrowing:
        // 3000000000 is above 2147483647, so it is left out.
        if (v.is_number_integer()) {
            // A number a 32-bit setting cannot hold counts as missing rather than wrapping.
            const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                                     : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                           v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits)
                values_[item.key()] = v.get<int>();
            else
                Log::Error("Preference " + EscapeForLog(item.key()) + " is out of range and is ignored");
        } else if (v.is_string()) {
            values_[item.key()] = v.get<std::string>();
        }
    }
}

int PreferenceStore::GetInt(const std::string& key, int def) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null when the key holds text, so a value of the other type reads as the
    // default.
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
    // Without the load, the first read after this would bring the old entries back. The file
    // itself keeps them until Save().
    ensureLoaded();
    values_.clear();
}

bool PreferenceStore::Save() {
    ensureLoaded();
    if (saveBlocked_) return false;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : values_) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    // A text that is not valid UTF-8 is stored with replacement characters rather than thrown on.
    return Files::WriteAllText(filePath(), j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
