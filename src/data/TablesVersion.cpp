#include "data/TablesVersion.h"

#include <cstdint>
#include <cstdio>

#include "engine/io/Resources.h"

namespace Quellora {

namespace {

// FNV-1a, 64 bits: an identifier, not a seal, so the game needs no crypto library for it.
void mix(uint64_t& h, const std::string& bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
}

std::string orBuiltin(const std::optional<std::string>& content, const char* resource) {
    if (content) return *content;
    return engine::Resources::LoadText(resource).value_or("");
}

}  // namespace

std::string TablesVersion(const TablesContent& tables) {
    const std::pair<const char*, std::string> files[] = {
        {"stage_data.csv", orBuiltin(tables.stages, "stage_data")},
        {"virus_data.csv", orBuiltin(tables.viruses, "virus_data")},
        {"gameplay_testing_config.json", orBuiltin(tables.config, "gameplay_testing_config")}};
    uint64_t h = 14695981039346656037ull;
    for (const auto& [name, content] : files) {
        // Name and length first, so no two sets of files run together into one stream.
        mix(h, std::string(name) + '\n' + std::to_string(content.size()) + '\n');
        mix(h, content);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

const std::string& BuiltinTablesVersion() {
    static const std::string version = TablesVersion({});
    return version;
}

namespace {
std::string& inForce() {
    static std::string version;
    return version;
}
}  // namespace

const std::string& TablesVersionInForce() { return inForce().empty() ? BuiltinTablesVersion() : inForce(); }

void SetTablesVersionInForce(std::string version) { inForce() = std::move(version); }

}  // namespace Quellora
