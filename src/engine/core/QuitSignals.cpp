#include "engine/core/QuitSignals.h"

#include <csignal>

namespace engine::QuitSignals {

namespace {
volatile std::sig_atomic_t g_requested = 0;

void onSignal(int sig) {
    if (g_requested) {
        // The first was not enough: end now, as the signal itself would have.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_requested = 1;
}
}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on as they would without the signal; the loop looks at the flag each frame.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Requested() { return g_requested != 0; }

const volatile std::sig_atomic_t& Flag() { return g_requested; }

}  // namespace engine::QuitSignals
