#include "engine/core/AssetRegistry.h"

namespace engine {

void AssetRegistry::registerKind(std::string kind, Loader loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

bool AssetRegistry::hasKind(std::string_view kind) const {
    return loaders_.find(kind) != loaders_.end();
}

void AssetRegistry::add(std::string kind, std::shared_ptr<const Asset> asset) {
    std::string name = asset->name();
    cache_[{std::move(kind), std::move(name)}] = std::move(asset);
}

std::shared_ptr<const Asset> AssetRegistry::find(std::string_view kind, std::string_view name) {
    std::pair<std::string, std::string> key{std::string(kind), std::string(name)};
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    auto loader = loaders_.find(kind);
    if (loader == loaders_.end()) {
        return nullptr;
    }
    std::shared_ptr<const Asset> asset = loader->second(key.second);
    if (asset) {
        cache_[std::move(key)] = asset;
    }
    return asset;
}

} // namespace engine
