#pragma once
// The version of the three online tables, worked out from their contents: the
// service names a published set by it and the game the copies it reads, so an
// event says which tables it was played with whoever served them.
#include <optional>
#include <string>

namespace Quellora {

struct TablesContent {
    // None: the built-in table stands in for it.
    std::optional<std::string> stages;
    std::optional<std::string> viruses;
    std::optional<std::string> config;
};

// 16 hexadecimal digits; the built-in tables have one of their own.
std::string TablesVersion(const TablesContent& tables);

// The version of the tables built into this program.
const std::string& BuiltinTablesVersion();

// The version of the tables the game plays with: set by the loading scene when it
// hands them over, the built-in one until then. Main thread.
const std::string& TablesVersionInForce();
void SetTablesVersionInForce(std::string version);

}  // namespace Quellora
