#include "app/browser/PageLoop.h"

#include <emscripten.h>

#include "engine/browser/BrowserPage.h"
#include "engine/desktop/Desktop.h"

namespace Quellora::app {

namespace {

void frame(void* arg) {
    auto* run = static_cast<WindowRun*>(arg);
    switch (run->Frame()) {
        case FrameStatus::Ran:
            engine::browser::FrameDrawn();
            break;
        case FrameStatus::Paused:
            break;
        case FrameStatus::Done:
            emscripten_cancel_main_loop();
            run->Finish();
            delete run;
            break;
    }
}

}  // namespace

int RunPageLoop(std::unique_ptr<WindowRun> run) {
    if (!run->SetUp()) return 1;
    // After the window: it has heard of a hidden page by the time the hooks run.
    engine::browser::KeepSavesInIndexedDb();
    WindowRun* kept = run.release();  // the page's from now on; the loop ends it
    engine::browser::SetPageHooks("window",
                                  [kept] {
                                      // The pause a hidden window asks for, now rather than at a next frame that will
                                      // not come.
                                      if (auto* w = kept->window()) w->PumpEvents();
                                  },
                                  {});
    // Not simulated as an endless loop: main() returns and nothing on its stack is needed.
    emscripten_set_main_loop_arg(frame, kept, 0, 0);
    return 0;
}

}  // namespace Quellora::app
