#include "engine/render/RendererImpl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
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

struct Pending {
    GLuint texture;
    float distance;
    const MeshRenderer* mesh;
    const SpriteRenderer* sprite;
};

glm::mat4 worldMatrix(const Transform& t) {
    return toGlm(Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale()));
}

} // namespace

void Renderer::Impl::appendMesh(const MeshPart& part, const glm::mat4& world, const Color& color,
                                int paletteBase) {
    const Mesh& mesh = *part.mesh;
    const Material& mat = *part.material;
    const bool skin = paletteBase >= 0;
    const glm::mat3 normalMatrix = skin ? glm::mat3(1) : glm::transpose(glm::inverse(glm::mat3(world)));
    const auto base = static_cast<std::uint32_t>(vertices.size());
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
            n = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
        }
        const Color c = colors.empty() ? color : color * colors[i];
        vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.uv.x * scale.x + offset.x,
                            v.uv.y * scale.y + offset.y, c.r, c.g, c.b, c.a, lit});
        SkinVertex sv{};
        if (skin) {
            const SkinWeights& w = weights[i];
            int total = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                sv.joints[k] = static_cast<std::uint16_t>(paletteBase + w.joints[k]);
                sv.weights[k] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(w.weights[k], 0.0f, 1.0f) * 255));
                total += sv.weights[k];
            }
            // Rounding must not lose the vertex (weights summing under one half read as static).
            if (total < 255) {
                sv.weights[0] = static_cast<std::uint8_t>(sv.weights[0] + (255 - total));
            }
        }
        skinVertices.push_back(sv);
    }
    const std::vector<std::uint32_t>& idx = mesh.indices();
    for (std::uint32_t k = part.firstIndex; k < part.firstIndex + part.indexCount; ++k) {
        indices.push_back(base + idx[k] - part.firstVertex);
    }
}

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
    auto it = runtimeSprites.find(t.get());
    if (it == runtimeSprites.end()) {
        const GLuint id = makeTexture(t->width(), t->height(), t->pixels().data(), false, false);
        it = runtimeSprites.emplace(t.get(), std::make_pair(t, id)).first;
    }
    return it->second.second;
}

void Renderer::Impl::dropUnusedRuntimeSprites() {
    for (auto it = runtimeSprites.begin(); it != runtimeSprites.end();) {
        if (it->second.first.use_count() == 1) {
            glDeleteTextures(1, &it->second.second);
            it = runtimeSprites.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Impl::batchScene(const Frame& f, Engine& engine) {
    vertices.clear();
    skinVertices.clear();
    palette.clear();
    indices.clear();
    opaqueRuns.clear();
    shadowRuns.clear();
    blendedRuns.clear();
    // One part of one renderer, placed (static) or skinned from its palette base.
    struct Item {
        GLuint texture;
        bool shadows;
        MeshPart part;
        glm::mat4 world;
        Color color;
        int paletteBase;
        float distance;
        const SpriteRenderer* sprite;
    };
    std::vector<Item> opaque;
    std::vector<Item> blended;
    std::vector<Matrix4x4> joints;
    const auto add = [&](const GameObject& go, const MeshPart& part, const Color& tint, bool shadows,
                         const glm::mat4& world, int paletteBase) {
        const GLuint tex = textureFor(part.material->mainTexture());
        const Color color = part.material->color() * tint;
        Item item{tex, shadows, part, world, color, paletteBase, 0, nullptr};
        if (part.material->transparent() || tint.a < 0.999f) {
            item.distance = Vector3::distance(go.transform().position(), f.eye);
            blended.push_back(item);
        } else {
            opaque.push_back(item);
        }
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
                forEachPart(
                    *mr->mesh(), mr->hasMaterial() ? &mr->drawMaterial() : nullptr,
                    [&](const MeshPart& part) { add(*go, part, mr->color(), mr->castShadows(), world, -1); });
            } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
                if (!sk->isActiveAndEnabled() || !sk->usable() || sk->mesh()->indices().empty()) {
                    continue;
                }
                ++stats->meshRenderers;
                sk->jointMatrices(joints);
                const int base = static_cast<int>(palette.size() / 12);
                if (base + static_cast<int>(joints.size()) > 0xffff) {
                    continue; // the palette's indices are 16 bits
                }
                for (const Matrix4x4& m : joints) {
                    for (int row = 0; row < 3; ++row) {
                        for (int col = 0; col < 4; ++col) {
                            palette.push_back(m(row, col));
                        }
                    }
                }
                forEachPart(*sk->mesh(), sk->sharedMaterial().get(), [&](const MeshPart& part) {
                    add(*go, part, sk->color(), sk->castShadows(), glm::mat4(1), base);
                });
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&c)) {
                if (!sr->isActiveAndEnabled()) {
                    continue;
                }
                GLuint tex = whiteTexture;
                if (sr->sprite()) {
                    tex = spriteTexture(sr->sprite()->name());
                    tex = tex ? tex : whiteTexture;
                }
                Item item{tex,
                          false,
                          {},
                          glm::mat4(1),
                          sr->color(),
                          -1,
                          Vector3::distance(go->transform().position(), f.eye),
                          sr};
                blended.push_back(item);
            }
        }
    }
    // Shadow casters first so they form one range for the shadow pass.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.shadows != b.shadows ? a.shadows : a.texture < b.texture;
    });
    for (const Item& o : opaque) {
        const std::size_t first = indices.size();
        appendMesh(o.part, o.world, o.color, o.paletteBase);
        addRun(opaqueRuns, o.texture, first, indices.size() - first);
        if (o.shadows) {
            addRun(shadowRuns, 0, first, indices.size() - first);
        }
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& p : blended) {
        const std::size_t first = indices.size();
        if (!p.sprite) {
            appendMesh(p.part, p.world, p.color, p.paletteBase);
        } else {
            const SpriteRenderer& s = *p.sprite;
            const float w = s.sprite() ? static_cast<float>(s.sprite()->width()) / s.pixelsPerUnit() : 1.0f;
            const float h = s.sprite() ? static_cast<float>(s.sprite()->height()) / s.pixelsPerUnit() : 1.0f;
            const glm::mat4 world = worldMatrix(s.transform());
            const Color c = s.color();
            const auto base = static_cast<std::uint32_t>(vertices.size());
            const float u0 = s.flipX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
            const float v0 = s.flipY() ? 0.0f : 1.0f, v1 = 1.0f - v0;
            const std::array<std::array<float, 4>, 4> corners{
                {{-0.5f, -0.5f, u0, v0}, {0.5f, -0.5f, u1, v0}, {0.5f, 0.5f, u1, v1}, {-0.5f, 0.5f, u0, v1}}};
            const glm::vec3 n = glm::normalize(glm::mat3(world) * glm::vec3(0, 0, -1));
            for (const auto& k : corners) {
                const glm::vec4 wp = world * glm::vec4(k[0] * w, k[1] * h, 0, 1);
                vertices.push_back({wp.x, wp.y, wp.z, n.x, n.y, n.z, k[2], k[3], c.r, c.g, c.b, c.a, 0});
                skinVertices.push_back({});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        addRun(blendedRuns, p.texture, first, indices.size() - first);
    }
}

void Renderer::Impl::uploadScene() {
    glBindVertexArray(sceneVao);
    glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skinVertices.size() * sizeof(SkinVertex)),
                 skinVertices.data(), GL_STREAM_DRAW);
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
    glActiveTexture(GL_TEXTURE0);
}

} // namespace engine
