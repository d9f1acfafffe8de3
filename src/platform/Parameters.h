#pragma once
// Event parameters as the analytics kits take them: text keys to plain values,
// kept in the order they were added.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using ParamValue = std::variant<int64_t, double, bool, std::string>;
using ParameterMap = std::vector<std::pair<std::string, ParamValue>>;

// The value's text form: an integer 12 is "12", a flag "true" or "false".
std::string ToText(const ParamValue& value);
nlohmann::json ToJson(const ParamValue& value);
// A JSON object in the map's order of keys is not kept by JSON, so an array of {"name","value"} pairs.
nlohmann::json ToJson(const ParameterMap& params);

}  // namespace platform
