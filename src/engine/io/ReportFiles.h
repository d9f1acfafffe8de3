#pragma once
// What the report folders of the tools and the service share: outside text made
// safe for a page, and gnuplot run on a script.
#include <string>

namespace engine {

// `<`, `>`, `&` and `"` as entities.
std::string HtmlEscape(const std::string& text);

// Runs gnuplot on `script` inside `folder`, without a shell. False with `error` set
// when it is not installed or fails.
bool RunGnuplot(const std::string& folder, const std::string& script, std::string& error);

}  // namespace engine
