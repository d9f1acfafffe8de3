#pragma once
// The engine's boundary with game code: a callback's escaping error is logged and
// the frame goes on.
#include <exception>
#include <string>

#include "engine/io/Log.h"

namespace engine::detail {

template <class F>
void guarded(const char* what, const std::string& who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + who + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of '" + who + "' failed");
    }
}

}  // namespace engine::detail
