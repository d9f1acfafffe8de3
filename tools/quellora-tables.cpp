// Designer tool: checks the stage and virus tables and the testing configuration.
//   quellora-tables check [--stages FILE] [--viruses FILE] [--config FILE] [--json]
// Without a file option the built-in resource is checked.
// Exit 0: nothing needs work; 1: findings; 2: a usage error or a failure of the tool itself.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "QuelloraVersion.h"
#include "data/TableChecker.h"
#include "engine/io/Log.h"

namespace {
// CLI11 hands an option its value even when that is the next option; a file
// name never starts with a dash here, so that is a missing value.
const CLI::Validator kNotAnOption(
    [](std::string& value) { return value.starts_with("-") ? "a FILE is missing before " + value : std::string(); },
    "");
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks the stage and virus tables and the testing configuration as the game reads them."};
    app.name("quellora-tables");
    app.set_version_flag("--version", std::string("quellora-tables ") + Quellora::kVersion,
                         "print the version and exit");
    app.require_subcommand(1);
    CLI::App* check = app.add_subcommand("check", "check the tables (the built-in ones unless given)");
    std::string stages, viruses, config;
    bool json = false;
    check->add_option("--stages", stages, "stage table (CSV)")->type_name("FILE")->check(kNotAnOption);
    check->add_option("--viruses", viruses, "virus table (CSV)")->type_name("FILE")->check(kNotAnOption);
    check->add_option("--config", config, "testing configuration (JSON)")->type_name("FILE")->check(kNotAnOption);
    check->add_flag("--json", json, "print the findings as JSON");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        std::fprintf(stderr,
                     "usage: quellora-tables check [--stages FILE] [--viruses FILE] [--config FILE] [--json]\n");
        return 2;
    }
    Quellora::TableCheckInput input;
    if (check->count("--stages")) input.stagesPath = stages;
    if (check->count("--viruses")) input.virusesPath = viruses;
    if (check->count("--config")) input.configPath = config;
    // The reader's own log lines would repeat what the report says.
    engine::Log::SetEchoToStderr(false);
    try {
        const auto issues = Quellora::CheckTables(input);
        const std::string out = json ? Quellora::ReportJson(issues) : Quellora::FormatReport(issues);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return Quellora::TablesNeedWork(issues) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quellora-tables: out of memory while checking\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quellora-tables: %s\n", e.what());
    }
    return 2;
}
