#pragma once
// The one way the game reads a JSON document: one nested deeper than any of the
// game's own is refused before anything recurses on it (copies and dumps do).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The game's own documents need fewer than 20 levels.
inline constexpr int kMaxJsonDepth = 512;

// Whether arrays and objects in `text` nest deeper than `limit` (brackets inside strings do not count).
bool JsonNestsDeeperThan(std::string_view text, int limit);

// `text` parsed, or a discarded value when it is no JSON or nests deeper than kMaxJsonDepth
// (the latter with one log line naming `what`).
nlohmann::json ParseJson(std::string_view text, const std::string& what);

}  // namespace engine
