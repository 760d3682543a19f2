/*
 * Gives attached components their access to the owning object, their enabled state and their timed
 * work. Most calls are forwarded to the GameObject or to the current engine's scheduler, so they
 * need an attached component and, for the scheduler, a running Engine. The default hooks take
 * themselves out of use the first time they run, which spares components that don't override them
 * further calls.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::compareTag(std::string_view tag) const {
    return gameObject_->compareTag(tag);
}

// Records the flag even when nothing else can happen yet. Going live or dead, with onEnable or
// onDisable, follows at once only for an awoken, undestroyed component on an active object.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!gameObject_->activeInHierarchy() || !has(Awoken) || has(Destroyed)) {
        return;
    }
    if (enabled) {
        Engine::current().becomeLive(*this);
    } else {
        Engine::current().becomeDead(*this);
    }
}

// The defaults mark the hook unused so the engine stops calling it.
void Component::fixedUpdate() {
    set(UsesFixedUpdate, false);
    // Clearing the flag is not enough: the engine's hook lists must look at the component again to
    // act on it.
    Engine::current().refreshHooks(*this);
}
void Component::update() {
    set(UsesUpdate, false);
    Engine::current().refreshHooks(*this);
}
void Component::lateUpdate() {
    set(UsesLateUpdate, false);
    Engine::current().refreshHooks(*this);
}

// Each default clears just its own bit: 0x3f becomes 0x3e after the first onTriggerEnter, and the
// other five hooks stay in use.
void Component::onTriggerEnter(Collider&) { contactHooks_ &= ~TriggerEnterHook; }
void Component::onTriggerStay(Collider&) { contactHooks_ &= ~TriggerStayHook; }
void Component::onTriggerExit(Collider&) { contactHooks_ &= ~TriggerExitHook; }
void Component::onCollisionEnter(const Collision&) { contactHooks_ &= ~CollisionEnterHook; }
void Component::onCollisionStay(const Collision&) { contactHooks_ &= ~CollisionStayHook; }
void Component::onCollisionExit(const Collision&) { contactHooks_ &= ~CollisionExitHook; }

SequenceHandle Component::startSequence(Sequence sequence) {
    return startSequence({}, std::move(sequence));
}

// Checks the object's activity, not enabled(), so a disabled component can still start sequences.
// On an inactive object the body does not run and the caller gets an empty handle.
SequenceHandle Component::startSequence(std::string name, Sequence sequence) {
    if (!gameObject_->activeInHierarchy()) {
        Log::error("cannot start sequence: object is inactive (\"{}\", {})", gameObject_->path(),
                   type_->name());
        return {};
    }
    return Engine::current().scheduler().start(*this, std::move(sequence), std::move(name));
}

void Component::stopSequence(SequenceHandle handle) {
    Engine::current().scheduler().stop(handle);
}

void Component::stopSequence(std::string_view name) {
    Engine::current().scheduler().stopNamed(*this, name);
}

void Component::stopAllSequences() {
    Engine::current().scheduler().stopAll(*this);
}

namespace {
// Finds an operation that a delayed call can run. One that takes a parameter is refused, since no
// argument is stored with the call.
const MethodInfo* invokable(const Component& c, std::string_view operation) {
    const MethodInfo* method = c.type().method(operation);
    if (!method || method->param != ParamKind::None) {
        Log::error("invoke: {} on \"{}\" has no operation \"{}\" without arguments", c.type().name(),
                   c.gameObject().path(), operation);
        return nullptr;
    }
    return method;
}
} // namespace

void Component::invoke(std::string_view operation, float delay) {
    if (const MethodInfo* method = invokable(*this, operation)) {
        Engine::current().scheduler().invoke(*this, *method, delay, 0);
    }
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    // Written as a negation so that NaN is refused too. Zero must not pass either, because
    // invoke() uses a rate of 0 for a call that doesn't repeat.
    if (!(rate > 0)) {
        Log::error("invokeRepeating \"{}\" on \"{}\": the rate must be positive, not {}", operation,
                   gameObject_->path(), rate);
        return;
    }
    if (const MethodInfo* method = invokable(*this, operation)) {
        Engine::current().scheduler().invoke(*this, *method, delay, rate);
    }
}

void Component::cancelInvoke() {
    Engine::current().scheduler().cancelInvoke(*this, {});
}

void Component::cancelInvoke(std::string_view operation) {
    Engine::current().scheduler().cancelInvoke(*this, operation);
}

bool Component::isInvoking() const {
    return Engine::current().scheduler().isInvoking(*this, {});
}

bool Component::isInvoking(std::string_view operation) const {
    return Engine::current().scheduler().isInvoking(*this, operation);
}

void Component::sendMessage(std::string_view operation, const Value& arg, SendOption option) const {
    gameObject_->sendMessage(operation, arg, option);
}

} // namespace engine
