/*
 * Turns each co_await in a sequence into a Wait record and hands it to the scheduler held in the
 * coroutine's promise. The promise's scheduler and self must be set before the body first runs,
 * because the awaiters use them unchecked; the initial suspend leaves room for that. A Sequence
 * owns its coroutine frame until release() or a move gives the handle away.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Scheduler.h"

#include <utility>

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            // The frame held so far is destroyed first; overwriting the handle would leak it.
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace detail {

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    auto& promise = h.promise();
    // The awaiter's wait can be moved out because await_resume() never reads it.
    promise.scheduler->suspend(promise.self, std::move(wait));
}

} // namespace detail

namespace {
detail::WaitAwaiter make(Wait::Kind kind, double seconds = 0, std::function<bool()> condition = {}) {
    Wait w;
    w.kind = kind;
    w.seconds = seconds;
    w.condition = std::move(condition);
    return detail::WaitAwaiter{std::move(w)};
}
} // namespace

detail::WaitAwaiter wait(float seconds) {
    return make(Wait::Kind::ScaledSeconds, seconds);
}
detail::WaitAwaiter waitRealtime(float seconds) {
    return make(Wait::Kind::RealSeconds, seconds);
}
detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return make(Wait::Kind::Condition, 0, std::move(condition));
}
detail::WaitAwaiter waitWhile(std::function<bool()> condition) {
    // Inverting the test lets both forms share one wait kind: this one ends when c() first returns
    // false.
    return make(Wait::Kind::Condition, 0, [c = std::move(condition)] { return !c(); });
}
detail::WaitAwaiter nextFrame() {
    return make(Wait::Kind::NextFrame);
}
detail::WaitAwaiter endOfFrame() {
    return make(Wait::Kind::EndOfFrame);
}
detail::WaitAwaiter nextFixedStep() {
    return make(Wait::Kind::FixedStep);
}

bool SequenceAwaiter::await_suspend(Sequence::Handle h) {
    auto& promise = h.promise();
    // Awaiting a finished (or never started) sequence goes straight on.
    if (!promise.scheduler->running(other)) {
        // False resumes h at once, with no wait recorded.
        return false;
    }
    Wait w;
    w.kind = Wait::Kind::Sequence;
    w.other = other;
    promise.scheduler->suspend(promise.self, std::move(w));
    return true;
}

} // namespace engine
