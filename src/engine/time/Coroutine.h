#pragma once
// The coroutine library under std, also where only its pre-standard form ships (libc++ 13, the
// browser build's): the compiler finds it there, and the game spells the standard names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
