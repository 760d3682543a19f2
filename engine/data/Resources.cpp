/*
 * Fetches text assets from the current engine's registry, turning a LoadError into a log entry and
 * a null result.
 */
#include "engine/data/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AssetRef<TextAsset> Resources::loadText(const std::string& name) {
    try {
        return Engine::current().assets().get<TextAsset>(name);
    } catch (const LoadError& e) {
        Log::error("text resource \"{}\": {}", name, e.what());
        return nullptr;
    }
}

} // namespace engine
