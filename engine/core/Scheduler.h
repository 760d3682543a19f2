#pragma once
// Runs timed sequences and delayed calls by name. Owned by the Engine; components reach it through
// their own startSequence / invoke operations.

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clock;
class Component;
class Object;
struct MethodInfo;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Sequences ------------------------------------------------------------------------------
    // `name` lets the owner stop it by name later; it may be empty.
    SequenceHandle start(Component& owner, Sequence sequence, std::string name = {});
    // Stopping a sequence from inside its own body takes effect at its next wait.
    void stop(SequenceHandle handle);
    void stopAll(Component& owner);
    void stopNamed(Component& owner, std::string_view name);
    bool running(SequenceHandle handle) const;
    std::size_t sequenceCount() const { return live_; }

    // Called by the frame loop.
    void resumeFixedStep();
    void resumeFrame();
    void resumeEndOfFrame();

    // Called by the awaiters.
    void suspend(SequenceHandle self, Wait wait);

    // Delayed calls -------------------------------------------------------------------------
    // Delays and rates come from float arguments; each is read as the decimal it was written as
    // (0.1f as 0.1), so delays of whole frames end on the frame they name.
    void invoke(Component& target, const MethodInfo& method, double delay, double rate);
    void cancelInvoke(Component& target, std::string_view operation); // empty: all of target's
    bool isInvoking(const Component& target, std::string_view operation) const;
    // Dropped at destruction of the component.
    void forget(Component& target);

    // Destroys requested with a delay, in scaled seconds.
    void destroyLater(Object& target, double delay);
    // Targets whose delay has run out since the last call.
    std::vector<Ref<Object>> takeDueDestroys();

private:
    struct Slot {
        Sequence::Handle handle;
        Component* owner = nullptr;
        std::string name;
        std::uint32_t generation = 0;
        Wait wait;
        double waitStart = 0;
        std::int64_t waitFrame = 0;
        bool running = false;
        bool stopRequested = false;
        std::vector<SequenceHandle> waiters;
    };
    struct DelayedCall {
        Ref<Component> target;
        const MethodInfo* method;
        double due;
        double rate; // 0: once
        bool done = false;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    Slot* slot(SequenceHandle handle);
    const Slot* slot(SequenceHandle handle) const;
    void resume(SequenceHandle handle);
    void finish(SequenceHandle handle, bool completed);
    bool ready(const Slot& s) const;
    void resumeQueue(std::vector<SequenceHandle>& queue, bool checkWaits);

    const Clock& clock_;
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t live_ = 0;
    std::vector<SequenceHandle> frameQueue_;
    std::vector<SequenceHandle> endOfFrameQueue_;
    std::vector<SequenceHandle> fixedQueue_;
    std::vector<DelayedCall> calls_;
    std::vector<DelayedDestroy> destroys_;
};

} // namespace engine
