/*
 * Keeps the descriptions of component types for lookup by name or C++ type, and decides whether an
 * argument fits an operation called by name. Each description enters through insert, which gives
 * ownership to the name map and plain pointers to the type map and the order list. The constructor
 * inserts GameObject before anything else, so it comes first in what all() returns.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// Kinds are compared without conversion: an int for a float parameter is refused, since
// Value::asFloat would throw on it.
bool MethodInfo::accepts(const Value& arg) const {
    if (param == ParamKind::None) {
        return true;
    }
    if (arg.kind() != param) {
        return false;
    }
    return param != ParamKind::Object || !acceptsObject || acceptsObject(arg.asObject());
}

const FieldAccess<Component>* TypeInfo::field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f->name() == name) {
            return f.get();
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view name) const {
    for (const MethodInfo& m : methods_) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

TypeRegistry::TypeRegistry() {
    // The empty factory makes instantiable() false, so this entry serves lookups and calls but not
    // create().
    auto info = std::make_unique<TypeInfo>(std::string(GameObjectType), std::type_index(typeid(GameObject)),
                                           TypeInfo::Factory{});
    MethodInfo setActive;
    setActive.name = "setActive";
    setActive.param = ParamKind::Bool;
    setActive.paramType = "bool";
    // The cast is unchecked, so self must be a GameObject, and asBool throws unless accepts has
    // let the argument through.
    setActive.call = [](Object& self, const Value& arg) {
        static_cast<GameObject&>(self).setActive(arg.asBool());
    };
    info->methods_.push_back(std::move(setActive));
    gameObject_ = &insert(std::move(info));
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.contains(info->name())) {
        fatal("component type \"" + info->name() + "\" is registered twice");
    }
    // Taken before info is moved into the map. The TypeInfo stays at the same heap address, so the
    // pointers stored below remain valid.
    TypeInfo& ref = *info;
    byType_[ref.cppType()] = &ref;
    order_.push_back(&ref);
    byName_.emplace(ref.name(), std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::require(std::type_index type) const {
    const TypeInfo* info = find(type);
    if (!info) {
        fatal(std::string("component type ") + type.name() + " is used but was never registered");
    }
    return *info;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    return order_;
}

void registerEngineTypes(TypeRegistry& registry) {
    registry.add<Transform>("Transform");
}

} // namespace engine
