#include "app/DesktopLoop.h"

#include <chrono>
#include <thread>

namespace Quellora::app {

int RunDesktopLoop(Run& run, const volatile std::sig_atomic_t& stop) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!stop) {
        const FrameStatus status = run.Frame();
        if (status == FrameStatus::Done) break;
        if (status == FrameStatus::Paused) {
            run.WaitWhilePaused(100);
            next = Clock::now();
            continue;
        }
        const int fps = run.FramesPerSecond();
        if (fps <= 0) continue;
        next += std::chrono::microseconds(1000000 / fps);
        // Behind by more than a few frames (a stall): start counting afresh rather than race to catch up.
        if (next < Clock::now() - std::chrono::milliseconds(100)) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    return run.Finish();
}

}  // namespace Quellora::app
