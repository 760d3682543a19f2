#pragma once
// A scene event list: persistent calls bound in data (target object, component type, operation,
// constant argument) plus listeners added by code. Buttons and triggers invoke them; code may too.
//
// In scene data:
//   "onClick": [ { "target": "Canvas/Panel", "component": "GameObject", "method": "setActive", "arg": false
//   },
//                { "target": "Controller", "component": "gameController", "method": "LevelPassed" } ]

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MethodInfo;

class EventList {
public:
    struct PersistentCall {
        // The component (or, for "GameObject" calls, the object) that receives the call.
        Ref<Object> target;
        std::string component;
        std::string method;
        Value arg;
        const MethodInfo* info = nullptr;
    };

    // Calls every persistent call, then every listener, in order. Calls whose target has been
    // destroyed are skipped. Targets receive the call whether or not they are active or enabled.
    void invoke() const;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // Binds a persistent call in code; false (and an error) when the target has no such operation or
    // the argument does not fit it.
    bool addPersistentCall(Object& target, std::string method, Value arg = {});

    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    friend struct FieldCodec<EventList>;
    std::vector<PersistentCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<EventList> {
    static std::string typeName() { return "event list"; }
    static void read(EventList& v, const Json& j, ReadContext& ctx);
    static Json write(const EventList& v, const WriteContext& ctx);
    // Persistent calls are copied with their targets remapped; listeners added by code are not.
    static void copy(EventList& to, const EventList& from, const CopyContext& ctx);
};

} // namespace engine
