#pragma once
// The coroutine library under one name: older C++ libraries (the web toolchain's libc++ among them)
// ship it only as the Coroutines TS, whose types are the same under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace pf::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace pf::coro
#else
#include <experimental/coroutine>
namespace pf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace pf::coro
#endif
