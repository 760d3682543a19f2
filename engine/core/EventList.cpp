/*
 * Turns calls described in scene data into method calls on live objects, and runs them. Reading
 * has two stages: the shape of each entry is checked at once, while finding its object, component
 * and method is deferred until the reference can be resolved. Until that second stage has run, a
 * call has no target and no method info, and invoking the list passes over it. Calls bound from
 * code are checked and completed in one step.
 */
#include "engine/core/EventList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

const TypeInfo& typeOfTarget(Object& target) {
    TypeRegistry& types = Engine::current().types();
    if (auto* c = dynamic_cast<Component*>(&target)) {
        return c->type();
    }
    return types.gameObjectType();
}

} // namespace

void EventList::invoke() const {
    // A call may change this list (a button that rebinds itself); work on a copy.
    const std::vector<PersistentCall> calls = calls_;
    for (const PersistentCall& call : calls) {
        // The target is fetched right before its call, so an object destroyed by an earlier call
        // in the same run is skipped. A null info marks a call that was read but not resolved.
        if (Object* target = call.target.get(); target && call.info) {
            call.info->call(*target, call.arg);
        }
    }
    // Copied only after the persistent calls have run: a listener added by one of them still fires
    // in this run, while one added by a listener waits for the next.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        listener();
    }
}

bool EventList::addPersistentCall(Object& target, std::string method, Value arg) {
    const TypeInfo& type = typeOfTarget(target);
    const MethodInfo* info = type.method(method);
    // info must be tested for null first. The last test turns away a value given to an operation
    // without a parameter, whatever accepts says about it.
    if (!info || !info->accepts(arg) || (info->param == ParamKind::None && !arg.empty())) {
        Log::error("event list: {} \"{}\" has no operation \"{}\" taking {}", type.name(), target.name(),
                   method, arg.describe());
        return false;
    }
    // Keeps the type's registered name, the text that write emits and read looks up. Growing the
    // vector can move its elements, so this must not happen while deferred resolutions from read
    // still point into them.
    calls_.push_back({Ref<Object>(target), type.name(), std::move(method), std::move(arg), info});
    return true;
}

void FieldCodec<EventList>::read(EventList& v, const Json& j, ReadContext& ctx) {
    v.calls_.clear();
    if (!j.is_array()) {
        ctx.fail("expected an array of calls, got " + detail::jsonKind(j));
    }
    // Sized first: the deferred resolutions below point into the elements.
    v.calls_.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::FieldScope scope(ctx, detail::indexName(i));
        const Json& entry = j[i];
        if (!entry.is_object()) {
            ctx.fail("expected a call {\"target\", \"component\", \"method\", \"arg\"}, got " +
                     detail::jsonKind(entry));
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" &&
                it.key() != "arg") {
                ReadContext::FieldScope inner(ctx, "." + it.key());
                ctx.fail("unknown key (a call has \"target\", \"component\", \"method\" and \"arg\")");
            }
        }
        // Presence is checked first because the const operator[] used below requires the key to
        // exist. Only "arg" may be left out.
        for (const char* key : {"target", "component", "method"}) {
            if (!entry.contains(key)) {
                ctx.fail(std::string("the call has no \"") + key + "\"");
            }
        }
        if (!entry["component"].is_string() || !entry["method"].is_string()) {
            ctx.fail("\"component\" and \"method\" must be strings");
        }
        EventList::PersistentCall& call = v.calls_[i];
        call.component = entry["component"].get<std::string>();
        call.method = entry["method"].get<std::string>();
        // A missing "arg" and an explicit null both become a null Json, so the resolver treats
        // them alike.
        const Json arg = entry.contains("arg") ? entry["arg"] : Json();
        // call is captured by reference and filled in place; arg is captured by value, so the
        // resolver does not depend on the parsed document staying alive. Unlike a Ref field, the
        // target cannot be null: readReference rejects it.
        ctx.defer(detail::readReference(entry["target"], ctx), [&call, arg](GameObject& target,
                                                                            ReadContext& c) {
            TypeRegistry& types = Engine::current().types();
            const TypeInfo* type = types.find(call.component);
            if (!type) {
                c.fail("unknown component type \"" + call.component + "\"");
            }
            Object* receiver = &target;
            if (type != &types.gameObjectType()) {
                receiver = target.getComponent(*type);
                if (!receiver) {
                    c.fail("\"" + target.path() + "\" has no " + call.component + " component");
                }
            }
            const MethodInfo* info = type->method(call.method);
            if (!info) {
                c.fail(call.component + " has no operation \"" + call.method + "\"");
            }
            call.target = Ref<Object>(receiver);
            call.info = info;
            const bool hasArg = !arg.is_null();
            // The declared parameter, not the JSON, selects the conversion: 3 is stored as a float
            // for a Float operation, and 3.5 fails for an Int one. A missing argument also fails
            // for Int, Float, Bool and String, since their readers reject null.
            switch (info->param) {
            case ParamKind::None:
                if (hasArg) {
                    c.fail(call.component + "." + call.method + " takes no argument");
                }
                break;
            case ParamKind::Int: {
                int n = 0;
                FieldCodec<int>::read(n, arg, c);
                call.arg = n;
                break;
            }
            case ParamKind::Float:
                call.arg = detail::readFloat(arg, c);
                break;
            case ParamKind::Bool: {
                bool b = false;
                FieldCodec<bool>::read(b, arg, c);
                call.arg = b;
                break;
            }
            case ParamKind::String: {
                std::string s;
                FieldCodec<std::string>::read(s, arg, c);
                call.arg = s;
                break;
            }
            case ParamKind::Object:
                if (hasArg) {
                    // The argument names another object and needs a resolution of its own, so
                    // target and info are already set while arg still has its default value.
                    c.defer(detail::readReference(arg, c), [&call, info](GameObject& argTarget,
                                                                         ReadContext& c2) {
                        if (!info->acceptsObject || info->acceptsObject(&argTarget)) {
                            call.arg = Value(&argTarget);
                            return;
                        }
                        // A component parameter: the first fitting component of that object.
                        for (Component* comp : argTarget.components()) {
                            // acceptsObject cannot be null here, because that case has returned
                            // above.
                            if (info->acceptsObject(comp)) {
                                call.arg = Value(comp);
                                return;
                            }
                        }
                        c2.fail("\"" + argTarget.path() + "\" does not fit the argument of " + info->name);
                    });
                } else {
                    call.arg = Value(static_cast<Object*>(nullptr));
                }
                break;
            }
        });
    }
}

Json FieldCodec<EventList>::write(const EventList& v, const WriteContext& ctx) {
    Json out = Json::array();
    for (const EventList::PersistentCall& call : v.calls_) {
        Json entry = {{"target", ctx.referenceTo(detail::owningObject(call.target.get()))},
                      {"component", call.component},
                      {"method", call.method}};
        // Branches on the kind of the stored value, so info is not needed. An empty argument
        // leaves the key out, which read takes as none given.
        switch (call.arg.kind()) {
        case ParamKind::None:
            break;
        case ParamKind::Int:
            entry["arg"] = call.arg.asInt();
            break;
        case ParamKind::Float:
            entry["arg"] = detail::floatJson(call.arg.asFloat());
            break;
        case ParamKind::Bool:
            entry["arg"] = call.arg.asBool();
            break;
        case ParamKind::String:
            entry["arg"] = call.arg.asString();
            break;
        case ParamKind::Object:
            entry["arg"] = ctx.referenceTo(detail::owningObject(call.arg.asObject()));
            break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void FieldCodec<EventList>::copy(EventList& to, const EventList& from, const CopyContext& ctx) {
    // info describes a method of the type, not of an instance, so the clone can share it. Only
    // object pointers need remapping: the target, and the argument when it holds an object.
    to.calls_ = from.calls_;
    for (EventList::PersistentCall& call : to.calls_) {
        call.target = Ref<Object>(ctx.remap(call.target.get()));
        if (call.arg.kind() == ParamKind::Object) {
            call.arg = Value(ctx.remap(call.arg.asObject()));
        }
    }
}

} // namespace engine
