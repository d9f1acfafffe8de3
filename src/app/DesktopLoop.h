#pragma once
// The desktop's frame loop around a Run: frames at the run's rate until it is
// done or `stop` is set (a signal), then its Finish().
#include <csignal>

#include "app/Run.h"

namespace Quellora::app {

int RunDesktopLoop(Run& run, const volatile std::sig_atomic_t& stop);

}  // namespace Quellora::app
