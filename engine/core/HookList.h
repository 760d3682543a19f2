#pragma once
// The components that use one per-frame hook (fixedUpdate, update or lateUpdate), in creation order,
// with a dense "callable now" byte per entry so the frame loop reads nothing else before the call.
// Components whose default hook ran (they do not override it) drop out at the next compaction.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class HookList {
public:
    // `slot` selects this list's index in Component::hookSlots_; `flag` is the Uses* flag of the hook.
    HookList(int slot, std::uint8_t flag) : slot_(slot), flag_(flag) {}

    void add(Component& c);
    void remove(Component& c);
    // Recomputes whether c is callable: live, started, not destroyed and using the hook.
    void refresh(Component& c);

    // Calls f on every callable entry present when the loop starts.
    template <class F>
    void forEachCallable(F f) {
        if (unsorted_) {
            sort();
        }
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (callable_[i]) {
                f(*items_[i]);
            }
        }
    }

    // Drops removed entries and those that do not use the hook, when enough have piled up.
    void compact(bool force);
    std::size_t size() const { return items_.size(); }

private:
    void sort();
    bool owns(const Component& c) const;

    int slot_;
    std::uint8_t flag_;
    std::vector<Component*> items_;
    std::vector<std::uint8_t> callable_;
    std::size_t stale_ = 0;
    bool unsorted_ = false;
    std::int64_t newest_ = 0;
};

} // namespace engine
