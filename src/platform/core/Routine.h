#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/core/Coroutine.h"

namespace pf {

/// Identifies a started routine; 0 is none.
using RoutineId = uint32_t;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, FixedStep, Frame };

/// What the innermost running step of a routine waits for. Shared by a routine and the routines
/// it awaits, so the scheduler only ever looks at one place.
struct RoutineState {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    coro::coroutine_handle<> leaf;
    bool done = false;
    // Set when control moves to another routine (a child starting, or a child handing back to its
    // parent) rather than to a wait: the scheduler then resumes `leaf` at once. Going through the
    // scheduler instead of returning a handle from `await_suspend` keeps the stack flat without
    // guaranteed tail calls, which WebAssembly only has in recent browsers.
    bool transfer = false;
};

/// A waiting routine: a C++20 coroutine started on a component with `StartRoutine`.
///
///     pf::Routine Countdown() {
///         co_await pf::WaitSeconds(4.0f);      // game time, scaled by the time scale
///         co_await pf::WaitRealSeconds(1.0f);  // real time
///         co_await pf::NextFixedStep();        // after the next physics step
///         co_await pf::NextFrame();            // the next frame
///         co_await OtherRoutine();             // runs another routine to its end
///     }
namespace detail {
/// Coroutine frames come from per-size free lists, so starting a routine in a warm game (a gear
/// change, a pop-up) does not touch the heap. Frames above 1 KiB go to the heap as usual.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
} // namespace detail

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        RoutineState ownState;
        RoutineState* state = &ownState;
        coro::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                    auto& p = h.promise();
                    if (p.continuation) {
                        p.state->leaf = p.continuation;
                        p.state->transfer = true;
                        return;
                    }
                    p.state->done = true;
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _handle = o._handle;
            o._handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    bool Valid() const { return bool(_handle); }

    // Awaiting a routine from another routine runs it to its end before continuing.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template <class P> void await_suspend(coro::coroutine_handle<P> parent) noexcept {
        auto& child = _handle.promise();
        child.state = parent.promise().state;
        child.continuation = parent;
        child.state->kind = WaitKind::None;
        child.state->leaf = _handle;
        child.state->transfer = true;
    }
    void await_resume() noexcept {}

private:
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(coro::coroutine_handle<P> h) const noexcept {
        auto* s = h.promise().state;
        s->kind = kind;
        s->seconds = seconds;
        s->leaf = h;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of game time (scaled; never ends while the time scale is 0).
inline detail::WaitAwaiter WaitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds};
}
/// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
/// Waits for the end of the next physics step.
inline detail::WaitAwaiter NextFixedStep() {
    return {WaitKind::FixedStep, 0.0};
}
/// Waits for the next frame (resumed after that frame's Update hooks).
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::Frame, 0.0};
}

} // namespace pf
