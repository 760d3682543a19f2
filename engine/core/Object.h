#pragma once
// Base of everything that lives in a scene (objects and components). An Object is owned by its
// scene (objects) or its object (components); everyone else holds a Ref<T>, which reads as null once
// the target has been destroyed.

#include <cstdint>
#include <string>

namespace engine {

class Object;

namespace detail {

// Shared between an object and the handles that point at it. The object clears `target` when it
// dies; the block itself lives until the last handle lets go. Single-threaded by design.
struct RefBlock {
    Object* target = nullptr;
    std::uint32_t count = 0;
};

inline void retain(RefBlock* block) {
    if (block) {
        ++block->count;
    }
}

// Out of line: frees the block with the last handle.
void release(RefBlock* block);

} // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& name() const = 0;
    // Unique per process, never reused.
    std::int64_t instanceId() const { return id_; }

protected:
    Object();

private:
    template <class>
    friend class Ref;
    detail::RefBlock* block_;
    std::int64_t id_;
};

} // namespace engine
