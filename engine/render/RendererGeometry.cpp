// The scene's geometry on its way to the GPU: parts' vertices written (placed in the world, or in
// model space for skinning), the copies kept between frames (resident parts, the joints' places in
// the palette), simplified index lists of small parts, and the upload of a frame.

#include "engine/render/RendererImpl.h"

#include "engine/math/GlmInterop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// Exactly equal (the math types' == allows a little).
bool same(const Color& a, const Color& b) {
    // A tolerant comparison would let a kept copy stay in use with a slightly different colour. A
    // NaN compares unequal to itself, so such a part counts as changed at each check.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool same(const Vector2& a, const Vector2& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Appends one SceneVertex per vertex of the part, in mesh order, which is what lets appendIndices
// reach them with a single shift. A paletteBase of 0 or more selects skinning: world is then
// ignored and positions and normals stay in model space.
void Renderer::Impl::writeVertices(const MeshPart& part, const glm::mat4& world, const Color& color,
                                   int paletteBase, std::vector<SceneVertex>& out,
                                   std::vector<SkinVertex>* skinOut) {
    const Mesh& mesh = *part.mesh;
    const Material& mat = *part.material;
    const bool skin = paletteBase >= 0;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: with a
    // scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    const glm::mat3 normalMatrix = skin ? glm::mat3(1) : glm::transpose(glm::inverse(glm::mat3(world)));
    const Vector2 scale = mat.mainTextureScale();
    const Vector2 offset = mat.mainTextureOffset();
    const float lit = mat.unlit() ? 0.0f : 1.0f;
    const std::vector<MeshVertex>& vs = mesh.vertices();
    const std::vector<Color>& colors = mesh.colors();
    const std::vector<SkinWeights>& weights = mesh.skin();
    const std::uint32_t end = part.firstVertex + part.vertexCount;
    for (std::uint32_t i = part.firstVertex; i < end; ++i) {
        const MeshVertex& v = vs[i];
        glm::vec3 p(v.position.x, v.position.y, v.position.z);
        glm::vec3 n(v.normal.x, v.normal.y, v.normal.z);
        if (!skin) {
            p = glm::vec3(world * glm::vec4(p, 1));
            n = normalMatrix * n;
            const float len = glm::length(n);
            // A zero-length normal would divide by zero, and a NaN length fails the comparison
            // too; both get straight up instead.
            n = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
        }
        const Color c = colors.empty() ? color : color * colors[i];
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.uv.x * scale.x + offset.x, v.uv.y * scale.y + offset.y,
                       c.r, c.g, c.b, c.a, lit});
        if (!skinOut) {
            continue;
        }
        // Static vertices append this zeroed entry as well, so the skin stream stays index for
        // index beside the vertex stream.
        SkinVertex sv{};
        if (skin) {
            const SkinWeights& w = weights[i];
            int total = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                // The sum is cut to 16 bits; it fits because paletteRangeFor refuses ranges that
                // would pass 0xffff.
                sv.joints[k] = static_cast<std::uint16_t>(paletteBase + w.joints[k]);
                sv.weights[k] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(w.weights[k], 0.0f, 1.0f) * 255));
                total += sv.weights[k];
            }
            // Rounding must not lose the vertex (weights summing under one half read as static).
            if (total < 255) {
                // The shortfall goes to the first joint: weights 0.5, 0.2, 0.2, 0 round to 128,
                // 51, 51, 0, which total 230, so the first becomes 153. It cannot overflow, since
                // the first weight is part of the total. Sums above 255 are left as they are.
                sv.weights[0] = static_cast<std::uint8_t>(sv.weights[0] + (255 - total));
            }
        }
        skinOut->push_back(sv);
    }
}

void Renderer::Impl::appendIndices(const MeshPart& part, std::uint32_t base) {
    const std::vector<std::uint32_t>& idx = part.mesh->indices();
    const std::size_t at = indices.size();
    indices.resize(at + part.indexCount);
    std::uint32_t* out = indices.data() + at;
    const std::uint32_t* in = idx.data() + part.firstIndex;
    // Unsigned wraparound is intended when base is below firstVertex: with base 100 and
    // firstVertex 250 the shift wraps to minus 150, and index 260 still becomes 110.
    const std::uint32_t shift = base - part.firstVertex;
    lastBase = base;
    for (std::uint32_t k = 0; k < part.indexCount; ++k) {
        out[k] = in[k] + shift;
    }
}

void Renderer::Impl::appendMesh(const MeshPart& part, const glm::mat4& world, const Color& color,
                                int paletteBase) {
    // Taken before writeVertices grows the stream, because streamBase counts the vertices already
    // in it.
    const std::uint32_t base = streamBase();
    writeVertices(part, world, color, paletteBase, vertices, &skinVertices);
    stats->sentVertices += static_cast<int>(part.vertexCount);
    appendIndices(part, base);
}

// Whether the kept record still describes the part as it is drawn now; when not, the record starts
// afresh (sent, not kept) and its old copy, if any, becomes a hole.
bool Renderer::Impl::sameAsKept(ResidentPart& r, const std::shared_ptr<const Mesh>& mesh, const MeshPart& part,
                                const glm::mat4& world, int paletteBase, const Color& color) {
    const Material& mat = *part.material;
    // The material is compared by address and also by the values baked into the vertices, as it
    // can be edited in place. A record just inserted holds no mesh, so it fails here and is filled
    // in below.
    const bool unchanged = r.mesh.get() == part.mesh && r.material == part.material && r.world == world &&
                           r.paletteBase == paletteBase && same(r.color, color) &&
                           same(r.uvScale, mat.mainTextureScale()) && same(r.uvOffset, mat.mainTextureOffset()) &&
                           r.unlit == mat.unlit() && r.firstVertex == part.firstVertex &&
                           r.vertexCount == part.vertexCount;
    r.lastFrame = frameNumber;
    if (!unchanged) {
        if (r.base >= 0) {
            // Counted before the record is overwritten, since the hole has the old part's size,
            // not the new one's.
            residentHoles += r.vertexCount;
        }
        // The values follow the field order of ResidentPart. stillFrames is not listed and so
        // starts again at 0.
        r = ResidentPart{mesh,
                         part.material,
                         world,
                         paletteBase,
                         color,
                         mat.mainTextureScale(),
                         mat.mainTextureOffset(),
                         mat.unlit(),
                         part.firstVertex,
                         part.vertexCount,
                         -1,
                         frameNumber};
    }
    return unchanged;
}

// Draws the part from its kept copy, making the copy first when there is none and room for it
// (without room it is sent this frame).
void Renderer::Impl::drawKept(ResidentPart& r, const MeshPart& part, const glm::mat4& world, const Color& color,
                              int paletteBase) {
    if (r.base < 0) {
        // Sent vertices begin at residentCapacity, so the kept range must not grow past it. The
        // shortfall is noted in residentWanted, which makes the next maintainResidents enlarge the
        // range.
        if (residentVertices.size() + part.vertexCount > residentCapacity) {
            residentWanted += part.vertexCount;
            appendMesh(part, world, color, paletteBase);
            return;
        }
        r.base = static_cast<std::int64_t>(residentVertices.size());
        // Keeps the lowest new position, so one upload covers all the parts added this frame.
        residentDirtyFrom = std::min(residentDirtyFrom, residentVertices.size());
        writeVertices(part, world, color, paletteBase, residentVertices, &residentSkin);
        stats->sentVertices += static_cast<int>(part.vertexCount);
    } else {
        stats->residentVertices += static_cast<int>(part.vertexCount);
    }
    appendIndices(part, static_cast<std::uint32_t>(r.base));
}

void Renderer::Impl::appendStatic(const PartKey& key, const std::shared_ptr<const Mesh>& mesh,
                                  const MeshPart& part, const glm::mat4& world, const Color& color) {
    ResidentPart& r = residentParts[key];
    // Kept after standing still for this many frames; new or changed parts are sent till then.
    constexpr std::uint32_t StillFrames = 8;
    // sameAsKept comes first because it also refreshes or resets the record. After a change the
    // part is sent once, then for seven unchanged draws while the counter goes from 1 to 7; the
    // eighth reaches drawKept. If there is no room there, base stays -1 and each later unchanged
    // draw tries again.
    if (!sameAsKept(r, mesh, part, world, -1, color) || (r.base < 0 && ++r.stillFrames < StillFrames)) {
        appendMesh(part, world, color, -1);
        return;
    }
    drawKept(r, part, world, color, -1);
}

void Renderer::Impl::appendSkinned(const PartKey& key, const std::shared_ptr<const Mesh>& mesh,
                                   const MeshPart& part, const Color& color, int paletteBase) {
    // Model-space vertices do not move with their pose, so a skinned part is kept at once.
    ResidentPart& r = residentParts[key];
    // The result is not needed: a changed record now has base -1, so drawKept makes a new copy.
    // paletteBase must be a real range here, because -1 would write the part as static geometry at
    // its model-space position.
    sameAsKept(r, mesh, part, glm::mat4(1), paletteBase, color);
    drawKept(r, part, glm::mat4(1), color, paletteBase);
}

int Renderer::Impl::paletteRangeFor(const void* renderer, const Mesh& mesh, std::size_t jointCount) {
    PaletteRange& range = paletteRanges[renderer];
    range.lastFrame = frameNumber;
    // A renderer whose mesh or joint count changed falls through and gets a new range at the end
    // of the palette.
    if (range.mesh == &mesh && range.count == jointCount) {
        return static_cast<int>(range.first);
    }
    paletteHoles += range.count;
    // The palette's indices are 16 bits.
    if (paletteUsed + jointCount > 0xffff) {
        // Clearing the record sets its count to 0, so the next attempt does not count the same
        // hole twice.
        range = {};
        return -1;
    }
    range = {&mesh, paletteUsed, jointCount, frameNumber};
    paletteUsed += jointCount;
    // Resizing may move the floats, so pointers into the palette do not survive this call.
    palette.resize(paletteUsed * 12);
    return static_cast<int>(range.first);
}

const Renderer::Impl::Lod& Renderer::Impl::lodFor(const std::shared_ptr<const Mesh>& mesh, const MeshPart& part,
                                                  int level) {
    // The reference returned stays valid while other entries are added; entries are erased only in
    // maintainResidents.
    Lod& lod = lods[{mesh.get(), part.firstIndex, level}];
    lod.lastFrame = frameNumber;
    if (lod.mesh == mesh) {
        return lod;
    }
    lod = Lod{mesh, {}, false, frameNumber};
    const glm::vec3 lo = toGlm(mesh->boundsMin());
    const glm::vec3 size = toGlm(mesh->boundsMax()) - lo;
    const int cells = 1 << level;
    // A box of 4 x 2 x 1 at level 3 gets 8 cells along x, each 0.5 wide, so 4 along y and 2 along
    // z. The 1e-6 floor avoids dividing by zero when the box is a single point.
    const float cell = std::max({size.x, size.y, size.z, 1e-6f}) / static_cast<float>(cells);
    // Each vertex stands for the first vertex of its cell.
    std::unordered_map<std::uint64_t, std::uint32_t> firstInCell;
    std::vector<std::uint32_t> standIn(part.vertexCount);
    const std::vector<MeshVertex>& vs = mesh->vertices();
    for (std::uint32_t i = 0; i < part.vertexCount; ++i) {
        const Vector3& p = vs[part.firstVertex + i].position;
        std::uint64_t key = 0;
        for (const float at : {p.x - lo.x, p.y - lo.y, p.z - lo.z}) {
            // Ten bits per axis: cell (3, 1, 0) gives 3 * 1048576 + 1024 = 3146752. A vertex on
            // the far face lands one past the last cell, 8 in a grid of 8, and forms a layer of
            // its own.
            key = key * 1024 + static_cast<std::uint64_t>(std::clamp(static_cast<int>(at / cell), 0, 1023));
        }
        // try_emplace leaves an existing entry alone, so the earliest vertex wins and its normal,
        // UV and colour serve the whole cell.
        standIn[i] = firstInCell.try_emplace(key, i).first->second;
    }
    const std::vector<std::uint32_t>& idx = mesh->indices();
    for (std::uint32_t k = part.firstIndex; k + 2 < part.firstIndex + part.indexCount; k += 3) {
        // The subtraction relies on the part's indices staying within its own vertex range.
        const std::uint32_t a = standIn[idx[k] - part.firstVertex];
        const std::uint32_t b = standIn[idx[k + 1] - part.firstVertex];
        const std::uint32_t c = standIn[idx[k + 2] - part.firstVertex];
        if (a != b && b != c && a != c) {
            lod.indices.insert(lod.indices.end(), {a, b, c});
        }
    }
    // Worth a list of its own only when it leaves out a good share.
    lod.useful = lod.indices.size() * 4 < std::size_t(part.indexCount) * 3;
    if (!lod.useful) {
        // The entry itself stays, so the verdict is not worked out again on each call.
        lod.indices.clear();
        lod.indices.shrink_to_fit();
    }
    return lod;
}

// Must not run between a frame's first appended part and its uploadScene: it can change
// residentCapacity, the kept bases and the palette places that indices and vertices already
// written refer to.
void Renderer::Impl::maintainResidents() {
    ++frameNumber;
    // A part unseen for a few seconds (destroyed, or long out of view) gives its room back.
    constexpr std::uint64_t KeepFrames = 300;
    if (frameNumber % 60 == 0) {
        for (auto it = residentParts.begin(); it != residentParts.end();) {
            // A part last drawn in frame 100 survives the sweep at 360 and goes at 420.
            if (it->second.lastFrame + KeepFrames < frameNumber) {
                residentHoles += it->second.base >= 0 ? it->second.vertexCount : 0;
                it = residentParts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = lods.begin(); it != lods.end();) {
            it = it->second.lastFrame + KeepFrames < frameNumber ? lods.erase(it) : std::next(it);
        }
        for (auto it = paletteRanges.begin(); it != paletteRanges.end();) {
            if (it->second.lastFrame + KeepFrames < frameNumber) {
                paletteHoles += it->second.count;
                it = paletteRanges.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A palette mostly of holes is laid out again; the skinned parts naming the old places are then
    // made again (they no longer match).
    if (paletteHoles > 4096 && paletteHoles * 2 > paletteUsed) {
        paletteUsed = 0;
        for (auto& [key, range] : paletteRanges) {
            // Only the places change; the matrices are not moved along, so they have to be written
            // again at the new places before the upload.
            range.first = paletteUsed;
            paletteUsed += range.count;
        }
        paletteHoles = 0;
        palette.resize(paletteUsed * 12);
    }
    const std::size_t used = residentVertices.size();
    const bool full = residentWanted > 0;
    const bool holey = residentHoles > 16384 && residentHoles * 2 > used;
    if (!full && !holey) {
        return;
    }
    // Lay the live parts out again, packed, with room for those that wanted in.
    const std::size_t live = used - residentHoles;
    std::vector<SceneVertex> packed;
    std::vector<SkinVertex> packedSkin;
    packed.reserve(live);
    packedSkin.reserve(live);
    for (auto& [key, r] : residentParts) {
        if (r.base < 0) {
            continue;
        }
        // Both iterators are taken from the old base before it is overwritten. Index lists need no
        // repair, as drawKept builds them from the new base.
        const auto from = residentVertices.begin() + r.base;
        const auto skinFrom = residentSkin.begin() + r.base;
        r.base = static_cast<std::int64_t>(packed.size());
        packed.insert(packed.end(), from, from + r.vertexCount);
        packedSkin.insert(packedSkin.end(), skinFrom, skinFrom + r.vertexCount);
    }
    residentVertices = std::move(packed);
    residentSkin = std::move(packedSkin);
    // The capacity never shrinks. With 20000 live vertices and 10000 wanted it becomes at least
    // 30000 * 5 / 4 + 4096 = 41596.
    residentCapacity = std::max<std::size_t>(residentCapacity, (residentVertices.size() + residentWanted) * 5 / 4 + 4096);
    residentHoles = 0;
    residentWanted = 0;
    residentMoved = true;
}

void Renderer::Impl::uploadScene() {
    glBindVertexArray(sceneVao);
    // Both vertex buffers hold the kept range first, with its full capacity reserved, then this
    // frame's sent vertices, matching streamBase.
    const std::size_t needed = residentCapacity + vertices.size();
    if (needed > bufferCapacity) {
        bufferCapacity = needed + needed / 4 + 4096;
        glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity * sizeof(SceneVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity * sizeof(SkinVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
        // Allocating new storage discards the old contents, so the kept range has to be sent again
        // in full.
        residentMoved = true;
    }
    if (residentMoved) {
        // Laid out again: sent whole (counted once: what was made this frame is counted already).
        stats->sentVertices += static_cast<int>(std::min(residentDirtyFrom, residentVertices.size()));
        residentDirtyFrom = 0;
        residentMoved = false;
    }
    if (residentDirtyFrom < residentVertices.size()) {
        const std::size_t n = residentVertices.size() - residentDirtyFrom;
        glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(residentDirtyFrom * sizeof(SceneVertex)),
                        static_cast<GLsizeiptr>(n * sizeof(SceneVertex)), residentVertices.data() + residentDirtyFrom);
        glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(residentDirtyFrom * sizeof(SkinVertex)),
                        static_cast<GLsizeiptr>(n * sizeof(SkinVertex)), residentSkin.data() + residentDirtyFrom);
    }
    glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
    residentDirtyFrom = SIZE_MAX;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(residentCapacity * sizeof(SceneVertex)),
                    static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(residentCapacity * sizeof(SkinVertex)),
                    static_cast<GLsizeiptr>(skinVertices.size() * sizeof(SkinVertex)), skinVertices.data());
    // The index buffer binding belongs to the vertex array, so sceneVao must still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    if (!palette.empty()) {
        glBindBuffer(GL_TEXTURE_BUFFER, jointBuffer);
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(palette.size() * sizeof(float)),
                     palette.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
    // The palette sits on unit 2 for the scene and shadow passes.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, jointTexture);
    // Back to unit 0, so that later texture binds do not land on the palette's unit.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace engine
