/*
 * Registers the render components under their names and gives the asset registry one loader per
 * render asset kind. Each loader is a closure that turns an asset name into an asset, from a
 * built-in where the kind has them or else from its folder. The model loader shares a catalogue
 * between calls, and the material loader calls back into the registry for textures and parent
 * materials, so it has to track which names are being loaded.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/AssetRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace engine {

void registerRenderTypes(TypeRegistry& types) {
    types.add<MeshRenderer>("MeshRenderer");
    types.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    types.add<SpriteRenderer>("SpriteRenderer");
    types.add<Camera>("Camera");
    types.add<Light>("Light");
    types.add<RenderSettings>("RenderSettings");
}

void registerRenderAssets(AssetRegistry& assets, const std::filesystem::path& contentDir) {
    const auto meshDir = contentDir / "meshes";
    assets.registerKind(std::string(Mesh::kind),
                        [meshDir](const std::string& name) -> std::shared_ptr<const Asset> {
                            // Built-in names win: a file with the same name in the mesh folder is
                            // not read.
                            if (auto m = Mesh::builtIn(name)) {
                                return m;
                            }
                            return Mesh::load(meshDir, name);
                        });
    const auto textureDir = contentDir / "textures";
    assets.registerKind(std::string(Texture::kind),
                        [textureDir](const std::string& name) -> std::shared_ptr<const Asset> {
                            if (auto t = Texture::builtIn(name)) {
                                return t;
                            }
                            return Texture::load(textureDir, name);
                        });
    // Models: data/models/NAME.glb, with loop flags from the art build's catalogue (read once).
    const auto modelDir = contentDir / "models";
    // Shared, so copies of the loader use one catalogue. The optional tells "not read yet" from
    // "read and empty", so an empty catalogue is not read again.
    auto catalogue = std::make_shared<std::optional<std::map<std::string, Model::ClipOptions, std::less<>>>>();
    assets.registerKind(std::string(Model::kind),
                        [modelDir, catalogue](const std::string& name) -> std::shared_ptr<const Asset> {
                            if (!*catalogue) {
                                *catalogue = Model::readCatalogue(modelDir);
                            }
                            auto it = (*catalogue)->find(name);
                            return Model::load(modelDir, name,
                                               it == (*catalogue)->end() ? Model::ClipOptions{} : it->second);
                        });
    assets.setContainerKind(std::string(Model::kind));
    const auto materialDir = contentDir / "materials";
    // Materials name textures and other materials; a chain that comes back to itself is an error.
    auto loading = std::make_shared<std::set<std::string>>();
    // The loader keeps this plain pointer, so the registry must stay at its address as long as the
    // loader can be called.
    AssetRegistry* registry = &assets;
    assets.registerKind(
        std::string(Material::kind),
        [materialDir, loading, registry](const std::string& name) -> std::shared_ptr<const Asset> {
            if (name == "Default") {
                return Material::defaultMaterial();
            }
            // insert reports false when the name is already being loaded further up the call
            // chain. If A copies B and B copies A, both names go in, and the second load of A
            // throws.
            if (!loading->insert(name).second) {
                throw LoadError(fmt::format("material \"{}\" copies itself through \"copyFrom\"", name));
            }
            // Takes the name out on return and on a throw alike; otherwise a material that failed
            // once would be reported as copying itself at the next try. It is made after the
            // insert, so the throw above leaves the outer load's entry alone.
            struct Done {
                std::set<std::string>& set;
                std::string name;
                ~Done() { set.erase(name); }
            } done{*loading, name};
            return Material::load(
                materialDir, name, [registry](const std::string& t) { return registry->get<Texture>(t); },
                [registry](const std::string& m) { return registry->get<Material>(m); });
        });
}

} // namespace engine
