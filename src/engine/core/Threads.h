#pragma once
// Whether this build may start threads. A page may only when it is served cross-origin
// isolated, which a plain static host does not do, so the browser build starts none: what
// would run on a thread runs on the main thread instead, a slice a frame or as the browser
// calls back.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace engine
