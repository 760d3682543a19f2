/*
 * Holds a triangle mesh as a vertex array plus index triples and describes it to the code that
 * builds collision shapes. Storing a mesh checks nothing; a separate check names the first broken
 * rule it meets, so that the caller can leave the mesh out.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

std::string MeshCollider::problem() const {
    if (indices_.empty()) {
        return "the mesh has no triangles";
    }
    if (indices_.size() % 3 != 0) {
        return fmt::format("indices hold {} entries, not a multiple of 3", indices_.size());
    }
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        // With 4 vertices the valid indices are 0 to 3; -1 and 4 are both reported.
        if (indices_[i] < 0 || static_cast<std::size_t>(indices_[i]) >= vertices_.size()) {
            return fmt::format("indices[{}] is {}, outside the {} vertices", i, indices_[i],
                               vertices_.size());
        }
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vector3& v = vertices_[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return fmt::format("vertices[{}] is not finite", i);
        }
    }
    return {};
}

// The result borrows this collider's arrays, so it must not be used after the collider is gone.
ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.center = center_;
    s.vertices = &vertices_;
    s.indices = &indices_;
    return s;
}

} // namespace engine
