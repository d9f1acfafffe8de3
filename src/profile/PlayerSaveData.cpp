/*
 * Converts the player record to JSON text and back. Writing uses an ordered object, so the keys
 * come out in the order they are set. Reading insists only that the whole text is an object; a bad
 * value inside falls back to its default without costing the rest. The result is built in a local
 * record, so a failed read leaves the caller's record untouched.
 */
#include "profile/PlayerSaveData.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace Quellora {

std::string PlayerSaveData::ToJson() const {
    nlohmann::ordered_json j;
    j["stage_id"] = stage_id;
    j["listOwnSkinId"] = nlohmann::ordered_json::array();
    for (const OwnSkinData& s : listOwnSkinId) {
        nlohmann::ordered_json e;
        e["skin_id"] = s.skin_id;
        e["availableToDate"] = s.availableToDate;
        j["listOwnSkinId"].push_back(std::move(e));
    }
    // Invalid UTF-8 is replaced rather than thrown on.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {
// A number a 32-bit field cannot hold is treated as missing rather than wrapped.
bool fitsInt(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    // Unsigned values are tested on their own, since one beyond the signed 64-bit range would turn
    // negative in the conversion below. 2147483647 passes, 2147483648 does not.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const auto x = v.get<std::int64_t>();
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}
}  // namespace

bool PlayerSaveData::FromJson(const std::string& text, PlayerSaveData& out) {
    const auto j = engine::ParseJson(text, "the save file");
    if (!j.is_object()) return false;
    PlayerSaveData d;
    if (auto it = j.find("stage_id"); it != j.end() && fitsInt(*it)) d.stage_id = it->get<int>();
    if (auto it = j.find("listOwnSkinId"); it != j.end() && it->is_array()) {
        for (const auto& e : *it) {
            // An entry that is not an object is dropped. One that lacks a key is kept with id 0 or
            // an empty date, and an empty date later counts as an ended rental.
            if (!e.is_object()) continue;
            OwnSkinData s;
            if (auto k = e.find("skin_id"); k != e.end() && fitsInt(*k)) s.skin_id = k->get<int>();
            if (auto k = e.find("availableToDate"); k != e.end() && k->is_string())
                s.availableToDate = k->get<std::string>();
            d.listOwnSkinId.push_back(std::move(s));
        }
    }
    out = std::move(d);
    return true;
}

}  // namespace Quellora
