#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine.
//
//   Sequence blink() {
//       while (true) {
//           co_await wait(0.5f);          // scaled seconds
//           co_await waitRealtime(1.0f);  // real seconds, ignores the time scale
//           co_await waitUntil([this] { return ready_; });
//           co_await nextFrame();
//       }
//   }
//   startSequence(blink());
//
// Write sequences as member functions (or free functions taking their inputs by value): a lambda
// coroutine must not capture anything that dies before the sequence ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Scheduler;

// Identifies one started sequence; stays valid (and reads as finished) after it ends.
struct SequenceHandle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
    bool operator==(const SequenceHandle&) const = default;
};

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        SequenceHandle self;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    // A sequence that was never started is simply dropped; its body never runs.
    ~Sequence();

    // Hands the coroutine over to the scheduler.
    Handle release() noexcept {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// What a suspended sequence waits for.
struct Wait {
    enum class Kind : std::uint8_t {
        NextFrame,
        ScaledSeconds,
        RealSeconds,
        Condition,
        EndOfFrame,
        FixedStep,
        Sequence,
    };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
    SequenceHandle other;
};

namespace detail {

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

} // namespace detail

// Resumes in the resume phase of the first frame whose game time has advanced by `seconds` (scaled;
// never at time scale 0; never the frame it was issued in, even for seconds <= 0).
detail::WaitAwaiter wait(float seconds);
// The same in real (unscaled) seconds.
detail::WaitAwaiter waitRealtime(float seconds);
// Checked once per frame in the resume phase; resumes at the first check that holds.
detail::WaitAwaiter waitUntil(std::function<bool()> condition);
detail::WaitAwaiter waitWhile(std::function<bool()> condition);
// Resumes in the resume phase of the next frame.
detail::WaitAwaiter nextFrame();
// Resumes after this frame has been rendered.
detail::WaitAwaiter endOfFrame();
// Resumes after the next fixed step's physics and contact callbacks.
detail::WaitAwaiter nextFixedStep();

// `co_await handle` waits until that sequence has run to its end (a sequence that is stopped
// instead never resumes its waiters).
struct SequenceAwaiter {
    SequenceHandle other;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
inline SequenceAwaiter operator co_await(SequenceHandle other) {
    return {other};
}

} // namespace engine
