/*
 * Turns parameter values into text or JSON; the type the variant holds picks the form.
 */
#include "platform/Parameters.h"

#include <nlohmann/json.hpp>

namespace platform {

std::string ToText(const ParamValue& value) {
    struct Visit {
        std::string operator()(int64_t v) const { return std::to_string(v); }
        // The JSON library writes the shortest digits that read back to the same double: 0.5 gives
        // "0.5", where std::to_string gives "0.500000". NaN gives "null".
        std::string operator()(double v) const { return nlohmann::json(v).dump(); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visit{}, value);
}

nlohmann::json ToJson(const ParamValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

nlohmann::json ToJson(const ParameterMap& params) {
    // Made an array up front, so an empty map gives [] rather than null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, value] : params) out.push_back({{"name", name}, {"value", ToJson(value)}});
    return out;
}

}  // namespace platform
