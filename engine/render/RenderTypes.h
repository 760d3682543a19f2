#pragma once
// The render module's component types and asset kinds.

#include <filesystem>

namespace engine {

class AssetRegistry;
class TypeRegistry;

// MeshRenderer, SpriteRenderer, Camera, Light, RenderSettings.
void registerRenderTypes(TypeRegistry& types);
// "mesh" (built-in primitives, then data/meshes/NAME.json), "texture" (built-in "Grid" and "White", then
// data/textures/NAME.png|jpg) and "material" ("Default", then data/materials/NAME.json). Needs no GL, so
// headless runs load the same scenes.
void registerRenderAssets(AssetRegistry& assets, const std::filesystem::path& contentDir);

} // namespace engine
