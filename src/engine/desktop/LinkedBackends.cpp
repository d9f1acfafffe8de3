// Linked only into programs that carry the backends themselves (tests, benchmarks):
// their lower modules get the backends before main, as the game's do at its start.
#include "engine/desktop/Desktop.h"

namespace {
[[maybe_unused]] const bool registered = (engine::desktop::RegisterBackends(), true);
}  // namespace
