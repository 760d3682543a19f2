#pragma once
// Contexts shared by field reflection: reading from scene data, writing a JSON dump, and copying
// field values from an object template to its clone.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Where text nests objects and arrays deeper than `limit` (counted outside strings): the offset of the
// first '{' or '[' past it, or npos. Checked before parsing, so a hostile file cannot exhaust the stack.
std::size_t jsonNestingPastLimit(std::string_view text, int limit);

using Json = nlohmann::ordered_json;

class AssetRegistry;
class GameObject;
class Object;

// A problem in outside data (a scene, a prefab, a document). The message names where it is.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a reference in data points: a path within the file being read, or a prefab by name.
struct ReferenceTarget {
    enum class Kind { Path, Prefab } kind = Kind::Path;
    std::string name;
};

class ReadContext {
public:
    using Resolve = std::function<void(GameObject& target, ReadContext& ctx)>;

    // Location of the value being read, kept by the loader and by codecs for nested values.
    std::string file;
    std::string objectPath;
    std::string component;
    std::vector<std::string> fields;
    AssetRegistry* assets = nullptr;

    // "file: object "A/B", component "C", field "f[2].g"" (parts that are unknown are left out).
    std::string location() const;
    [[noreturn]] void fail(const std::string& problem) const;

    // References are resolved once every object of the file exists, so they may point forward.
    void defer(ReferenceTarget target, Resolve resolve);

    struct Pending {
        std::string location;
        ReferenceTarget target;
        Resolve resolve;
    };
    std::vector<Pending> takePending() { return std::exchange(pending_, {}); }
    // While resolving, errors name the location recorded when the reference was read.
    void setResolvingLocation(std::optional<std::string> location) { resolving_ = std::move(location); }

    // Pushes a field name (or "[i]") for the lifetime of the scope.
    class FieldScope {
    public:
        FieldScope(ReadContext& ctx, std::string name) : ctx_(ctx) { ctx_.fields.push_back(std::move(name)); }
        ~FieldScope() { ctx_.fields.pop_back(); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        ReadContext& ctx_;
    };

private:
    std::vector<Pending> pending_;
    std::optional<std::string> resolving_;
};

class WriteContext {
public:
    // How a reference to an object is written: its path in its scene, or {"prefab": name}.
    Json referenceTo(const GameObject* target) const;
};

class CopyContext {
public:
    // Objects and components of the original mapped to their copies. References to anything else
    // are kept as they are.
    std::unordered_map<const Object*, Object*> map;
    Object* remap(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

} // namespace engine
