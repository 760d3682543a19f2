#pragma once
// Built-in text resources by name (data/resources/NAME.json or NAME.txt), as the game loads its
// default documents. A missing resource reads as absent.

#include "engine/core/Asset.h"
#include "engine/data/TextAsset.h"

#include <string>

namespace engine {

class Resources {
public:
    // Null when there is no such resource, or when the name is not a plain name (logged).
    static AssetRef<TextAsset> loadText(const std::string& name);
};

} // namespace engine
