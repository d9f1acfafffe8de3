#pragma once
// The engine's boundary with game code: a callback's escaping error is logged and
// the frame goes on.
#include <exception>
#include <string>
#include <type_traits>

#include "engine/io/Log.h"

namespace engine::detail {

// `who` is a name, or a call that gives it: asked only when something failed, so
// the frame loop does not read every component's name on every call.
template <class Who>
std::string NameOf(const Who& who) {
    if constexpr (std::is_invocable_v<const Who&>)
        return who();
    else
        return std::string(who);
}

template <class Who, class F>
void guarded(const char* what, const Who& who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + NameOf(who) + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of '" + NameOf(who) + "' failed");
    }
}

}  // namespace engine::detail
