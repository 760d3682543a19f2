#pragma once
// A static triangle mesh: level geometry that never moves by physics (it follows its transform when
// game code moves it). It cannot belong to a non-kinematic Rigidbody.
//
// Scene data: "vertices" (array of Vector3, local units) and "indices" (array of int, three per
// triangle, each indexing `vertices`). A mesh that breaks these rules is not added to the world and
// an error names the object and the problem.

#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void setMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    // Empty when the mesh is usable, otherwise what is wrong with it.
    std::string problem() const;
    ColliderShape shape() const override;

    template <class D>
    static void describe(D& d) {
        Collider::describe(d);
        d.field("vertices", &MeshCollider::vertices_);
        d.field("indices", &MeshCollider::indices_);
    }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
