/*
 * Resolves a kind and name to a shared asset, going to the cache first and then to a container's
 * part or the kind's loader. Hits are stored under the pair, so later lookups share one object.
 */
#include "engine/core/AssetRegistry.h"

namespace engine {

void AssetRegistry::registerKind(std::string kind, Loader loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

bool AssetRegistry::hasKind(std::string_view kind) const {
    return loaders_.find(kind) != loaders_.end();
}

void AssetRegistry::add(std::string kind, std::shared_ptr<const Asset> asset) {
    // The name is copied out first because the last line moves the pointer away.
    std::string name = asset->name();
    cache_[{std::move(kind), std::move(name)}] = std::move(asset);
}

std::shared_ptr<const Asset> AssetRegistry::find(std::string_view kind, std::string_view name) {
    std::pair<std::string, std::string> key{std::string(kind), std::string(name)};
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    std::shared_ptr<const Asset> asset;
    const auto slash = name.find('/');
    if (slash != std::string_view::npos && !containerKind_.empty() && kind != containerKind_) {
        if (auto container = find(containerKind_, name.substr(0, slash))) {
            // With mesh "a/b/c", container "a" is asked for part "b/c".
            asset = container->part(kind, name.substr(slash + 1));
        }
    } else {
        auto loader = loaders_.find(kind);
        if (loader == loaders_.end()) {
            return nullptr;
        }
        asset = loader->second(key.second);
    }
    // Misses are not cached, so a later call tries again.
    if (asset) {
        cache_[std::move(key)] = asset;
    }
    return asset;
}

} // namespace engine
