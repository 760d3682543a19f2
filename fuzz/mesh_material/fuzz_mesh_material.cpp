// Arbitrary bytes as a render asset file: the first byte picks the kind ('m' a mesh as in
// data/meshes/, anything else a material as in data/materials/), the rest is the file's text, loaded
// by name from a scratch folder. Materials find the built-in textures and the game's own materials.
// A file that cannot be used must be a LoadError; a mesh that loads must index only its own vertices.
#include "fuzz/FuzzSupport.h"

#include "engine/core/Serialization.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

void checkMesh(const engine::Mesh& mesh) {
    const auto vertices = static_cast<std::size_t>(mesh.vertexCount());
    if (vertices > engine::Mesh::MaxVertices || mesh.indices().size() > engine::Mesh::MaxIndices ||
        mesh.indices().size() % 3 != 0) {
        std::abort();
    }
    for (const auto index : mesh.indices()) {
        if (static_cast<std::size_t>(index) >= vertices) {
            std::abort();
        }
    }
}

engine::AssetRef<engine::Texture> findTexture(const std::string& name) {
    static std::map<std::string, engine::AssetRef<engine::Texture>> textures;
    if (auto it = textures.find(name); it != textures.end()) {
        return it->second;
    }
    return textures[name] = engine::Texture::builtIn(name);
}

engine::AssetRef<engine::Material> findMaterial(const std::string& name) {
    static std::map<std::string, engine::AssetRef<engine::Material>> materials;
    if (auto it = materials.find(name); it != materials.end()) {
        return it->second;
    }
    engine::AssetRef<engine::Material> found;
    if (name == "Default") {
        found = engine::Material::defaultMaterial();
    } else {
        try {
            found = engine::Material::load(std::filesystem::path(K9_FUZZ_CONTENT_DIR) / "materials", name,
                                           &findTexture, [](const std::string&) { return nullptr; });
        } catch (const engine::LoadError&) {
        }
    }
    return materials[name] = found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    if (size == 0) {
        return 0;
    }
    const std::string_view file = fuzzsupport::text(data + 1, size - 1);
    try {
        if (data[0] == 'm') {
            const auto dir = fuzzsupport::scratchDir() / "meshes";
            fuzzsupport::writeFile(dir / "Fuzz.json", file);
            checkMesh(*engine::Mesh::load(dir, "Fuzz"));
        } else {
            const auto dir = fuzzsupport::scratchDir() / "materials";
            fuzzsupport::writeFile(dir / "Fuzz.json", file);
            (void)engine::Material::load(dir, "Fuzz", &findTexture, &findMaterial);
        }
    } catch (const engine::LoadError&) {
    }
    return 0;
}
