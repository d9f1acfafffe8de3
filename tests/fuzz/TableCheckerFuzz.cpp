// The designers' table check. The input holds up to three files separated by NUL
// bytes: stage table, virus table, testing configuration; a part left out is the
// built-in resource.
#include <optional>

#include "FuzzSupport.h"
#include "data/TableChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const std::string text = fuzz_support::Text(data, size);
    static const char* const names[] = {"stages.csv", "viruses.csv", "config.json"};
    std::optional<std::string> paths[3];
    size_t start = 0;
    for (int part = 0; part < 3 && start <= text.size(); ++part) {
        const size_t end = std::min(text.find('\0', start), text.size());
        paths[part] = fuzz_support::WriteFile(names[part], text.substr(start, end - start));
        start = end + 1;
    }
    Quellora::TableCheckInput input{paths[0], paths[1], paths[2]};
    for (const auto& issue : Quellora::CheckTables(input)) (void)Quellora::FormatIssue(issue);
    return 0;
}
