#pragma once
// Finds assets by kind and name, loading each once through the loader registered for its kind.

#include "engine/core/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class AssetRegistry {
public:
    // Returns the asset, or null when none of that name exists; throws LoadError when it exists but
    // cannot be read.
    using Loader = std::function<std::shared_ptr<const Asset>(const std::string& name)>;

    void registerKind(std::string kind, Loader loader);
    bool hasKind(std::string_view kind) const;
    // Adds an asset directly (built-in or made in code); replaces one of the same name.
    void add(std::string kind, std::shared_ptr<const Asset> asset);

    // Parts of container assets: a name "a/b" of any kind that has no loader result of its own is
    // looked up as part "b" of the `containerKind` asset "a" (a model's meshes and clips).
    void setContainerKind(std::string containerKind) { containerKind_ = std::move(containerKind); }
    const std::string& containerKind() const { return containerKind_; }

    std::shared_ptr<const Asset> find(std::string_view kind, std::string_view name);

    template <class T>
    AssetRef<T> get(std::string_view name) {
        return std::dynamic_pointer_cast<const T>(find(T::kind, name));
    }

    void clear() { cache_.clear(); }

private:
    std::map<std::string, Loader, std::less<>> loaders_;
    std::string containerKind_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Asset>, std::less<>> cache_;
};

} // namespace engine
