#pragma once
// Every component type is registered here once, by name, from a single list (registerEngineTypes
// for the engine's own, then the game's). Scene data names types by these names.

#include "engine/core/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Component;

class TypeRegistry {
public:
    // The pseudo-type of GameObject itself, which event lists and calls by name can target.
    static constexpr std::string_view GameObjectType = "GameObject";

    TypeRegistry();

    template <class T>
    TypeInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        TypeInfo::Factory factory;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            factory = [] { return std::unique_ptr<Component>(new T()); };
        }
        TypeInfo& info =
            insert(std::make_unique<TypeInfo>(std::move(name), std::type_index(typeid(T)), factory));
        if constexpr (Describable<T>) {
            Describe<T> d(info.fields_, &info.methods_);
            T::describe(d);
        }
        return info;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo& of() const {
        return require(std::type_index(typeid(T)));
    }
    // Aborts with a clear message: using an unregistered type is a programming error.
    const TypeInfo& require(std::type_index type) const;
    const TypeInfo& gameObjectType() const { return *gameObject_; }
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::vector<const TypeInfo*> order_;
    TypeInfo* gameObject_ = nullptr;
};

// Registers the engine's own component types (Transform, ...).
void registerEngineTypes(TypeRegistry& registry);

} // namespace engine
