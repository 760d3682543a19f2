/*
 * Builds triangle meshes from procedural shapes, JSON documents or arrays handed in by the caller.
 * The shape helpers append to a vertex list and an index list and number new vertices from the
 * list's current size, so one mesh can be put together from several calls. revolve turns a profile
 * about y, and sphere, capsule, cylinder and cone differ mainly in the profile they give it. Each
 * path ends in a constructor that takes over the lists and computes the bounds. File data is
 * checked in fromJson beforehand, since the constructors do no more than assert.
 */
#include "engine/render/Mesh.h"

#include "engine/data/DataReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

int clampSegments(int n) {
    return std::clamp(n, 3, 256);
}

// uv runs 0..1 along du and dv, and both triangles share the diagonal from the first corner to the
// third. The normal is stored as given, so the caller must pass a unit vector that fits the face.
void addQuad(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, const Vector3& origin,
             const Vector3& du, const Vector3& dv, const Vector3& normal) {
    const auto base = static_cast<std::uint32_t>(v.size());
    v.push_back({origin, normal, {0, 0}});
    v.push_back({origin + du, normal, {1, 0}});
    v.push_back({origin + du + dv, normal, {1, 1}});
    v.push_back({origin + dv, normal, {0, 1}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y from a profile of (radius, y, normal radius, normal y) points.
struct ProfilePoint {
    float radius;
    float y;
    float nr;
    float ny;
    float v;
};

// Each profile point becomes a ring of segments + 1 vertices, and neighbouring rings are joined by
// two triangles per segment. The last vertex of a ring repeats the first one's position with u = 1
// instead of 0; sharing one vertex there would squeeze the whole texture backwards into the last
// segment. Fewer than two points yield no triangles.
void revolve(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx,
             const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(v.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2 * Pi;
            const float c = std::cos(a);
            const float sn = std::sin(a);
            v.push_back({{p.radius * c, p.y, p.radius * sn},
                         Vector3(p.nr * c, p.ny, p.nr * sn).normalized(),
                         {u, p.v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With base 0 and 3 segments a row is 4 long, so r = 1, s = 2 gives a = 6 and b = 10:
            // triangles 6, 10, 7 and 7, 10, 11.
            const std::uint32_t a = base + r * row + s;
            const std::uint32_t b = a + row;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// A flat cap as a triangle fan. It has its own ring instead of reusing the side's, because its
// normals point straight along y and its uv maps a circle around (0.5, 0.5).
void disc(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, float radius, float y, float ny,
          int segments) {
    const auto centre = static_cast<std::uint32_t>(v.size());
    v.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * Pi;
        v.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                     {0, ny, 0},
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        idx.insert(idx.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

Vector3 readVector3(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        throw LoadError(where + ": expected an array of 3 numbers");
    }
    Vector3 out(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    // Tested after narrowing to float, since a valid JSON number such as 1e39 lies beyond float's
    // range.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) {
        throw LoadError(where + ": not a finite vector");
    }
    return out;
}

Vector2 readVector2(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        throw LoadError(where + ": expected an array of 2 numbers");
    }
    return {j[0].get<float>(), j[1].get<float>()};
}

} // namespace

// The delegated constructor has already moved the vertices and indices into the members, so the
// body must read vertices_ and indices_, not the emptied parameters. Sizes and ranges are checked
// by assert alone; in a build with NDEBUG the caller has to guarantee them.
Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
           std::vector<Color> colors, std::vector<SkinWeights> skin, std::vector<Submesh> submeshes)
    : Mesh(std::move(name), std::move(vertices), std::move(indices)) {
    assert(colors.empty() || colors.size() == vertices_.size());
    assert(skin.empty() || skin.size() == vertices_.size());
    colors_ = std::move(colors);
    skin_ = std::move(skin);
    submeshes_ = std::move(submeshes);
    for (Submesh& part : submeshes_) {
        assert(std::size_t(part.firstIndex) + part.indexCount <= indices_.size());
        std::uint32_t lo = UINT32_MAX, hi = 0;
        // Finds the vertex span the part draws from, unused vertices in between included: indices
        // 2, 9, 4 give firstVertex 2 and vertexCount 8.
        for (std::uint32_t k = part.firstIndex; k < part.firstIndex + part.indexCount; ++k) {
            lo = std::min(lo, indices_[k]);
            hi = std::max(hi, indices_[k]);
        }
        part.firstVertex = part.indexCount ? lo : 0;
        part.vertexCount = part.indexCount ? hi - lo + 1 : 0;
    }
    for (std::size_t i = 0; i < skin_.size(); ++i) {
        const SkinWeights& w = skin_[i];
        for (std::size_t k = 0; k < 4; ++k) {
            // The first joint also takes a vertex whose weights round away to nothing.
            if (w.weights[k] <= 0 && k != 0) {
                continue;
            }
            const std::size_t j = w.joints[k];
            // Only a positive weight raises jointsUsed_: one on joint 5 makes it at least 6. A
            // first joint of zero weight still gets a box below, so jointBounds_ can be longer
            // than jointsUsed_.
            if (w.weights[k] > 0) {
                jointsUsed_ = std::max(jointsUsed_, static_cast<int>(j) + 1);
            }
            if (jointBounds_.size() <= j) {
                jointBounds_.resize(j + 1);
            }
            JointBox& box = jointBounds_[j];
            const Vector3& p = vertices_[i].position;
            box.min = Vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
            box.max = Vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
        }
    }
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : Asset(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    if (!vertices_.empty()) {
        // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away
        // from it. A mesh without vertices keeps the members' initial values.
        min_ = max_ = vertices_.front().position;
        for (const MeshVertex& v : vertices_) {
            min_ = Vector3(std::min(min_.x, v.position.x), std::min(min_.y, v.position.y),
                           std::min(min_.z, v.position.z));
            max_ = Vector3(std::max(max_.x, v.position.x), std::max(max_.y, v.position.y),
                           std::max(max_.z, v.position.z));
        }
    }
}

// Each face gets four vertices of its own, 24 in all, because the three faces meeting at a corner
// need different normals there. A size of (2, 2, 2) starts the +z face at (1, -1, 1) and spans it
// to (-1, 1, 1).
std::shared_ptr<const Mesh> Mesh::box(std::string name, const Vector3& size) {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    const Vector3 h = size * 0.5f;
    const float sx = size.x, sy = size.y, sz = size.z;
    addQuad(v, idx, {h.x, -h.y, h.z}, {-sx, 0, 0}, {0, sy, 0}, {0, 0, 1});   // +z
    addQuad(v, idx, {-h.x, -h.y, -h.z}, {sx, 0, 0}, {0, sy, 0}, {0, 0, -1}); // -z
    addQuad(v, idx, {h.x, -h.y, -h.z}, {0, 0, sz}, {0, sy, 0}, {1, 0, 0});   // +x
    addQuad(v, idx, {-h.x, -h.y, h.z}, {0, 0, -sz}, {0, sy, 0}, {-1, 0, 0}); // -x
    addQuad(v, idx, {-h.x, h.y, -h.z}, {sx, 0, 0}, {0, 0, sz}, {0, 1, 0});   // +y
    addQuad(v, idx, {-h.x, -h.y, h.z}, {sx, 0, 0}, {0, 0, -sz}, {0, -1, 0}); // -y
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

// The profile climbs from the lower pole to the upper in equal angle steps. With 4 rings phi is
// -90, -45, 0, 45 and 90 degrees, so the third row is the equator with v = 0.5. Each pole is a
// full row of coinciding vertices, which lets every column keep its own u.
std::shared_ptr<const Mesh> Mesh::sphere(std::string name, float radius, int segments, int rings) {
    segments = clampSegments(segments);
    rings = std::max(clampSegments(rings), 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = -Pi / 2 + t * Pi;
        profile.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi), t});
    }
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    revolve(v, idx, profile, segments);
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

// Two quarter-circle profiles are put one after the other. The straight wall needs no code of its
// own: the lower profile ends at y = -half, the upper starts at y = +half, both at full radius,
// and revolve joins neighbouring rows.
std::shared_ptr<const Mesh> Mesh::capsule(std::string name, float radius, float height, int segments,
                                          int rings) {
    segments = clampSegments(segments);
    rings = clampSegments(rings);
    // height includes both caps, so radius 0.5 and height 2 leave a half-length of 0.5. When
    // height is below twice the radius this is 0 and the shape becomes a sphere 2 * radius tall.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    const float total = 2 * half + Pi * radius;
    for (int r = 0; r <= rings; ++r) {
        const float phi = -Pi / 2 + static_cast<float>(r) / static_cast<float>(rings) * (Pi / 2);
        const float y = -half + radius * std::sin(phi);
        profile.push_back(
            {radius * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + half + radius) / total});
    }
    for (int r = 0; r <= rings; ++r) {
        const float phi = static_cast<float>(r) / static_cast<float>(rings) * (Pi / 2);
        const float y = half + radius * std::sin(phi);
        profile.push_back(
            {radius * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + half + radius) / total});
    }
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    revolve(v, idx, profile, segments);
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

std::shared_ptr<const Mesh> Mesh::cylinder(std::string name, float radius, float height, int segments) {
    segments = clampSegments(segments);
    const float h = height * 0.5f;
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    // The caps repeat the rim instead of sharing it, so the edge stays sharp: the side's normals
    // point outward, the caps' along y.
    revolve(v, idx, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    disc(v, idx, radius, h, 1, segments);
    disc(v, idx, radius, -h, -1, segments);
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

// size is the length of the whole side, centred on the origin. At 256 cells there are 257 * 257 =
// 66049 vertices, too many for 16-bit indices.
std::shared_ptr<const Mesh> Mesh::plane(std::string name, float size, int cells) {
    cells = std::clamp(cells, 1, 256);
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(cells);
            const float w = static_cast<float>(z) / static_cast<float>(cells);
            v.push_back({{(u - 0.5f) * size, 0, (w - 0.5f) * size}, {0, 1, 0}, {u, w}});
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            // With 2 cells a row is 3 long, so the cell at x = 1, z = 1 has a = 4 and yields 4, 7,
            // 5 and 5, 7, 8.
            const std::uint32_t a = z * row + x;
            idx.insert(idx.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    }
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

std::shared_ptr<const Mesh> Mesh::cone(std::string name, float radius, float height, int segments) {
    segments = clampSegments(segments);
    const float h = height * 0.5f;
    // Side normals lean up by the slope so the shading follows the surface.
    const float slant = std::sqrt(radius * radius + height * height);
    // Radius 3 and height 4 give a slant of 5 and the normal (0.8, 0.6), at right angles to the
    // side's direction (-3, 4). radius and height must not both be 0, or this divides by zero.
    const float nr = height / slant;
    const float ny = radius / slant;
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    revolve(v, idx, {{radius, -h, nr, ny, 0}, {0, h, nr, ny, 1}}, segments);
    disc(v, idx, radius, -h, -1, segments);
    return std::make_shared<Mesh>(std::move(name), std::move(v), std::move(idx));
}

// Names match by exact case, and an unknown one gives null. Each hit builds a new mesh, so a
// caller that wants to share one has to keep it.
std::shared_ptr<const Mesh> Mesh::builtIn(std::string_view name) {
    if (name == "Cube") {
        return box();
    }
    if (name == "Sphere") {
        return sphere();
    }
    if (name == "Capsule") {
        return capsule();
    }
    if (name == "Cylinder") {
        return cylinder();
    }
    if (name == "Plane") {
        return plane();
    }
    if (name == "Cone") {
        return cone();
    }
    return nullptr;
}

std::shared_ptr<const Mesh> Mesh::fromJson(const Json& doc, const std::string& name,
                                           const std::string& file) {
    if (!doc.is_object()) {
        throw LoadError(file + ": expected an object with \"vertices\" and \"indices\"");
    }
    // Unknown keys are refused so that a misspelt optional key such as "normal" is reported
    // instead of quietly ignored; "name" is accepted but not read.
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "vertices" && key != "indices" && key != "normals" && key != "uvs" && key != "name") {
            throw LoadError(fmt::format("{}: unknown key \"{}\"", file, key));
        }
    }
    // Null comes back only for an absent optional key, which is why the two required results can
    // be dereferenced straight away. The pointers lead into doc, so nothing is copied.
    const auto array = [&](const char* key, bool required) -> const Json* {
        auto it = doc.find(key);
        if (it == doc.end()) {
            if (required) {
                throw LoadError(fmt::format("{}: \"{}\" is missing", file, key));
            }
            return nullptr;
        }
        if (!it->is_array()) {
            throw LoadError(fmt::format("{}: \"{}\" must be an array", file, key));
        }
        return &*it;
    };
    const Json& verts = *array("vertices", true);
    const Json& inds = *array("indices", true);
    const Json* normals = array("normals", false);
    const Json* uvs = array("uvs", false);
    if (verts.size() > MaxVertices || inds.size() > MaxIndices) {
        throw LoadError(
            fmt::format("{}: more than {} vertices or {} indices", file, MaxVertices, MaxIndices));
    }
    if (inds.size() % 3 != 0) {
        throw LoadError(
            fmt::format("{}: \"indices\" holds {} entries, not a multiple of 3", file, inds.size()));
    }
    std::vector<MeshVertex> v(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        v[i].position = readVector3(verts[i], fmt::format("{}: vertices[{}]", file, i));
    }
    // The later loops index both lists by vertex number, so a length mismatch has to stop here.
    for (const auto& [list, key] : {std::pair{normals, "normals"}, std::pair{uvs, "uvs"}}) {
        if (list && list->size() != verts.size()) {
            throw LoadError(fmt::format("{}: \"{}\" holds {} entries for {} vertices", file, key,
                                        list->size(), verts.size()));
        }
    }
    std::vector<std::uint32_t> idx(inds.size());
    for (std::size_t i = 0; i < inds.size(); ++i) {
        const Json& e = inds[i];
        // Compared as a signed number before the cast, as -1 would turn into a huge unsigned
        // index. With 4 vertices 0..3 pass; with none, no index does.
        if (!e.is_number_integer() || e.get<long long>() < 0 ||
            e.get<long long>() >= static_cast<long long>(verts.size())) {
            throw LoadError(fmt::format("{}: indices[{}] must be a vertex number 0..{}", file, i,
                                        static_cast<long long>(verts.size()) - 1));
        }
        idx[i] = static_cast<std::uint32_t>(e.get<long long>());
    }
    if (uvs) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i].uv = readVector2((*uvs)[i], fmt::format("{}: uvs[{}]", file, i));
        }
    }
    if (normals) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i].normal = readVector3((*normals)[i], fmt::format("{}: normals[{}]", file, i)).normalized();
        }
    } else {
        // Area-weighted face normals, summed per vertex.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            MeshVertex& a = v[idx[t]];
            MeshVertex& b = v[idx[t + 1]];
            MeshVertex& c = v[idx[t + 2]];
            // The cross product is twice the triangle's area long, so leaving it unnormalised is
            // what gives large faces more weight. Vertex order sets the side: (0, 0, 0), (0, 0,
            // 1), (1, 0, 0) gives (0, 1, 0).
            const Vector3 n = Vector3::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (MeshVertex& m : v) {
            // The sum is zero for a vertex in no triangle, or where its faces have no area or
            // cancel out, and then there is no direction to normalise.
            m.normal = m.normal.magnitude() > 0 ? m.normal.normalized() : Vector3::up();
        }
    }
    return std::make_shared<Mesh>(name, std::move(v), std::move(idx));
}

// Null means there is no such file; bad content throws LoadError from fromJson instead.
std::shared_ptr<const Mesh> Mesh::load(const std::filesystem::path& meshDir, const std::string& name) {
    std::string file;
    const std::optional<Json> doc = DataReader::readNamedFile(meshDir, name, "mesh", file);
    if (!doc) {
        return nullptr;
    }
    return fromJson(*doc, name, file);
}

} // namespace engine
