#pragma once
// The game in a browser page: the window's run, set up, then one frame per animation frame of
// the browser. The page's saves follow each durable write into IndexedDB, and a hidden page
// (which draws no frames) still hears at once that it went away.
#include <memory>

#include "app/WindowRun.h"

namespace Quellora::app {

// Returns at once, with the frames handed to the browser (main() ends, the page runs on);
// 1 when the run could not be set up.
int RunPageLoop(std::unique_ptr<WindowRun> run);

}  // namespace Quellora::app
