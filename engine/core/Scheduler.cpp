/*
 * Runs coroutines owned by components, along with delayed method calls and delayed destroys, all
 * timed by one clock. start() puts a coroutine in a reusable slot and runs it to its first wait;
 * suspend() files its handle under that kind of wait, and the frame loop's calls drain the queues
 * through resume(). Queues and waiter lists may hold outdated handles: finish() raises the slot's
 * generation, after which slot() answers null for them and they are skipped.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace engine {

namespace {
// Keeps waits of whole frames from slipping a frame on float rounding of the frame times.
constexpr double Tolerance = 1e-9;

// Delays are given as floats, and 0.1f is 0.100000001...: a wait of 0.1 s would end a frame late at
// 10 frames per second. Read each delay as the shortest decimal that gives that float.
double decimalSeconds(double fromFloat) {
    char text[32];
    // The cast to float matters: printed as a double, 0.1f would come out as 0.10000000149011612
    // instead of 0.1.
    const auto written = std::to_chars(text, text + sizeof text, static_cast<float>(fromFloat));
    double seconds = fromFloat;
    std::from_chars(text, written.ptr, seconds);
    return seconds;
}
} // namespace

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
    for (Slot& s : slots_) {
        // Free slots hold a null handle. The frames are destroyed directly, without finish(), so
        // no waiter is resumed during teardown.
        if (s.handle) {
            s.handle.destroy();
        }
    }
}

Scheduler::Slot* Scheduler::slot(SequenceHandle handle) {
    if (!handle.valid() || handle.slot >= slots_.size()) {
        return nullptr;
    }
    Slot& s = slots_[handle.slot];
    // A handle with slot 3 and generation 0 stops matching once that sequence finishes and the
    // slot moves to generation 1, even if a new sequence occupies it.
    return (s.handle && s.generation == handle.generation) ? &s : nullptr;
}

const Scheduler::Slot* Scheduler::slot(SequenceHandle handle) const {
    return const_cast<Scheduler*>(this)->slot(handle);
}

bool Scheduler::running(SequenceHandle handle) const {
    return slot(handle) != nullptr;
}

SequenceHandle Scheduler::start(Component& owner, Sequence sequence, std::string name) {
    // The slot takes over the coroutine frame from here; an empty sequence uses no slot and yields
    // a default handle.
    Sequence::Handle h = sequence.release();
    if (!h) {
        return {};
    }
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    s.name = std::move(name);
    s.wait = {};
    s.running = false;
    s.stopRequested = false;
    s.waiters.clear();
    const SequenceHandle handle{index, s.generation};
    h.promise().scheduler = this;
    h.promise().self = handle;
    ++live_;

    auto& owned = owner.sequences_;
    // Finished handles are pruned only once the list reaches 16, so short lists cost nothing and
    // an owner that keeps starting brief sequences does not pile up entries.
    if (owned.size() >= 16) {
        std::erase_if(owned, [this](SequenceHandle o) { return !running(o); });
    }
    // Recorded before the first resume, so that a stopAll() called from inside the body finds this
    // sequence too.
    owned.push_back(handle);

    // The body runs here up to its first wait or its end, so the returned handle may already be
    // finished.
    resume(handle);
    return handle;
}

void Scheduler::resume(SequenceHandle handle) {
    Slot* found = slot(handle);
    // Resuming a coroutine that is already executing is undefined behaviour, hence the check for a
    // nested call.
    if (!found || found->running) {
        return;
    }
    // Deque elements keep their address when sequences started inside this one add slots.
    Slot& s = *found;
    s.running = true;
    Sequence::Handle h = s.handle;
    h.resume();
    s.running = false;
    // The slot is still this sequence's own, because stop() only sets a flag while the body runs.
    // A sequence that was asked to stop counts as stopped even if it also reached its end.
    if (h.done() || s.stopRequested) {
        finish(handle, h.done() && !s.stopRequested);
    }
}

void Scheduler::finish(SequenceHandle handle, bool completed) {
    Slot& s = slots_[handle.slot];
    Sequence::Handle h = s.handle;
    // Taken out before the slot is freed, since a resumed waiter may start a sequence that reuses
    // the slot.
    std::vector<SequenceHandle> waiters = std::move(s.waiters);
    if (std::exception_ptr error = h.promise().error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::error("sequence of \"{}\" stopped by an exception: {}",
                   s.owner ? s.owner->gameObject().path() : "?", what);
        completed = false;
    }
    s.handle = nullptr;
    s.owner = nullptr;
    s.name.clear();
    s.wait = {};
    s.waiters.clear();
    ++s.generation;
    freeSlots_.push_back(handle.slot);
    --live_;
    // Comes after the slot is released, so destructors of the body's locals that call the
    // scheduler already see this sequence as not running.
    h.destroy();
    // A stopped or failed sequence does not wake its waiters; they stay suspended until they are
    // stopped themselves.
    if (!completed) {
        return;
    }
    for (SequenceHandle w : waiters) {
        Slot* ws = slot(w);
        // An earlier waiter in this loop may have stopped this one or changed what it waits for,
        // so its wait is checked again.
        if (ws && !ws->running && ws->wait.kind == Wait::Kind::Sequence && ws->wait.other == handle) {
            resume(w);
        }
    }
}

void Scheduler::stop(SequenceHandle handle) {
    Slot* s = slot(handle);
    if (!s) {
        return;
    }
    // A frame cannot be destroyed while it executes; resume() sees the flag when the body gives
    // back control, and finishes it then.
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    finish(handle, false);
}

void Scheduler::stopAll(Component& owner) {
    // The list is moved out first, so code run by destructors during stop() cannot alter it in the
    // middle of the loop.
    std::vector<SequenceHandle> owned = std::move(owner.sequences_);
    owner.sequences_.clear();
    for (SequenceHandle h : owned) {
        stop(h);
    }
}

void Scheduler::stopNamed(Component& owner, std::string_view name) {
    const std::vector<SequenceHandle> owned = owner.sequences_;
    for (SequenceHandle h : owned) {
        if (Slot* s = slot(h); s && s->name == name) {
            stop(h);
        }
    }
}

void Scheduler::suspend(SequenceHandle self, Wait wait) {
    Slot& s = slots_[self.slot];
    s.waitFrame = clock_.frameCount();
    if (wait.kind == Wait::Kind::ScaledSeconds || wait.kind == Wait::Kind::RealSeconds) {
        wait.seconds = decimalSeconds(wait.seconds);
    }
    switch (wait.kind) {
    case Wait::Kind::ScaledSeconds:
        s.waitStart = clock_.frameTime();
        frameQueue_.push_back(self);
        break;
    case Wait::Kind::RealSeconds:
        s.waitStart = clock_.unscaledTime();
        frameQueue_.push_back(self);
        break;
    case Wait::Kind::NextFrame:
    case Wait::Kind::Condition:
        frameQueue_.push_back(self);
        break;
    case Wait::Kind::EndOfFrame:
        endOfFrameQueue_.push_back(self);
        break;
    case Wait::Kind::FixedStep:
        fixedQueue_.push_back(self);
        break;
    case Wait::Kind::Sequence:
        if (Slot* other = slot(wait.other)) {
            other->waiters.push_back(self);
        }
        break;
    }
    s.wait = std::move(wait);
}

bool Scheduler::ready(const Slot& s) const {
    // Timed waits cannot end in the frame they began in, so even a wait of 0 seconds lasts until
    // the next frame.
    const bool laterFrame = clock_.frameCount() > s.waitFrame;
    switch (s.wait.kind) {
    case Wait::Kind::NextFrame:
        return laterFrame;
    case Wait::Kind::ScaledSeconds:
        // A wait of 0.1 s begun at 2.0 is ready once the frame time reaches 2.1, less the
        // tolerance.
        return laterFrame && clock_.frameTime() + Tolerance >= s.waitStart + s.wait.seconds;
    case Wait::Kind::RealSeconds:
        return laterFrame && clock_.unscaledTime() + Tolerance >= s.waitStart + s.wait.seconds;
    case Wait::Kind::Condition:
        // Has no later-frame rule, and an empty condition counts as met.
        return !s.wait.condition || s.wait.condition();
    default:
        return true;
    }
}

void Scheduler::resumeQueue(std::vector<SequenceHandle>& queue, bool checkWaits) {
    // Sequences that suspend again while this batch runs land in `queue` and wait for the next pass.
    std::vector<SequenceHandle> batch;
    batch.swap(queue);
    for (SequenceHandle h : batch) {
        Slot* s = slot(h);
        if (!s || s->running) {
            continue;
        }
        if (checkWaits && !ready(*s)) {
            queue.push_back(h);
            continue;
        }
        resume(h);
    }
}

void Scheduler::resumeFixedStep() {
    // No readiness check: being in the queue is enough, so the next step resumes the sequence even
    // within the same frame.
    resumeQueue(fixedQueue_, false);
}

void Scheduler::resumeEndOfFrame() {
    resumeQueue(endOfFrameQueue_, false);
}

void Scheduler::resumeFrame() {
    resumeQueue(frameQueue_, true);

    // Delayed calls issued while this pass runs wait for the next frame.
    const std::size_t count = calls_.size();
    // Goes by index because the called method may add calls and make the vector reallocate, which
    // would break references and iterators.
    for (std::size_t i = 0; i < count; ++i) {
        if (calls_[i].done) {
            continue;
        }
        Component* target = calls_[i].target.get();
        if (!target) {
            calls_[i].done = true;
            continue;
        }
        if (clock_.frameTime() + Tolerance < calls_[i].due) {
            continue;
        }
        const MethodInfo* method = calls_[i].method;
        // Updated before the call, so the method sees the new state: a single call no longer
        // counts as pending, and a repeating one can cancel itself.
        if (calls_[i].rate > 0) {
            // Counts from the due time, not from now, so repeats do not drift: due at 1.0 with
            // rate 0.5 and run at 1.2, the next is due at 1.5. At most one call is made per pass,
            // so missed repeats catch up over later frames.
            calls_[i].due += calls_[i].rate;
        } else {
            calls_[i].done = true;
            --target->pendingInvokes_;
        }
        method->call(*target, Value{});
    }
    // Cancelling only marks an entry; removal waits until here so that the indices above stay
    // valid.
    std::erase_if(calls_, [](const DelayedCall& c) { return c.done; });
}

void Scheduler::invoke(Component& target, const MethodInfo& method, double delay, double rate) {
    delay = decimalSeconds(delay);
    calls_.push_back(
        {Ref<Component>(target), &method, clock_.frameTime() + std::max(0.0, delay), decimalSeconds(rate)});
    // Counts the target's calls that are not done, which lets cancelInvoke() and isInvoking()
    // return without a search when it is zero. Each place that marks a live target's call done
    // must lower it.
    ++target.pendingInvokes_;
}

void Scheduler::cancelInvoke(Component& target, std::string_view operation) {
    if (target.pendingInvokes_ == 0) {
        return;
    }
    for (DelayedCall& c : calls_) {
        if (!c.done && c.target.get() == &target && (operation.empty() || c.method->name == operation)) {
            c.done = true;
            --target.pendingInvokes_;
        }
    }
}

bool Scheduler::isInvoking(const Component& target, std::string_view operation) const {
    if (target.pendingInvokes_ == 0) {
        return false;
    }
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return !c.done && c.target.get() == &target && (operation.empty() || c.method->name == operation);
    });
}

void Scheduler::forget(Component& target) {
    cancelInvoke(target, {});
}

void Scheduler::destroyLater(Object& target, double delay) {
    destroys_.push_back({Ref<Object>(target), clock_.frameTime() + std::max(0.0, decimalSeconds(delay))});
}

// Destroys nothing itself: due targets go to the caller, and entries whose target has already died
// are dropped.
std::vector<Ref<Object>> Scheduler::takeDueDestroys() {
    std::vector<Ref<Object>> due;
    std::erase_if(destroys_, [&](DelayedDestroy& d) {
        if (!d.target) {
            return true;
        }
        if (clock_.frameTime() + Tolerance >= d.due) {
            due.push_back(std::move(d.target));
            return true;
        }
        return false;
    });
    return due;
}

} // namespace engine
