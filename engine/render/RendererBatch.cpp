#include "engine/render/RendererImpl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>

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

void Renderer::Impl::appendMesh(std::vector<SceneVertex>& out, std::vector<std::uint32_t>& idx,
                                const Mesh& mesh, const glm::mat4& world, const Color& color,
                                const Material& mat) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    const auto base = static_cast<std::uint32_t>(out.size());
    const Vector2 scale = mat.mainTextureScale();
    const Vector2 offset = mat.mainTextureOffset();
    const float lit = mat.unlit() ? 0.0f : 1.0f;
    for (const MeshVertex& v : mesh.vertices()) {
        const glm::vec4 p = world * glm::vec4(v.position.x, v.position.y, v.position.z, 1);
        glm::vec3 n = normalMatrix * glm::vec3(v.normal.x, v.normal.y, v.normal.z);
        const float len = glm::length(n);
        n = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.uv.x * scale.x + offset.x, v.uv.y * scale.y + offset.y,
                       color.r, color.g, color.b, color.a, lit});
    }
    for (std::uint32_t i : mesh.indices()) {
        idx.push_back(base + i);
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
    indices.clear();
    opaqueRuns.clear();
    shadowRuns.clear();
    blendedRuns.clear();
    struct Opaque {
        GLuint texture;
        bool shadows;
        const MeshRenderer* mesh;
    };
    std::vector<Opaque> opaque;
    std::vector<Pending> blended;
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
                const Material& m = mr->drawMaterial();
                const GLuint tex = textureFor(m.mainTexture());
                if (m.transparent() || mr->color().a < 0.999f) {
                    blended.push_back(
                        {tex, Vector3::distance(go->transform().position(), f.eye), mr, nullptr});
                } else {
                    opaque.push_back({tex, mr->castShadows(), mr});
                }
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&c)) {
                if (!sr->isActiveAndEnabled()) {
                    continue;
                }
                GLuint tex = whiteTexture;
                if (sr->sprite()) {
                    tex = spriteTexture(sr->sprite()->name());
                    tex = tex ? tex : whiteTexture;
                }
                blended.push_back({tex, Vector3::distance(go->transform().position(), f.eye), nullptr, sr});
            }
        }
    }
    // Shadow casters first so they form one range for the shadow pass.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        return a.shadows != b.shadows ? a.shadows : a.texture < b.texture;
    });
    for (const Opaque& o : opaque) {
        const std::size_t first = indices.size();
        const Color color = o.mesh->drawMaterial().color() * o.mesh->color();
        appendMesh(vertices, indices, *o.mesh->mesh(), worldMatrix(o.mesh->transform()), color,
                   o.mesh->drawMaterial());
        addRun(opaqueRuns, o.texture, first, indices.size() - first);
        if (o.shadows) {
            addRun(shadowRuns, 0, first, indices.size() - first);
        }
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
    for (const Pending& p : blended) {
        const std::size_t first = indices.size();
        if (p.mesh) {
            const Color color = p.mesh->drawMaterial().color() * p.mesh->color();
            appendMesh(vertices, indices, *p.mesh->mesh(), worldMatrix(p.mesh->transform()), color,
                       p.mesh->drawMaterial());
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
}

} // namespace engine
