#pragma once
// The input of a navigation mesh build, in world space: triangles Recast rasterises and the solid
// volumes it clears afterwards (triangles are only surfaces, so the inside of a closed shape would
// stay walkable). Collected from the live NavMeshSource components; its hash keys the mesh cache.

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class NavMeshSource;

struct NavGeometry {
    // A volume marked unwalkable: an axis-aligned box, or a convex footprint (x, z outline, any winding)
    // swept over [minY, maxY].
    struct Solid {
        bool box = true;
        Vector3 min;
        Vector3 max;
        std::vector<float> outline; // x, y, z per corner; y unused
    };

    std::vector<float> verts; // x, y, z per vertex
    std::vector<int> tris;    // three vertex indices per triangle, wound so walkable faces point up
    std::vector<Solid> solids;
    int walkableSources = 0;
    int sources = 0;

    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(tris.size() / 3); }

    // Adds what `source` contributes: its box, or with fromColliders the live colliders on its
    // object and below it (down to the next NavMeshSource).
    void add(const NavMeshSource& source);
    void addBox(const Vector3& min, const Vector3& max, bool solid);
    // False when the collider adds nothing (a trigger, an unusable mesh).
    bool addCollider(const Collider& collider, bool solid);

    // Stable across runs of the same build; changes with `seed` and with any vertex, triangle or solid.
    std::uint64_t hash(std::uint64_t seed) const;
};

} // namespace engine
