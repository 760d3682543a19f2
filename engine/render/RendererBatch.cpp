/*
 * Turns the live scene into flat vertex and index lists and the draw runs that point into them.
 * batchScene gathers candidates with a world box and a mask of the views that show them, picks the
 * shadow casters, splits the rest into one item per mesh part, sorts the items and appends their
 * indices, while addRun joins neighbouring ranges into larger draws. Runs are ranges of the shared
 * index list, so the order of appending decides how few draws result. The texture helpers create
 * GL textures on first use and cache them by asset, by name or by name and size.
 */
#include "engine/render/RendererImpl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// A matrix of position, rotation and scale cannot hold shear, so a rotated child under an unevenly
// scaled parent is drawn without it.
glm::mat4 worldMatrix(const Transform& t) {
    return toGlm(Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale()));
}

} // namespace

// Grows the last run when the texture is the same and the new range starts where that run ends:
// indices 0 to 36 followed by 36 to 72 become one run of 72. A gap or another texture starts a new
// run, so callers must add ranges in drawing order.
void Renderer::Impl::addRun(std::vector<Run>& runs, GLuint texture, std::size_t first, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (!runs.empty() && runs.back().texture == texture &&
        runs.back().firstIndex + runs.back().count == first) {
        runs.back().count += count;
        return;
    }
    runs.push_back({texture, first, count});
}

GLuint Renderer::Impl::textureFor(const AssetRef<Texture>& t) {
    if (!t) {
        return whiteTexture;
    }
    auto it = textures.find(t.get());
    if (it == textures.end()) {
        const GLuint id = makeTexture(t->width(), t->height(), t->pixels().data(), true, true);
        it = textures.emplace(t.get(), std::make_pair(t, id)).first;
    }
    return it->second.second;
}

GLuint Renderer::Impl::spriteTexture(const std::string& name) {
    // A failed load is cached too, as id 0, so the file is not tried again every frame. Callers
    // must be ready for 0; batchScene puts the white texture in its place.
    if (auto it = sprites.find(name); it != sprites.end()) {
        return it->second;
    }
    GLuint id = 0;
    try {
        if (auto t = Texture::load(spriteDir, name)) {
            id = makeTexture(t->width(), t->height(), t->pixels().data(), false, false);
        } else if (missingSprites.insert(name).second) {
            Log::warning("render: no picture for sprite \"{}\" in {}", name, spriteDir.string());
        }
    } catch (const LoadError& e) {
        if (missingSprites.insert(name).second) {
            Log::error("render: sprite \"{}\": {}", name, e.what());
        }
    }
    sprites[name] = id;
    return id;
}

GLuint Renderer::Impl::svgTexture(const Sprite& sprite, float scale) {
    // The size is rounded and kept at 1 or more: a width of 24 at scale 1.5 gives 36, while at
    // 0.01 it would round to 0. The size is part of the key, so scales that round to the same size
    // share one texture.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width()) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.height()) * scale)));
    const std::string key = fmt::format("{}@{}x{}", sprite.name(), w, h);
    if (auto it = svgSprites.find(key); it != svgSprites.end()) {
        return it->second;
    }
    GLuint id = 0;
    try {
        const auto t = Texture::rasteriseSvg(sprite.svg(), w, h, sprite.name());
        id = makeTexture(t->width(), t->height(), t->pixels().data(), false, false);
    } catch (const LoadError& e) {
        // The message appears once per sprite name, while each failing size gets its own cached 0.
        if (missingSprites.insert(sprite.name()).second) {
            Log::error("render: sprite \"{}\": {}", sprite.name(), e.what());
        }
    }
    svgSprites[key] = id;
    return id;
}

// The parts a renderer draws: the mesh's submeshes with their own materials when the renderer names
// none, else the whole mesh with the renderer's material.
template <class Fn>
void Renderer::Impl::forEachPart(const Mesh& mesh, const Material* own, Fn fn) {
    // Static, because the parts given to fn carry a raw material pointer that batchScene keeps in
    // its items after this call has returned.
    static const std::shared_ptr<const Material> fallback = Material::defaultMaterial();
    if (own || mesh.submeshes().empty()) {
        fn(Renderer::Impl::MeshPart{&mesh, own ? own : fallback.get(), 0,
                                    static_cast<std::uint32_t>(mesh.indices().size()), 0,
                                    static_cast<std::uint32_t>(mesh.vertices().size())});
        return;
    }
    for (const Submesh& sm : mesh.submeshes()) {
        fn(Renderer::Impl::MeshPart{&mesh, sm.material ? sm.material.get() : fallback.get(), sm.firstIndex,
                                    sm.indexCount, sm.firstVertex, sm.vertexCount});
    }
}

GLuint Renderer::Impl::runtimeSpriteTexture(const std::shared_ptr<const Texture>& t) {
    // The map is keyed by address, and the shared_ptr stored beside the GL id keeps that address
    // from being freed and reused while the entry exists. dropUnusedRuntimeSprites counts on this
    // reference.
    auto it = runtimeSprites.find(t.get());
    if (it == runtimeSprites.end()) {
        const GLuint id = makeTexture(t->width(), t->height(), t->pixels().data(), false, false);
        it = runtimeSprites.emplace(t.get(), std::make_pair(t, id)).first;
    }
    return it->second.second;
}

void Renderer::Impl::dropUnusedRuntimeSprites() {
    for (auto it = runtimeSprites.begin(); it != runtimeSprites.end();) {
        // A count of 1 means the cache holds the last reference, so the GL copy can go with it.
        if (it->second.first.use_count() == 1) {
            glDeleteTextures(1, &it->second.second);
            it = runtimeSprites.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Pixels across below which a renderer is left off a minimap (a walker seen from above, a wheel under
// its car): at a fixed scale they never grow, so nothing pops in.
constexpr float MinimapSmallest = 2.0f;

// Bit `v` of a view mask (views past the 64th share the last bit, which only makes them draw more).
std::uint64_t viewBit(std::size_t v) {
    return std::uint64_t{1} << std::min<std::size_t>(v, 63);
}

Aabb meshBox(const Mesh& mesh) {
    return Aabb{toGlm(mesh.boundsMin()), toGlm(mesh.boundsMax())};
}

// The posed skin: each joint's bind-space box placed by its matrix (a vertex is a weighted mean of its
// joints' placements, so it lies in their hull). Empty when a joint has no matrix to place it.
Aabb skinBox(const Mesh& mesh, const Matrix4x4* joints, std::size_t count) {
    Aabb box;
    const std::vector<Mesh::JointBox>& bounds = mesh.jointBounds();
    if (bounds.size() > count) {
        return box;
    }
    for (std::size_t j = 0; j < bounds.size(); ++j) {
        const Aabb local{toGlm(bounds[j].min), toGlm(bounds[j].max)};
        if (!local.empty()) {
            box.add(local.transformed(toGlm(joints[j])));
        }
    }
    // Weights are rounded to bytes on the way to the GPU, so their sum may pass one by a little.
    return box.grown(0.02f + 0.01f * glm::length(box.max - box.min));
}

} // namespace

// Reads the views, the eye and the light from f and writes back f.shadowsOn. Raw pointers to
// renderers and materials are gathered at the start and used to the end, so the scene must not
// change during the call.
void Renderer::Impl::batchScene(Frame& f, Engine& engine) {
    maintainResidents();
    vertices.clear();
    skinVertices.clear();
    indices.clear();
    shadowRuns.clear();
    const std::size_t viewCount = f.views.size();
    opaqueRuns.resize(viewCount);
    blendedRuns.resize(viewCount);
    // The lists are cleared, not made anew, so they keep their memory while the number of views
    // holds.
    for (std::size_t v = 0; v < viewCount; ++v) {
        opaqueRuns[v].clear();
        blendedRuns[v].clear();
    }
    std::vector<Frustum> frusta;
    frusta.reserve(viewCount);
    for (const View& v : f.views) {
        frusta.emplace_back(v.viewProj);
    }
    // One bit per view: three views give binary 111. From 64 views on all bits are set, since
    // viewBit stops at bit 63 and subtracting 1 from it would leave out the last views.
    const std::uint64_t allViews =
        viewCount ? (viewCount >= 64 ? ~std::uint64_t{0} : viewBit(viewCount) - 1) : 0;

    // Every renderer that could draw, with its world box and the views it falls in.
    struct Candidate {
        const GameObject* go;
        const MeshRenderer* mesh;
        const SkinnedMeshRenderer* skinned;
        const SpriteRenderer* sprite;
        glm::mat4 world;
        // A range in the shared joints list, kept as an index because the list may move while it
        // grows.
        std::size_t firstJoint, jointCount;
        Aabb box;
        // What the views and the shadow map can show of it, and what they are sent (everything when
        // culling is off, in the same order).
        std::uint64_t views;
        bool castShadows;
        bool inShadowMap;
        std::uint64_t drawViews = 0;
        bool drawShadow = false;
    };
    std::vector<Candidate> candidates;
    std::vector<Matrix4x4> joints;
    std::vector<Matrix4x4> own;
    // The mask of views a box falls in; an empty box has no known place and counts as in all of
    // them. Without the frustum test the minimap size limit still holds, so turning culling off
    // does not bring small things onto a minimap.
    const auto viewsOf = [&](const Aabb& box, bool frustum) {
        if (box.empty()) {
            return allViews;
        }
        std::uint64_t mask = 0;
        for (std::size_t v = 0; v < viewCount; ++v) {
            const View& view = f.views[v];
            if (frustum && !frusta[v].intersects(box)) {
                continue;
            }
            // Part of the minimaps' look, so culling or not.
            if (view.metresPerPixel > 0) {
                // The extent is taken along the view's own axes. At 0.5 metres per pixel the limit
                // is 2 * 0.5 = 1 m, so a wheel 0.8 m across is left off.
                const Aabb seen = box.transformed(view.view);
                const float across = std::max(seen.max.x - seen.min.x, seen.max.y - seen.min.y);
                if (across < MinimapSmallest * view.metresPerPixel) {
                    continue;
                }
            }
            mask |= viewBit(v);
        }
        return mask;
    };
    for (GameObject* go : engine.liveObjects()) {
        if (!go->activeInHierarchy()) {
            continue;
        }
        for (int i = 0; i < go->componentCount(); ++i) {
            Component& c = go->componentAt(i);
            if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
                if (!mr->isActiveAndEnabled() || !mr->mesh() || mr->mesh()->indices().empty()) {
                    continue;
                }
                ++stats->meshRenderers;
                const glm::mat4 world = worldMatrix(mr->transform());
                const Aabb box = meshBox(*mr->mesh()).transformed(world);
                candidates.push_back({go, mr, nullptr, nullptr, world, 0, 0, box, viewsOf(box, true),
                                      mr->castShadows(), false});
            } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
                if (!sk->isActiveAndEnabled() || !sk->usable() || sk->mesh()->indices().empty()) {
                    continue;
                }
                ++stats->meshRenderers;
                sk->jointMatrices(own);
                const std::size_t first = joints.size();
                // The matrices are copied to the shared list because own is reused for the next
                // skinned renderer.
                joints.insert(joints.end(), own.begin(), own.end());
                const Aabb box = skinBox(*sk->mesh(), own.data(), own.size());
                // The joint matrices already place the vertices in the world, so the world matrix
                // is the identity.
                candidates.push_back({go, nullptr, sk, nullptr, glm::mat4(1), first, own.size(), box,
                                      box.empty() ? allViews : viewsOf(box, true), sk->castShadows(), false});
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&c)) {
                if (!sr->isActiveAndEnabled()) {
                    continue;
                }
                const glm::mat4 world = worldMatrix(sr->transform());
                // Pixels over pixels per unit: a sprite 64 pixels wide at 32 per unit is 2 units
                // wide, and a renderer without a sprite gets a square of 1. The drawing loop at
                // the end uses the same formula; the two must agree, or quads would be culled by a
                // wrong box.
                const float w =
                    sr->sprite() ? static_cast<float>(sr->sprite()->width()) / sr->pixelsPerUnit() : 1.0f;
                const float h =
                    sr->sprite() ? static_cast<float>(sr->sprite()->height()) / sr->pixelsPerUnit() : 1.0f;
                const Aabb box =
                    Aabb{glm::vec3(-0.5f * w, -0.5f * h, 0), glm::vec3(0.5f * w, 0.5f * h, 0)}.transformed(
                        world);
                candidates.push_back(
                    {go, nullptr, nullptr, sr, world, 0, 0, box, viewsOf(box, true), false, false});
            }
        }
    }

    // Casters whose shadow can fall on something a view shows. Shadows only fall along the light, and
    // only down to the lowest surface in view; a caster counts when that sweep of its box (grown by
    // the reach of the filtered lookup) meets a view.
    if (f.shadowsWanted) {
        const Frustum lightVolume(f.lightViewProj);
        // Keeps this huge value when no mesh is in view, which the test against 1e29 below
        // recognises as "nothing to receive a shadow".
        float lowest = 1e30f;
        for (const Candidate& c : candidates) {
            if (c.views && !c.sprite) {
                lowest = std::min(lowest, c.box.min.y);
            }
        }
        const glm::vec3 dir = f.look.lightDir;
        // Four texels of the shadow map: 4 * 70 / 1024 is about 0.27 m.
        const float reach = 4.0f * (2.0f * ShadowRange / static_cast<float>(ShadowMapSize));
        for (Candidate& c : candidates) {
            if (!c.castShadows) {
                continue;
            }
            // Without a box the caster cannot be ruled out, so it is kept.
            if (c.box.empty()) {
                c.inShadowMap = true;
                continue;
            }
            if (!lightVolume.intersects(c.box)) {
                continue;
            }
            // A caster in view needs no sweep. With the light near level or pointing upwards,
            // dividing by -dir.y would give a huge or negative length, so such casters are kept as
            // long as some mesh is in view.
            if (c.views || dir.y > -0.05f) {
                c.inShadowMap = c.views != 0 || lowest < 1e29f;
                continue;
            }
            const Aabb grown = c.box.grown(reach);
            // How far the shadow travels along the light to reach the lowest surface: from a top
            // at 6 down to 0 with dir.y = -0.5 it is 12. A caster wholly below that surface gets
            // 0, and low light is capped at 400.
            const float length = std::clamp((grown.max.y - lowest) / -dir.y, 0.0f, 400.0f);
            for (std::size_t v = 0; v < viewCount && !c.inShadowMap; ++v) {
                c.inShadowMap = frusta[v].intersectsSwept(grown, dir * length);
            }
        }
    }

    for (Candidate& c : candidates) {
        // Turning culling off changes only what is sent. views and inShadowMap stay as they were,
        // because the sort below goes by them.
        c.drawViews = culling ? c.views : viewsOf(c.box, false);
        c.drawShadow = f.shadowsWanted && (culling ? c.inShadowMap : c.castShadows);
    }

    // One part of one renderer, placed (static) or skinned from its palette base.
    struct Item {
        GLuint texture;
        int group; // 0: only in the shadow map, 1: a caster in view, 2: in view, casting none
        bool inShadowMap;
        std::uint64_t views;
        // As sent.
        std::uint64_t drawViews;
        bool drawShadow;
        MeshPart part;
        glm::mat4 world;
        Color color;
        int paletteBase;
        float distance;
        const SpriteRenderer* sprite;
        // The renderer of a static or skinned mesh (its parts may stay resident).
        const MeshRenderer* meshRenderer = nullptr;
        const SkinnedMeshRenderer* skinnedRenderer = nullptr;
        Aabb box;
    };
    std::vector<Item> opaque;
    std::vector<Item> blended;
    // Sorts one part into the opaque or the blended list. Only opaque parts reach the shadow runs,
    // so a blended part is kept only when a view draws it. Blended parts measure their distance
    // from the object's position, opaque ones from the centre of the box.
    const auto add = [&](const Candidate& cand, const MeshPart& part, const Color& tint, int paletteBase) {
        const GLuint tex = textureFor(part.material->mainTexture());
        const Color color = part.material->color() * tint;
        const int group = !cand.views ? 0 : cand.castShadows ? 1 : 2;
        Item item{tex,        group, cand.inShadowMap, cand.views, cand.drawViews, cand.drawShadow, part,
                  cand.world, color, paletteBase,      0,          nullptr,         cand.mesh, cand.skinned, cand.box};
        if (part.material->transparent() || tint.a < 0.999f) {
            if (cand.drawViews) {
                item.distance = Vector3::distance(cand.go->transform().position(), f.eye);
                blended.push_back(item);
            }
        } else {
            item.distance = glm::distance(0.5f * (cand.box.min + cand.box.max), toGlm(f.eye));
            opaque.push_back(item);
        }
    };
    for (const Candidate& c : candidates) {
        if (!c.sprite) {
            stats->culledRenderers += c.drawViews ? 0 : 1;
            stats->shadowCasters += c.drawShadow ? 1 : 0;
        }
        if (!c.drawViews && !c.drawShadow) {
            continue;
        }
        if (c.mesh) {
            forEachPart(*c.mesh->mesh(), c.mesh->hasMaterial() ? &c.mesh->drawMaterial() : nullptr,
                        [&](const MeshPart& part) { add(c, part, c.mesh->color(), -1); });
        } else if (c.skinned) {
            // The base counts matrices, not floats. A negative one leaves the renderer out of this
            // frame.
            const int base = paletteRangeFor(c.skinned, *c.skinned->mesh(), c.jointCount);
            if (base < 0) {
                continue;
            }
            // Each joint takes 12 floats, the top three rows of its matrix one after another, so
            // base 2 starts at float 24. The last row of a placement matrix is fixed at 0 0 0 1
            // and is not stored.
            float* out = palette.data() + std::size_t(base) * 12;
            for (std::size_t j = c.firstJoint; j < c.firstJoint + c.jointCount; ++j) {
                const Matrix4x4& m = joints[j];
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 4; ++col) {
                        *out++ = m(row, col);
                    }
                }
            }
            forEachPart(*c.skinned->mesh(), c.skinned->sharedMaterial().get(),
                        [&](const MeshPart& part) { add(c, part, c.skinned->color(), base); });
        } else if (c.sprite && c.drawViews) {
            const SpriteRenderer& sr = *c.sprite;
            GLuint tex = whiteTexture;
            if (sr.sprite()) {
                tex = spriteTexture(sr.sprite()->name());
                // An id of 0 means there is no picture; with white in its place the quad is still
                // drawn.
                tex = tex ? tex : whiteTexture;
            }
            Item item{tex,
                      2,
                      false,
                      c.views,
                      c.drawViews,
                      false,
                      {},
                      c.world,
                      sr.color(),
                      -1,
                      Vector3::distance(c.go->transform().position(), f.eye),
                      &sr,
                      nullptr,
                      nullptr,
                      c.box};
            blended.push_back(item);
        }
    }
    // Shadow-only casters first, then casters in view, those in the shadow map first, so the shadow
    // map's draws form one range; then by the views that show them, so each view's draws form few
    // ranges; near to far within a texture, so the depth test spares the fragments of what lies behind.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        // With culling on, group 0 holds nothing but parts of the shadow map, so its range runs
        // straight on into the casters at the front of group 1.
        if (a.group != b.group) {
            return a.group < b.group;
        }
        if (a.inShadowMap != b.inShadowMap) {
            return a.inShadowMap;
        }
        if (a.views != b.views) {
            return a.views < b.views;
        }
        return a.texture != b.texture ? a.texture < b.texture : a.distance < b.distance;
    });
    // Takes everything from first to the end of the index list as the item's range, so it must be
    // called before anything else is appended.
    const auto addToViews = [&](std::vector<std::vector<Run>>& runs, const Item& item, std::size_t first) {
        const std::size_t count = indices.size() - first;
        for (std::size_t v = 0; v < viewCount; ++v) {
            if (item.drawViews & viewBit(v)) {
                addRun(runs[v], item.texture, first, count);
            }
        }
    };
    const auto appendItem = [&](const Item& item) {
        if (!keepGeometry) {
            appendMesh(item.part, item.world, item.color, item.paletteBase);
        } else if (item.meshRenderer) {
            // The renderer and the part's first index form the key, which tells the submeshes of
            // one renderer apart.
            appendStatic({item.meshRenderer, item.part.firstIndex}, item.meshRenderer->mesh(), item.part, item.world,
                         item.color);
        } else if (item.skinnedRenderer) {
            appendSkinned({item.skinnedRenderer, item.part.firstIndex}, item.skinnedRenderer->mesh(), item.part,
                          item.color, item.paletteBase);
        } else {
            appendMesh(item.part, item.world, item.color, item.paletteBase);
        }
    };
    // Each opaque part as sent: its range of the list and the base its indices were given.
    struct Sent {
        const Item* item;
        std::size_t first, count;
        std::uint32_t base;
    };
    std::vector<Sent> sent;
    sent.reserve(opaque.size());
    for (const Item& o : opaque) {
        const std::size_t first = indices.size();
        appendItem(o);
        // lastBase belongs to the append just made and must be read before the next one.
        sent.push_back({&o, first, indices.size() - first, lastBase});
        if (o.drawShadow) {
            // Shadow runs all carry texture 0, so neighbours with different textures still join
            // into one draw.
            addRun(shadowRuns, 0, first, indices.size() - first);
        }
    }
    // How finely each part is drawn in each view: 0 in full, else the level of its simplified list
    // (cells of at most a third of a pixel on screen; from 32 cells on, in full).
    constexpr int FinestLevel = 5;
    // One row per part, one column per view: with 3 views, part 2 in view 1 is at 2 * 3 + 1 = 7.
    std::vector<std::uint8_t> levels(sent.size() * viewCount, 0);
    std::vector<bool> viewSimplifies(viewCount, false);
    const auto levelFor = [&](const Item& item, const View& view) {
        if (!item.meshRenderer && !item.skinnedRenderer) {
            return 0;
        }
        // The part's size on screen in pixels: from its extent in a view with a fixed scale, from
        // its bounding sphere in a perspective one.
        float across = 0;
        if (view.metresPerPixel > 0) {
            const Aabb seen = item.box.transformed(view.view);
            across = std::max(seen.max.x - seen.min.x, seen.max.y - seen.min.y) / view.metresPerPixel;
        } else if (view.focal > 0) {
            const float radius = 0.5f * glm::length(item.box.max - item.box.min);
            // The distance to the near side of the sphere. An eye inside the sphere or almost
            // touching it gets the part in full.
            const float depth = glm::distance(0.5f * (item.box.min + item.box.max), toGlm(view.position)) - radius;
            if (depth <= 0.05f) {
                return 0;
            }
            // A radius of 0.5 with a focal length of 800 at depth 100 gives 2 * 0.5 * 800 / 100 =
            // 8 pixels.
            across = 2 * radius * view.focal / depth;
        } else {
            return 0;
        }
        // Picks the coarsest level whose 2^level cells number at least three per pixel. For 8
        // pixels that is 24 cells, so 2, 4, 8 and 16 are too few and level 5 with 32 is taken. For
        // 11 pixels it is 33, more than level 5 offers, and the part is drawn in full.
        int level = 1;
        while (level <= FinestLevel && static_cast<float>(1 << level) < 3 * across) {
            ++level;
        }
        return level > FinestLevel ? 0 : level;
    };
    if (simplify) {
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const Item& item = *sent[i].item;
            // Without a box there is no size to judge by, so the part stays in full.
            if (item.box.empty()) {
                continue;
            }
            for (std::size_t v = 0; v < viewCount; ++v) {
                if (!(item.drawViews & viewBit(v))) {
                    continue;
                }
                const int level = levelFor(item, f.views[v]);
                if (level == 0) {
                    continue;
                }
                const auto& mesh = item.meshRenderer ? item.meshRenderer->mesh() : item.skinnedRenderer->mesh();
                if (lodFor(mesh, item.part, level).useful) {
                    // Set only when the simplified list is worth using. One such part is enough to
                    // give the view an index list of its own.
                    levels[i * viewCount + v] = static_cast<std::uint8_t>(level);
                    viewSimplifies[v] = true;
                }
            }
        }
    }
    for (std::size_t v = 0; v < viewCount; ++v) {
        // With nothing simplified, the view's runs point at the ranges already appended above,
        // which other views and the shadow map share, and no indices are added.
        if (!viewSimplifies[v]) {
            for (const Sent& s : sent) {
                if (s.item->drawViews & viewBit(v)) {
                    addRun(opaqueRuns[v], s.item->texture, s.first, s.count);
                }
            }
            continue;
        }
        // A list of the view's own, in the same order, each part in full or simplified.
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const Sent& s = sent[i];
            if (!(s.item->drawViews & viewBit(v))) {
                continue;
            }
            const std::size_t first = indices.size();
            const int level = levels[i * viewCount + v];
            if (level == 0) {
                indices.insert(indices.end(), indices.begin() + static_cast<std::ptrdiff_t>(s.first),
                               indices.begin() + static_cast<std::ptrdiff_t>(s.first + s.count));
            } else {
                const Item& item = *s.item;
                const auto& mesh = item.meshRenderer ? item.meshRenderer->mesh() : item.skinnedRenderer->mesh();
                const Lod& lod = lodFor(mesh, item.part, level);
                indices.reserve(indices.size() + lod.indices.size());
                for (const std::uint32_t k : lod.indices) {
                    // A simplified list has only indices. Adding the part's base points them at
                    // the vertices already there for the full part, so no vertex is sent twice.
                    indices.push_back(s.base + k);
                }
                ++stats->simplifiedDraws;
            }
            addRun(opaqueRuns[v], s.item->texture, first, indices.size() - first);
        }
    }
    // Known only now, because shadowRuns is filled while the opaque parts are appended. Shadows
    // that are wanted but have no caster count as off.
    f.shadowsOn = f.shadowsWanted && !shadowRuns.empty();
    // Blending needs what lies behind to be drawn first, so distance alone decides here and
    // textures join into one run only where neighbours happen to share them. The distance is from
    // f.eye, one order for all views.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& p : blended) {
        const std::size_t first = indices.size();
        if (!p.sprite) {
            appendItem(p);
        } else {
            const SpriteRenderer& s = *p.sprite;
            const float w = s.sprite() ? static_cast<float>(s.sprite()->width()) / s.pixelsPerUnit() : 1.0f;
            const float h = s.sprite() ? static_cast<float>(s.sprite()->height()) / s.pixelsPerUnit() : 1.0f;
            const glm::mat4& world = p.world;
            const Color c = s.color();
            // Taken before the four corners are pushed, since the six indices below count from it.
            const std::uint32_t base = streamBase();
            stats->sentVertices += 4;
            // Without flips the left corners get u = 0 and the lower ones v = 1. A flip swaps the
            // pair on its axis: flipX gives u0 = 1 and u1 = 0.
            const float u0 = s.flipX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
            const float v0 = s.flipY() ? 0.0f : 1.0f, v1 = 1.0f - v0;
            const std::array<std::array<float, 4>, 4> corners{
                {{-0.5f, -0.5f, u0, v0}, {0.5f, -0.5f, u1, v0}, {0.5f, 0.5f, u1, v1}, {-0.5f, 0.5f, u0, v1}}};
            // The quad faces along its local -Z. The amount of scale on that axis changes only the
            // length of the result, which normalize takes out.
            const glm::vec3 n = glm::normalize(glm::mat3(world) * glm::vec3(0, 0, -1));
            for (const auto& k : corners) {
                const glm::vec4 wp = world * glm::vec4(k[0] * w, k[1] * h, 0, 1);
                vertices.push_back({wp.x, wp.y, wp.z, n.x, n.y, n.z, k[2], k[3], c.r, c.g, c.b, c.a, 0});
                // An empty entry per corner keeps skinVertices in step with vertices, although a
                // sprite has no joints.
                skinVertices.push_back({});
            }
            // Two triangles that share the diagonal from corner 0 to corner 2.
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        addToViews(blendedRuns, p, first);
    }
}

} // namespace engine
