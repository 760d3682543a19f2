#pragma once
// Ref<T>: a weak handle to an Object (or a type derived from it). A destroyed target reads as null,
// so `if (ref)` is the existence test the game code relies on. Copying is cheap (no atomics).

#include "engine/core/Object.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* target) : block_(target ? static_cast<const Object*>(target)->block_ : nullptr) {
        detail::retain(block_);
    }
    Ref(T& target) : Ref(&target) {}

    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) noexcept : block_(other.block_) { detail::retain(block_); }
    Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Ref& operator=(const Ref& other) noexcept {
        if (this != &other) {
            detail::retain(other.block_);
            detail::release(block_);
            block_ = other.block_;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::release(block_);
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    ~Ref() { detail::release(block_); }

    T* get() const noexcept {
        Object* o = block_ ? block_->target : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    void reset() noexcept {
        detail::release(block_);
        block_ = nullptr;
    }

    // Two handles are equal when they point at the same live target; all dead handles are equal.
    template <class U>
    bool operator==(const Ref<U>& other) const noexcept {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get());
    }
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
    bool operator==(const T* other) const noexcept { return get() == other; }

private:
    template <class>
    friend class Ref;
    detail::RefBlock* block_ = nullptr;
};

// Checked down-cast of a handle; null when the target is not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.get());
    }
};
