/*
 * Gathers boxes and colliders into one shared set of world-space triangles, and records a solid
 * volume as well for shapes of obstacle sources. For each source, add takes either the source's
 * own box or the colliders that belong to it. A collider is first built as local points and
 * triangles, then moved to the world, given its final winding and appended. Each shape's indices
 * are offset by the vertex count found before its own vertices go in. The hash runs over the
 * collected arrays as they lie, so the order of adding counts too.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

namespace engine {

namespace {

// Sphere and capsule tessellation: enough for footprints a quarter-metre voxel grid can tell apart.
constexpr int kSegments = 12;
// An even count puts one ring row exactly on the equator (i = 4 of 8), the row roundShape doubles
// for a capsule.
constexpr int kRings = 8;

// The twelve triangles of a box whose corner i is at (x: bit 0, y: bit 1, z: bit 2 set = the maximum),
// wound so that every face points out of the box, the top one up.
constexpr int BoxFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                 {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};

Vector3 absScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Twice the signed area of o, a, b in the x, z plane: positive when the path turns from +x towards
// +z, zero when the points are in line. With o (0, 0), a (1, 0) and b (0, 1) it gives 1. Index 1,
// the height, is not read.
float cross2(const float* o, const float* a, const float* b) {
    return (a[0] - o[0]) * (b[2] - o[2]) - (a[2] - o[2]) * (b[0] - o[0]);
}

// Convex hull of the points' x, z (monotone chain); the result keeps y of the input points.
std::vector<float> footprint(const std::vector<Vector3>& points) {
    std::vector<std::array<float, 3>> p;
    p.reserve(points.size());
    for (const Vector3& v : points) {
        p.push_back({v.x, v.y, v.z});
    }
    // The order by x, then z, is what the chain below needs, and it also puts points that differ
    // only in height side by side for unique. An upright box goes from 8 points to 4 here.
    std::sort(p.begin(), p.end(),
              [](const auto& a, const auto& b) { return a[0] < b[0] || (a[0] == b[0] && a[2] < b[2]); });
    p.erase(std::unique(p.begin(), p.end(),
                        [](const auto& a, const auto& b) { return a[0] == b[0] && a[2] == b[2]; }),
            p.end());
    // Fewer than three distinct points enclose no area; addCollider drops a solid whose outline is
    // empty.
    if (p.size() < 3) {
        return {};
    }
    // Each point is pushed at most once per pass, so twice the count is room enough for both
    // chains.
    std::vector<std::array<float, 3>> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well as on a wrong turn leaves out corners that lie on a straight
        // edge.
        while (k >= 2 && cross2(hull[k - 2].data(), hull[k - 1].data(), p[i].data()) <= 0) {
            --k;
        }
        hull[k++] = p[i];
    }
    // The second chain runs back from the last point but one; the bound lower keeps it from
    // popping the finished first chain.
    for (std::size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross2(hull[k - 2].data(), hull[k - 1].data(), p[i - 1].data()) <= 0) {
            --k;
        }
        hull[k++] = p[i - 1];
    }
    // The second chain ends on the starting point again, so that repeated corner is cut off.
    hull.resize(k - 1);
    std::vector<float> out;
    out.reserve(hull.size() * 3);
    for (const auto& h : hull) {
        out.insert(out.end(), h.begin(), h.end());
    }
    return out;
}

// Points of a capsule along y (a sphere when `half` is 0) with radius `r`, pushed out so that the
// polyhedron contains the round shape; triangles index them.
void roundShape(float r, float half, std::vector<Vector3>& pts, std::vector<int>& tris) {
    const float pi = std::numbers::pi_v<float>;
    // Flat faces between points on a sphere would cut inside it, so the radius grows by the
    // cosines of half a segment step and half a ring step. With 12 and 8 that is cos 15° * cos
    // 11.25°, about 0.947, and a radius of 0.5 becomes about 0.528.
    const float out = r / (std::cos(pi / kSegments) * std::cos(pi / (2 * kRings)));
    pts.push_back({0, half + out, 0});
    // Ring rows from the top; the equator row appears twice for a capsule (one per cap).
    std::vector<std::pair<float, float>> rows; // (y, ring radius)
    for (int i = 1; i < kRings; ++i) {
        const float theta = pi * static_cast<float>(i) / kRings;
        const float y = std::cos(theta) * out;
        const float rr = std::sin(theta) * out;
        // The doubled equator, at +half and -half, makes the quads between the two rows the
        // capsule's straight side; 7 rows become 8. A sphere has half 0 and takes the other branch
        // throughout.
        if (half > 0 && 2 * i == kRings) {
            rows.emplace_back(half, rr);
            rows.emplace_back(-half, rr);
        } else {
            rows.emplace_back(y + (y >= 0 ? half : -half), rr);
        }
    }
    for (const auto& [y, rr] : rows) {
        for (int s = 0; s < kSegments; ++s) {
            const float phi = 2 * pi * static_cast<float>(s) / kSegments;
            pts.push_back({std::cos(phi) * rr, y, std::sin(phi) * rr});
        }
    }
    pts.push_back({0, -half - out, 0});
    const int rowCount = static_cast<int>(rows.size());
    const int bottom = static_cast<int>(pts.size()) - 1;
    // Vertex 0 is the top pole, so a row starts at 1 + 12 * row. The modulo closes the ring: at(0,
    // 12) is vertex 1 again.
    auto at = [](int row, int s) { return 1 + row * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        tris.insert(tris.end(), {0, at(0, s), at(0, s + 1)});
        tris.insert(tris.end(), {bottom, at(rowCount - 1, s + 1), at(rowCount - 1, s)});
        for (int row = 0; row + 1 < rowCount; ++row) {
            tris.insert(tris.end(), {at(row, s), at(row + 1, s), at(row + 1, s + 1)});
            tris.insert(tris.end(), {at(row, s), at(row + 1, s + 1), at(row, s + 1)});
        }
    }
}

// Not normalised: callers look only at signs, and a triangle without area gives a zero vector.
Vector3 triNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return Vector3::cross(b - a, c - a);
}

} // namespace

// Corner i takes the maximum of an axis where its bit is set, so corner 6 (binary 110) is min x,
// max y, max z. The faces point outwards only while mn does not exceed mx on any axis.
void NavGeometry::addBox(const Vector3& mn, const Vector3& mx, bool solid) {
    const int base = vertexCount();
    for (int i = 0; i < 8; ++i) {
        verts.push_back((i & 1) ? mx.x : mn.x);
        verts.push_back((i & 2) ? mx.y : mn.y);
        verts.push_back((i & 4) ? mx.z : mn.z);
    }
    for (const auto& tri : BoxFaces) {
        for (int k : tri) {
            tris.push_back(base + k);
        }
    }
    if (solid) {
        solids.push_back(Solid{true, mn, mx, {}});
    }
}

// A refused collider returns before anything is appended, so the arrays stay as they were. The
// scale is baked into the local points, which leaves only rotation and origin for the step to
// world space.
bool NavGeometry::addCollider(const Collider& collider, bool solid) {
    if (collider.isTrigger()) {
        return false;
    }
    const ColliderShape s = collider.shape();
    const Transform& t = collider.transform();
    const Vector3 scale = t.lossyScale();
    const Vector3 a = absScale(scale);
    const Quaternion rot = t.rotation();
    // The collider's centre is scaled, then rotated, then moved: position (10, 0, 0), centre (1,
    // 0, 0), scale 2 and no rotation give (12, 0, 0).
    const Vector3 origin = t.position() + rot * Vector3::scale(s.center, scale);
    auto world = [&](const Vector3& local) { return origin + rot * local; };

    std::vector<Vector3> pts;
    std::vector<int> idx;
    bool convex = true;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Vector3 h{std::fabs(s.size.x) * a.x / 2, std::fabs(s.size.y) * a.y / 2,
                        std::fabs(s.size.z) * a.z / 2};
        for (int i = 0; i < 8; ++i) {
            pts.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
        }
        for (const auto& tri : BoxFaces) {
            idx.insert(idx.end(), tri, tri + 3);
        }
        break;
    }
    case ColliderShape::Kind::Sphere:
        roundShape(s.scaledRound(a).radius, 0, pts, idx);
        break;
    case ColliderShape::Kind::Capsule: {
        const ColliderShape::Round r = s.scaledRound(a);
        roundShape(r.radius, r.cylinder / 2, pts, idx);
        for (Vector3& p : pts) {
            // The round shape stands along y, and swapping y with x or z lays it along the
            // collider's axis. A swap mirrors the triangles, which the outward test further down
            // puts right.
            p = r.axis == 0 ? Vector3{p.y, p.x, p.z} : r.axis == 2 ? Vector3{p.x, p.z, p.y} : p;
        }
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const auto* mesh = dynamic_cast<const MeshCollider*>(&collider);
        if (!s.vertices || !s.indices || (mesh && !mesh->problem().empty())) {
            Log::warning("navigation mesh: the MeshCollider on \"{}\" is not usable ({}); it adds nothing",
                         collider.name(), mesh ? mesh->problem() : std::string("no triangles"));
            return false;
        }
        convex = false;
        for (const Vector3& v : *s.vertices) {
            // The signed scale is used here, unlike for the other shapes, because a mirrored mesh
            // really has different points.
            pts.push_back(Vector3::scale(v, scale));
        }
        idx = *s.indices;
        // Drops an incomplete last triangle, 10 indices becoming 9, so that the loops below can
        // read i + 1 and i + 2.
        idx.resize(idx.size() / 3 * 3);
        break;
    }
    }
    if (idx.empty()) {
        return false;
    }

    // Must be taken before the loop appends this shape's vertices, since its indices count from
    // here.
    const int base = vertexCount();
    Vector3 centre;
    float minY = std::numeric_limits<float>::infinity();
    float maxY = -minY;
    for (Vector3& p : pts) {
        // The points are overwritten with their world positions; the normals, the footprint and
        // the solids below all rely on that.
        p = world(p);
        centre += p;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        verts.insert(verts.end(), {p.x, p.y, p.z});
    }
    centre /= static_cast<float>(pts.size());
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        int i0 = idx[i];
        int i1 = idx[i + 1];
        int i2 = idx[i + 2];
        const Vector3 n = triNormal(pts[static_cast<std::size_t>(i0)], pts[static_cast<std::size_t>(i1)],
                                    pts[static_cast<std::size_t>(i2)]);
        // Closed convex shapes face outwards (a mirroring scale flips them otherwise); a mesh has no
        // inside we can tell, so its faces are made to point up, the side agents stand on.
        const Vector3 mid = (pts[static_cast<std::size_t>(i0)] + pts[static_cast<std::size_t>(i1)] +
                             pts[static_cast<std::size_t>(i2)]) /
                            3.0f;
        // Exactly zero means no flip, so upright mesh faces and triangles without area keep their
        // order.
        const bool flip = convex ? Vector3::dot(n, mid - centre) < 0 : n.y < 0;
        if (flip) {
            std::swap(i1, i2);
        }
        tris.insert(tris.end(), {base + i0, base + i1, base + i2});
    }
    if (solid) {
        if (convex) {
            // The footprint is swept from the lowest to the highest point, so a tilted box is
            // cleared over its whole height range everywhere in its outline. In such solids min
            // and max carry only y.
            Solid sol{false, {0, minY, 0}, {0, maxY, 0}, footprint(pts)};
            if (!sol.outline.empty()) {
                solids.push_back(std::move(sol));
            }
        } else {
            // The union of the triangles' footprints is the solid's, concave or not; each is cleared
            // from the bottom of the mesh up to the triangle.
            for (std::size_t i = 0; i < idx.size(); i += 3) {
                const Vector3& p0 = pts[static_cast<std::size_t>(idx[i])];
                const Vector3& p1 = pts[static_cast<std::size_t>(idx[i + 1])];
                const Vector3& p2 = pts[static_cast<std::size_t>(idx[i + 2])];
                // Twice the triangle's signed area seen from above; (0, 0), (1, 0), (0, 1) give 1.
                // The sign depends on the winding, hence the fabs in the test.
                const float area2 = (p1.x - p0.x) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.x - p0.x);
                if (std::fabs(area2) < 1e-6f) {
                    continue; // a wall: no footprint of its own
                }
                Solid sol{false,
                          {0, minY, 0},
                          {0, std::max({p0.y, p1.y, p2.y}), 0},
                          {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}};
                solids.push_back(std::move(sol));
            }
        }
    }
    return true;
}

// The sources counter goes up on each call, walkableSources only for a source that is no obstacle
// and did add something.
void NavGeometry::add(const NavMeshSource& source) {
    ++sources;
    const bool solid = source.kind() == NavSourceKind::Obstacle;
    bool added = false;
    if (!source.fromColliders()) {
        addBox(source.worldMin(), source.worldMax(), solid);
        added = true;
    } else {
        for (const Collider* c : source.gameObject().getComponentsInChildren<Collider>()) {
            // A collider belongs to the closest source at or above it, so one under a nested
            // source is left to that source and not added twice.
            if (!c->isActiveAndEnabled() ||
                c->gameObject().getComponentInParent<NavMeshSource>() != &source) {
                continue;
            }
            // The |= still calls addCollider once added is true; a short-circuiting || with added
            // first would skip the remaining colliders.
            added |= addCollider(*c, solid);
        }
        if (!added) {
            Log::warning("NavMeshSource on \"{}\": fromColliders is set but there is no live solid collider "
                         "on the object or below it; it adds nothing",
                         source.name());
        }
    }
    if (added && !solid) {
        ++walkableSources;
    }
}

namespace {

// 64-bit FNV-1a: each byte is xored in before the multiplication, so the order of the bytes
// matters.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void vec(const std::vector<T>& v) {
        // The length goes in first, so the same values split differently between two neighbouring
        // vectors do not form the same byte stream.
        const std::uint64_t n = v.size();
        bytes(&n, sizeof n);
        bytes(v.data(), v.size() * sizeof(T));
    }
};

} // namespace

// Floats count by their bits, so 0 and -0 differ. The two source counters are left out and do not
// affect the key.
std::uint64_t NavGeometry::hash(std::uint64_t seed) const {
    Fnv f;
    f.bytes(&seed, sizeof seed);
    f.vec(verts);
    f.vec(tris);
    for (const Solid& s : solids) {
        // Copying the fields into a float array keeps padding bytes, whose content is not defined,
        // out of the hash.
        const float box[7] = {s.box ? 1.0f : 0.0f, s.min.x, s.min.y, s.min.z, s.max.x, s.max.y, s.max.z};
        f.bytes(box, sizeof box);
        f.vec(s.outline);
    }
    return f.h;
}

} // namespace engine
