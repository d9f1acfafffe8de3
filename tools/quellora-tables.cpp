// Designer tool: checks the stage and virus tables and the testing configuration.
//   quellora-tables check [--stages FILE] [--viruses FILE] [--config FILE]
// Without a file option the built-in resource is checked. Exit 0 when clean.
#include <cstdio>
#include <string>

#include "data/TableChecker.h"
#include "engine/io/Log.h"

namespace {
int usage() {
    std::fprintf(stderr, "usage: quellora-tables check [--stages FILE] [--viruses FILE] [--config FILE]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "check") return usage();
    Quellora::TableCheckInput input;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (opt == "--stages")
            input.stagesPath = value;
        else if (opt == "--viruses")
            input.virusesPath = value;
        else if (opt == "--config")
            input.configPath = value;
        else
            return usage();
    }
    // The reader's own log lines would repeat what the report says.
    engine::Log::SetEchoToStderr(false);
    const auto issues = Quellora::CheckTables(input);
    for (const auto& issue : issues) std::printf("%s\n", Quellora::FormatIssue(issue).c_str());
    if (issues.empty()) std::printf("tables ok\n");
    return issues.empty() ? 0 : 1;
}
