/*
 * Turns a .glb file into a Model, finds its parts by name and instantiates its node tree in a
 * scene. load() finds and reads the file, fromGlb() has GlbReader decode the bytes into Parts, and
 * the other methods only read those Parts. Nodes, meshes and skins refer to each other by index,
 * and these indices are used without range checks here, so Parts must arrive consistent.
 */
#include "engine/render/Model.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/DataReader.h"
#include "engine/data/TextAsset.h"
#include "engine/render/GlbReader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

Model::Model(std::string name, Parts parts) : PlaceableAsset(std::move(name)), parts_(std::move(parts)) {}

int Model::findNode(std::string_view name) const {
    for (std::size_t i = 0; i < parts_.nodes.size(); ++i) {
        if (parts_.nodes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Nodes without a mesh are passed over, so a later node of the same name that has one still
// matches; findNode() would stop at the first. The fallback compares full asset names: "wheel_fl"
// in model "police_car" is sought as "police_car/wheel_fl".
std::shared_ptr<const Mesh> Model::nodeMesh(std::string_view name) const {
    for (const ModelNode& n : parts_.nodes) {
        if (n.name == name && n.mesh >= 0) {
            return parts_.meshes[static_cast<std::size_t>(n.mesh)];
        }
    }
    const std::string full = this->name() + "/" + std::string(name);
    for (const auto& m : parts_.meshes) {
        if (m->name() == full) {
            return m;
        }
    }
    return nullptr;
}

std::shared_ptr<const AnimationClip> Model::clip(std::string_view name) const {
    const std::string full = this->name() + "/" + std::string(name);
    for (const auto& c : parts_.clips) {
        if (c->name() == full) {
            return c;
        }
    }
    return nullptr;
}

int Model::triangleCount() const {
    int n = 0;
    for (const ModelNode& node : parts_.nodes) {
        // A node with an empty path is left out even when it has a mesh.
        if (node.mesh >= 0 && !node.path.empty()) {
            n += parts_.meshes[static_cast<std::size_t>(node.mesh)]->triangleCount();
        }
    }
    return n;
}

std::shared_ptr<const Asset> Model::part(std::string_view kind, std::string_view name) const {
    if (kind == Mesh::kind) {
        return nodeMesh(name);
    }
    if (kind == AnimationClip::kind) {
        return clip(name);
    }
    return nullptr;
}

// Works in two passes: the first creates all objects reachable from the roots, the second adds
// renderers. A skin may name joints that come anywhere in the tree, so their objects must exist
// before bones are collected.
GameObject& Model::build(Scene& into) const {
    GameObject& root = into.createObject(name());
    std::vector<GameObject*> made(parts_.nodes.size(), nullptr);
    std::vector<std::pair<int, Transform*>> stack;
    // Pushed in reverse because the stack pops from the back: roots {0, 3} go in as 3, 0, so 0 and
    // its whole subtree are built before 3. Children are pushed the same way.
    for (auto it = parts_.roots.rbegin(); it != parts_.roots.rend(); ++it) {
        stack.emplace_back(*it, &root.transform());
    }
    while (!stack.empty()) {
        const auto [index, parent] = stack.back();
        stack.pop_back();
        const ModelNode& n = parts_.nodes[static_cast<std::size_t>(index)];
        GameObject& go = into.createObject(n.name);
        go.transform().setParent(parent, false);
        go.transform().setLocalPosition(n.position);
        go.transform().setLocalRotation(n.rotation);
        go.transform().setLocalScale(n.scale);
        made[static_cast<std::size_t>(index)] = &go;
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) {
            stack.emplace_back(*c, &go.transform());
        }
    }
    // Throws std::bad_weak_ptr unless a shared_ptr owns this model, so build() can't be called on
    // a Model on the stack.
    const std::shared_ptr<const Model> self = shared_from_this();
    for (std::size_t i = 0; i < parts_.nodes.size(); ++i) {
        const ModelNode& n = parts_.nodes[i];
        // Nodes not reached from the roots have no object and get no renderer.
        if (!made[i] || n.mesh < 0) {
            continue;
        }
        const auto& mesh = parts_.meshes[static_cast<std::size_t>(n.mesh)];
        // A node that names a skin still gets a plain MeshRenderer when its mesh carries no
        // weights.
        if (n.skin >= 0 && mesh->skinned()) {
            const ModelSkin& s = parts_.skins[static_cast<std::size_t>(n.skin)];
            std::vector<Ref<Transform>> bones;
            // Keeps the order of the skin's joint list, which the vertices' joint indices and the
            // inverse bind matrices also follow.
            for (const int j : s.joints) {
                bones.emplace_back(&made[static_cast<std::size_t>(j)]->transform());
            }
            auto& r = made[i]->addComponent<SkinnedMeshRenderer>();
            r.setMesh(mesh);
            r.setSkin(self, n.skin, std::move(bones));
        } else {
            made[i]->addComponent<MeshRenderer>().setMesh(mesh);
        }
    }
    // The component is added only where the engine has a type registered as "Animation"; otherwise
    // the clips stay reachable through clip().
    if (!parts_.clips.empty() && Engine::current().types().find("Animation")) {
        auto& anim = root.addComponent<Animation>();
        anim.playAutomatically = false;
        anim.clips.assign(parts_.clips.begin(), parts_.clips.end());
    }
    return root;
}

std::shared_ptr<const Model> Model::fromGlb(std::span<const std::uint8_t> bytes, const std::string& name,
                                            const std::string& file, const ClipOptions& options) {
    GlbReader reader(bytes, name, file, options);
    return std::make_shared<Model>(name, reader.read());
}

std::shared_ptr<const Model> Model::load(const std::filesystem::path& dir, const std::string& name,
                                         const ClipOptions& options) {
    if (!isPlainName(name)) {
        throw LoadError("\"" + name + "\" is not a valid model name");
    }
    const fs::path path = dir / (name + ".glb");
    // With an error code the check doesn't throw; a path that can't be examined counts as missing
    // and gives null.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return nullptr;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        throw LoadError(path.string() + ": cannot be read: " + ec.message());
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. The shift
    // turns bytes into MB: 64 << 20 prints as 64.
    if (size > MaxFileBytes) {
        throw LoadError(fmt::format("{}: is larger than {} MB", path.string(), MaxFileBytes >> 20));
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // A short read also sets the stream's fail state, so a file that shrank since its size was
    // taken ends in the error.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw LoadError(path.string() + ": cannot be read");
    }
    return fromGlb(bytes, name, path.string(), options);
}

std::map<std::string, Model::ClipOptions, std::less<>>
Model::readCatalogue(const std::filesystem::path& dir) {
    std::map<std::string, ClipOptions, std::less<>> out;
    const fs::path path = dir / "models.json";
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return out;
    }
    const Json doc = DataReader::readFile(path);
    const DataReader root(doc, path.string());
    // The catalogue is written by the art build; only what the engine needs is read here.
    const DataReader list = root.has("models") ? root.at("models") : root;
    const std::size_t n = list.expectArray(0, 10000);
    for (std::size_t i = 0; i < n; ++i) {
        const DataReader entry = list.at(i);
        entry.expectAnyObject();
        // Creates the entry even when no clips follow. A repeated model name adds to the same
        // options, and a clip listed again takes the later flag.
        ClipOptions& options = out[entry.requiredString("name")];
        if (auto clips = entry.object("clips")) {
            for (auto it = clips->json().begin(); it != clips->json().end(); ++it) {
                const DataReader c = clips->at(it.key());
                c.expectAnyObject();
                options.loop[it.key()] = c.boolean("loop", false);
            }
        }
    }
    return out;
}

} // namespace engine
