#pragma once
// Triangle meshes: the built-in primitives and meshes described in data (data/meshes/NAME.json).
// Units are metres in the object's local frame, +y up, +z forward. Built-in sizes:
//   "Cube" 1 x 1 x 1, "Sphere" diameter 1, "Capsule" height 2 and radius 0.5 along y, "Cylinder"
//   height 2 and radius 0.5 along y, "Plane" 10 x 10 in the xz plane facing +y, "Cone" height 1 and
//   base radius 0.5 along y (base at y = -0.5), all centred on the origin.
//
// A mesh file:
//   { "vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...],
//     "normals": [[x, y, z], ...], "uvs": [[u, v], ...] }
// indices come three per triangle; normals and uvs are optional (one per vertex when given; missing
// normals are computed from the faces, missing uvs are zero).
//
// Meshes read from models (engine/render/Model.h) may also carry per-vertex colours (multiplying the
// material's colour), skin weights (for SkinnedMeshRenderer) and submeshes that each name their own
// material (a renderer without a material of its own draws each part with the part's material).

#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// Up to four joints a vertex: indices into the skin's joint list, weights summing to 1.
struct SkinWeights {
    std::array<std::uint16_t, 4> joints{};
    std::array<float, 4> weights{1, 0, 0, 0};
};

class Material;

// A range of the index list drawn with one material (null: the renderer's or the default).
struct Submesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::shared_ptr<const Material> material;
    // The vertices its indices use (set by the mesh).
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

class Mesh final : public Asset {
public:
    static constexpr std::string_view kind = "mesh";
    static constexpr std::size_t MaxVertices = 1u << 20;
    static constexpr std::size_t MaxIndices = 3u << 20;

    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // colors and skin: empty or one per vertex; submeshes: empty (one part) or covering the indices.
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
         std::vector<Color> colors, std::vector<SkinWeights> skin, std::vector<Submesh> submeshes);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    // Empty: every vertex is white.
    const std::vector<Color>& colors() const { return colors_; }
    // Empty: not skinned.
    const std::vector<SkinWeights>& skin() const { return skin_; }
    bool skinned() const { return !skin_.empty(); }
    // Highest joint index any vertex uses, + 1 (0 when not skinned).
    int jointsUsed() const { return jointsUsed_; }
    // Per joint index: the bind-space box of the vertices that joint moves (min above max where it
    // moves none). A skinned vertex is a weighted mean of its joints' placements, so the joints' boxes
    // placed by their matrices hold the posed mesh. Empty when not skinned.
    struct JointBox {
        Vector3 min{1e30f, 1e30f, 1e30f};
        Vector3 max{-1e30f, -1e30f, -1e30f};
    };
    const std::vector<JointBox>& jointBounds() const { return jointBounds_; }
    // Empty: the whole index list is one part.
    const std::vector<Submesh>& submeshes() const { return submeshes_; }
    // Local bounding box; both zero for an empty mesh.
    Vector3 boundsMin() const { return min_; }
    Vector3 boundsMax() const { return max_; }

    // Primitives. Segment counts are clamped to 3..256.
    static std::shared_ptr<const Mesh> box(std::string name = "Cube", const Vector3& size = Vector3::one());
    static std::shared_ptr<const Mesh> sphere(std::string name = "Sphere", float radius = 0.5f,
                                              int segments = 24, int rings = 16);
    static std::shared_ptr<const Mesh> capsule(std::string name = "Capsule", float radius = 0.5f,
                                               float height = 2, int segments = 24, int rings = 8);
    static std::shared_ptr<const Mesh> cylinder(std::string name = "Cylinder", float radius = 0.5f,
                                                float height = 2, int segments = 24);
    static std::shared_ptr<const Mesh> plane(std::string name = "Plane", float size = 10, int cells = 10);
    static std::shared_ptr<const Mesh> cone(std::string name = "Cone", float radius = 0.5f, float height = 1,
                                            int segments = 24);
    // The primitive of that name ("Cube", "Sphere", ...), or null.
    static std::shared_ptr<const Mesh> builtIn(std::string_view name);

    // Throws LoadError naming `file` and the offending entry.
    static std::shared_ptr<const Mesh> fromJson(const Json& document, const std::string& name,
                                                const std::string& file);
    // Null when meshDir/NAME.json does not exist; throws LoadError when it cannot be used.
    static std::shared_ptr<const Mesh> load(const std::filesystem::path& meshDir, const std::string& name);

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Color> colors_;
    std::vector<SkinWeights> skin_;
    std::vector<Submesh> submeshes_;
    int jointsUsed_ = 0;
    std::vector<JointBox> jointBounds_;
    Vector3 min_;
    Vector3 max_;
};

} // namespace engine
