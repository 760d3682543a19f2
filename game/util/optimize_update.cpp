/*
 * Drives a list of components by looking up StartO and UpdateO by name in their type data. start
 * fills an empty list and launches begin, which waits, raises start_ and sends StartO; until then
 * update does nothing.
 */
#include "game/util/optimize_update.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {
// Walks depth first, parent before children. Types are compared by identity, so a derived type is
// not collected.
void collect(engine::GameObject& go, const engine::TypeInfo& type, bool inactive,
             std::vector<engine::Ref<engine::Component>>& out) {
    // An inactive object cuts off its whole subtree, unless inactive is true.
    if (!inactive && !go.activeSelf()) {
        return;
    }
    for (engine::Component* c : go.components()) {
        if (&c->type() == &type) {
            out.emplace_back(c);
        }
    }
    for (engine::Transform* child : go.transform().children()) {
        collect(child->gameObject(), type, inactive, out);
    }
}
} // namespace

void optimize_update::start() {
    // Scene data names the parent; the scripts under it are gathered here unless listed already.
    if (array.empty() && parentt1) {
        buttonG();
    }
    startSequence(begin());
}

engine::Sequence optimize_update::begin() {
    co_await engine::wait(secToStart);
    engine::Log::info("thisthisthis___");
    start_ = true;
    for (const auto& c : array) {
        if (c) {
            call(*c, "StartO");
        }
    }
}

void optimize_update::update() {
    if (!start_) {
        return;
    }
    for (const auto& c : array) {
        if (c) {
            call(*c, "UpdateO");
        }
    }
}

void optimize_update::call(engine::Component& c, const char* operation) {
    // A component whose type lacks the method is passed over silently.
    if (const engine::MethodInfo* m = c.type().method(operation)) {
        m->call(c, {});
    }
}

void optimize_update::buttonG() {
    // Cleared first, so a failed lookup leaves an empty list.
    array.clear();
    const engine::TypeInfo* type = engine::Engine::current().types().find(DrivenType);
    if (!type || !parentt1) {
        return;
    }
    collect(*parentt1, *type, find_hided, array);
}

} // namespace game
