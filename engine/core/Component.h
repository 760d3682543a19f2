#pragma once
// Component: anything attached to a GameObject. Script components override the lifecycle hooks
// below; the engine calls them in the order pinned in Engine.h. Components never call each other's
// hooks.

#include "engine/core/FieldLimits.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Transform;
class TypeInfo;
struct Collision;
struct ControllerColliderHit;

enum class SendOption { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;
    const TypeInfo& type() const { return *type_; }

    // A disabled component gets no per-frame calls but still receives calls by name, physics
    // contacts, its running sequences and its delayed calls.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in hierarchy.
    bool isActiveAndEnabled() const { return (flags_ & Live) != 0; }

    // Contact hooks this component still uses; a default hook that ran clears its bit.
    enum ContactHook : std::uint8_t {
        TriggerEnterHook = 1 << 0,
        TriggerStayHook = 1 << 1,
        TriggerExitHook = 1 << 2,
        CollisionEnterHook = 1 << 3,
        CollisionStayHook = 1 << 4,
        CollisionExitHook = 1 << 5,
    };
    bool usesContactHook(ContactHook hook) const { return (contactHooks_ & hook) != 0; }

    template <class T>
    T* getComponent() const;

    // Timed sequences owned by this component. Starting runs the body up to its first wait.
    SequenceHandle startSequence(Sequence sequence);
    // A named sequence can also be stopped by its name (every running one of that name).
    SequenceHandle startSequence(std::string name, Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopSequence(std::string_view name);
    void stopAllSequences();

    // Delayed calls of this component's own operations by name, in scaled seconds.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking() const;
    bool isInvoking(std::string_view operation) const;

    void sendMessage(std::string_view operation, const Value& arg = {},
                     SendOption option = SendOption::RequireReceiver) const;

protected:
    Component() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate();
    virtual void update();
    virtual void lateUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}
    // Physics contacts, delivered in fixed steps (the controller hit inside a character move call).
    // The defaults mark the hook unused, so contacts are neither built nor delivered for it again (an
    // override must not call them, as with update).
    virtual void onTriggerEnter(Collider& other);
    virtual void onTriggerStay(Collider& other);
    virtual void onTriggerExit(Collider& other);
    virtual void onCollisionEnter(const Collision& collision);
    virtual void onCollisionStay(const Collision& collision);
    virtual void onCollisionExit(const Collision& collision);
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }

private:
    friend class GameObject;
    friend class PhysicsWorld;
    friend class Engine;
    friend class Scheduler;
    friend class Scene;
    friend class HookList;

    enum Flag : std::uint8_t {
        Awoken = 1 << 0,
        Started = 1 << 1,
        Live = 1 << 2,
        DestroyPending = 1 << 3,
        // Cleared by the default hooks, so components that do not override them drop out of the loops.
        UsesFixedUpdate = 1 << 4,
        UsesUpdate = 1 << 5,
        UsesLateUpdate = 1 << 6,
        Destroyed = 1 << 7,
    };
    bool has(Flag f) const { return (flags_ & f) != 0; }
    void set(Flag f, bool on) { flags_ = on ? (flags_ | f) : (flags_ & ~f); }

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    std::uint8_t flags_ = UsesFixedUpdate | UsesUpdate | UsesLateUpdate;
    std::uint32_t hookSlots_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
    std::uint32_t pendingInvokes_ = 0;
    std::uint8_t contactHooks_ = 0x3f;
    std::vector<SequenceHandle> sequences_;
};

} // namespace engine
