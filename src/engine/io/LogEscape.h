#pragma once
// Values from outside (downloads, files, servers, the player's folders) go into log
// lines through this, so none can break a line or forge one.
#include <string>
#include <string_view>

namespace engine {

// `value` with every control character (C0, DEL and the C1 range of UTF-8) written as
// "\n", "\r", "\t" or "\xNN"; everything else as it is.
std::string EscapeForLog(std::string_view value);

}  // namespace engine
