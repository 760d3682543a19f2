/*
 * Maintains two parallel arrays, entries and callable bytes, while each component stores its own
 * index into them. Removal only blanks an entry; compaction and sorting close the gaps later and
 * must rewrite the stored indices.
 */
#include "engine/core/HookList.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <numeric>

namespace engine {

bool HookList::owns(const Component& c) const {
    // A stored slot can outlive its entry, so it counts only if it is in range and the entry
    // points back to c.
    const std::uint32_t slot = c.hookSlots_[slot_];
    return slot < items_.size() && items_[slot] == &c;
}

void HookList::add(Component& c) {
    // A component created earlier but woken only now (its object was inactive) goes back into
    // creation order before the next loop.
    if (c.instanceId() < newest_) {
        unsorted_ = true;
    }
    newest_ = std::max(newest_, c.instanceId());
    c.hookSlots_[slot_] = static_cast<std::uint32_t>(items_.size());
    items_.push_back(&c);
    callable_.push_back(0);
    refresh(c);
}

void HookList::remove(Component& c) {
    if (owns(c)) {
        const std::uint32_t slot = c.hookSlots_[slot_];
        // Blanked rather than erased, so other slots and a running loop keep their indices; the
        // zero byte keeps that loop off the null pointer.
        items_[slot] = nullptr;
        callable_[slot] = 0;
        ++stale_;
    }
}

void HookList::refresh(Component& c) {
    if (!owns(c)) {
        return;
    }
    const bool uses = (c.flags_ & flag_) != 0;
    const bool callable =
        uses && c.has(Component::Live) && c.has(Component::Started) && !c.has(Component::Destroyed);
    std::uint8_t& entry = callable_[c.hookSlots_[slot_]];
    // Counted only on the change from callable, since the byte is 0 afterwards.
    if (!uses && entry) {
        ++stale_;
    }
    entry = callable ? 1 : 0;
}

void HookList::compact(bool force) {
    // Unforced, it waits for an eighth to be stale: of 80 entries, 9 are left alone (72 < 80) and
    // 10 trigger it.
    if (stale_ == 0 || (!force && stale_ * 8 < items_.size())) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Component* c = items_[i];
        if (!c || (c->flags_ & flag_) == 0) {
            continue;
        }
        c->hookSlots_[slot_] = static_cast<std::uint32_t>(kept);
        items_[kept] = c;
        callable_[kept] = callable_[i];
        ++kept;
    }
    items_.resize(kept);
    callable_.resize(kept);
    stale_ = 0;
}

void HookList::sort() {
    // Must come first, because the comparison below dereferences every entry.
    compact(true);
    // Sorting indices lets both arrays be rearranged by the same order.
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return items_[a]->instanceId() < items_[b]->instanceId();
    });
    std::vector<Component*> items(items_.size());
    std::vector<std::uint8_t> callable(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        items[i] = items_[order[i]];
        callable[i] = callable_[order[i]];
        items[i]->hookSlots_[slot_] = static_cast<std::uint32_t>(i);
    }
    items_ = std::move(items);
    callable_ = std::move(callable);
    unsorted_ = false;
}

} // namespace engine
