#pragma once
// A model read from a glTF 2.0 binary file (data/models/NAME.glb): its node tree, the meshes and
// materials the nodes show, skins and animation clips. Scene data places a model like a prefab
// ({"prefab": "dog"} builds the node tree as objects under one object named like the model), and its
// parts are assets of their own kinds by "model/part" names:
//   mesh "police_car/wheel_fl"   the mesh of the node named wheel_fl (else the mesh of that name)
//   animation "dog/walk"         the clip named walk; on an instance the legacy player finds "walk"
//   model "dog"                  the model itself
//
// Built objects: each node becomes an object named like the node; a node with a mesh gets a
// MeshRenderer, or a SkinnedMeshRenderer when the node has a skin (its bones are the joint nodes'
// objects); the root gets an Animation component holding every clip (not playing) when the model has
// clips, so `getComponent<Animation>()->play("walk")` works on an instance.
//
// Axes: glTF is right-handed (+y up, models face +z); the engine is left-handed (+x right, +z
// forward). The loader mirrors x once, on reading (positions, normals, rotations, matrices and the
// triangle winding), so a model faces +z with its right side at +x, as everything else in the engine.
// Colours: glTF vertex colours and colour factors are linear; they are converted to the sRGB values
// the renderer works in, multiplied per vertex (COLOR_0 x the material's base colour factor).

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ModelNode {
    // Unique among its siblings (duplicates get "#n" appended, '/' becomes '_').
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
    int mesh = -1; // into meshes()
    int skin = -1; // into skins()
    // Below the model's root object: "root/rig/pelvis".
    std::string path;
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints; // node indices
    // One per joint: model space (at the bind pose) into the joint's space.
    std::vector<Matrix4x4> inverseBindMatrices;
};

class Model final : public PlaceableAsset, public std::enable_shared_from_this<Model> {
public:
    static constexpr std::string_view kind = "model";
    // Limits a file must keep; a file past one is refused with an error naming it.
    static constexpr std::size_t MaxFileBytes = 64u << 20;
    static constexpr std::size_t MaxNodes = 4096;
    static constexpr std::size_t MaxJoints = 64; // per skin: the renderer's joint palette
    static constexpr std::size_t MaxClips = 256;
    static constexpr std::size_t MaxKeys = 1u << 20; // per channel

    // Per model, what glTF does not say: which clips loop (from data/models/models.json).
    struct ClipOptions {
        std::map<std::string, bool, std::less<>> loop;
    };

    struct Parts {
        std::vector<ModelNode> nodes;
        std::vector<int> roots;
        std::vector<std::shared_ptr<const Mesh>> meshes;
        std::vector<std::shared_ptr<const Material>> materials;
        std::vector<ModelSkin> skins;
        std::vector<std::shared_ptr<const AnimationClip>> clips;
    };
    Model(std::string name, Parts parts);

    const std::vector<ModelNode>& nodes() const { return parts_.nodes; }
    // The top nodes of the model's scene, in order.
    const std::vector<int>& roots() const { return parts_.roots; }
    const std::vector<std::shared_ptr<const Mesh>>& meshes() const { return parts_.meshes; }
    const std::vector<std::shared_ptr<const Material>>& materials() const { return parts_.materials; }
    const std::vector<ModelSkin>& skins() const { return parts_.skins; }
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return parts_.clips; }

    // The first node of that name (-1 when none).
    int findNode(std::string_view name) const;
    // The mesh of the node of that name, else the mesh of that name; null when neither exists.
    std::shared_ptr<const Mesh> nodeMesh(std::string_view name) const;
    // By the clip's own name ("walk"); null when none.
    std::shared_ptr<const AnimationClip> clip(std::string_view name) const;
    // Triangles of every node's mesh (a mesh shown by two nodes counts twice).
    int triangleCount() const;

    std::shared_ptr<const Asset> part(std::string_view kind, std::string_view name) const override;
    GameObject& build(Scene& into) const override;

    // Reads a .glb held in memory; `file` names it in errors. Throws LoadError naming the file and
    // the broken item ("meshes[0].primitives[1]: accessor 7 reads past its buffer view").
    static std::shared_ptr<const Model> fromGlb(std::span<const std::uint8_t> bytes, const std::string& name,
                                                const std::string& file, const ClipOptions& options = {});
    // Null when dir/NAME.glb does not exist; LoadError when it cannot be used.
    static std::shared_ptr<const Model> load(const std::filesystem::path& dir, const std::string& name,
                                             const ClipOptions& options = {});
    // The loop flags of every model in dir/models.json (empty when there is no catalogue).
    static std::map<std::string, ClipOptions, std::less<>> readCatalogue(const std::filesystem::path& dir);

private:
    Parts parts_;
};

} // namespace engine
