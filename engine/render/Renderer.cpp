#include "engine/render/Renderer.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

namespace engine {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// World-space vertex of the batched scene geometry.
struct SceneVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
    float lit;
};

struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

const char* const SceneVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aLit;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vLit;
out vec4 vLightPos;
void main() {
    vWorld = aPos;
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    vLit = aLit;
    vLightPos = uLightViewProj * vec4(aPos, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const SceneFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vLit;
in vec4 vLightPos;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 rgb = base.rgb;
    if (vLit > 0.5) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uLightDir), 0.0);
        float lightAmount = 1.0;
        if (uShadowOn == 1 && ndl > 0.0) {
            vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
            if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
                float bias = 0.0008 + 0.0025 * (1.0 - ndl);
                // One linear-filtered compare already blends the four nearest texels.
                float s = texture(uShadow, vec3(p.xy, p.z - bias));
                lightAmount = mix(1.0, s, uShadowStrength);
            }
        }
        rgb = base.rgb * (uAmbient + uLightColor * ndl * lightAmount);
    }
    if (uFogOn == 1) {
        float d = length(vWorld - uCamPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    oColor = vec4(rgb, base.a);
}
)";

const char* const ShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
)";

const char* const ShadowFs = R"(#version 330 core
void main() {}
)";

// The view ray is linear across the screen, so it is found per corner and interpolated.
const char* const SkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const SkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    vec3 dir = normalize(vDir);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uSky, pow(dir.y, 0.6)) : mix(uHorizon, uGround, min(-dir.y * 4.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

const char* const UiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const UiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

GLuint compile(GLenum type, const char* source, const char* what) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::error("render: the {} shader does not compile: {}", what, log.data());
    }
    return s;
}

GLuint program(const char* vs, const char* fs, const char* what) {
    const GLuint p = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vs, what);
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, what);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::error("render: the {} shader does not link: {}", what, log.data());
    }
    return p;
}

GLuint makeTexture(int w, int h, const std::uint8_t* rgba, bool repeat, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Blending two mip levels costs a software renderer much and shows little on a game's surfaces.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

std::vector<std::uint8_t> circlePixels(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    const float c = (static_cast<float>(size) - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            const float a = std::clamp((1.0f - d) * static_cast<float>(size) * 0.25f, 0.0f, 1.0f);
            std::uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    }
    return px;
}

// Fog, sky and light of the live scenes.
// A scene without RenderSettings looks as a default RenderSettings would (keep the two in step).
struct LookValues {
    Color ambientLight{0.38f, 0.40f, 0.46f, 1};
    Color skyColor{0.30f, 0.52f, 0.86f, 1};
    Color horizonColor{0.72f, 0.82f, 0.94f, 1};
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.94f, 1};
    float fogStartDistance = 30;
    float fogEndDistance = 150;
};

struct SceneLook {
    LookValues settings;
    const Light* light = nullptr;
    glm::vec3 lightDir{0.3f, -0.8f, 0.5f};
};

struct Run {
    GLuint texture = 0;
    std::size_t firstIndex = 0;
    std::size_t count = 0;
};

} // namespace

struct Renderer::Impl {
    GLuint sceneProgram = 0, shadowProgram = 0, skyProgram = 0, uiProgram = 0;
    GLuint sceneVao = 0, sceneVbo = 0, sceneIbo = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0, circleTexture = 0, atlasTexture = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    int frameW = 0, frameH = 0;
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };
    std::vector<Target> minimapTargets;

    std::map<const Texture*, std::pair<std::shared_ptr<const Texture>, GLuint>> textures;
    std::map<std::string, GLuint> sprites;
    std::set<std::string> missingSprites;
    // Sprites made at run time from pixels (downloaded pictures), dropped once only this map holds them.
    std::map<const Texture*, std::pair<std::shared_ptr<const Texture>, GLuint>> runtimeSprites;
    std::filesystem::path spriteDir;

    // This frame's geometry.
    std::vector<SceneVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Run> opaqueRuns;
    std::vector<Run> shadowRuns;
    std::vector<Run> blendedRuns;
    std::vector<SceneVertex> particleVertices;
    std::vector<std::uint32_t> particleIndices;
    std::vector<UiVertex> uiVertices;
    std::vector<std::uint32_t> uiIndices;
    std::vector<Run> uiRuns;

    int* drawCalls = nullptr;
    int* triangles = nullptr;

    void drawElements(std::size_t first, std::size_t count) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
        ++*drawCalls;
        *triangles += static_cast<int>(count / 3);
    }

    GLuint textureFor(const AssetRef<Texture>& t) {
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

    // The sprite's pixels from the content folder, or 0 when it cannot be read (logged once).
    GLuint spriteTexture(const std::string& name) {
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

    GLuint runtimeSpriteTexture(const std::shared_ptr<const Texture>& t) {
        auto it = runtimeSprites.find(t.get());
        if (it == runtimeSprites.end()) {
            const GLuint id = makeTexture(t->width(), t->height(), t->pixels().data(), false, false);
            it = runtimeSprites.emplace(t.get(), std::make_pair(t, id)).first;
        }
        return it->second.second;
    }
    void dropUnusedRuntimeSprites() {
        for (auto it = runtimeSprites.begin(); it != runtimeSprites.end();) {
            if (it->second.first.use_count() == 1) {
                glDeleteTextures(1, &it->second.second);
                it = runtimeSprites.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void setupSceneAttributes() {
        const auto stride = static_cast<GLsizei>(sizeof(SceneVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SceneVertex, px)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SceneVertex, nx)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SceneVertex, u)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SceneVertex, r)));
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SceneVertex, lit)));
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(i);
        }
    }

    void ensureTarget(Target& t, int w, int h, bool colorTexture) {
        if (t.fbo && t.w == w && t.h == h) {
            return;
        }
        if (t.fbo) {
            glDeleteFramebuffers(1, &t.fbo);
            if (colorTexture) {
                glDeleteTextures(1, &t.color);
            } else {
                glDeleteRenderbuffers(1, &t.color);
            }
            glDeleteRenderbuffers(1, &t.depth);
        }
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (colorTexture) {
            glGenTextures(1, &t.color);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        } else {
            glGenRenderbuffers(1, &t.color);
            glBindRenderbuffer(GL_RENDERBUFFER, t.color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        }
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("render: a {}x{} frame buffer is not complete", w, h);
        }
        t.w = w;
        t.h = h;
    }

    void uploadScene() {
        glBindVertexArray(sceneVao);
        glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
    }
};

namespace {

// Geometry gathering ------------------------------------------------------------------------------------

struct Pending {
    GLuint texture;
    float distance;
    const MeshRenderer* mesh;
    const SpriteRenderer* sprite;
};

void appendMesh(std::vector<SceneVertex>& out, std::vector<std::uint32_t>& idx, const Mesh& mesh,
                const glm::mat4& world, const Color& color, const Material& mat) {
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

glm::mat4 worldMatrix(const Transform& t) {
    return toGlm(Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale()));
}

void addRun(std::vector<Run>& runs, GLuint texture, std::size_t first, std::size_t count) {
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

} // namespace

Renderer::Renderer(Engine& engine)
    : engine_(engine), glyphs_(engine.config().contentDir), impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.spriteDir = engine.config().contentDir / "sprites";
    r.drawCalls = &stats_.drawCalls;
    r.triangles = &stats_.triangles;
    r.sceneProgram = program(SceneVs, SceneFs, "scene");
    r.shadowProgram = program(ShadowVs, ShadowFs, "shadow");
    r.skyProgram = program(SkyVs, SkyFs, "sky");
    r.uiProgram = program(UiVs, UiFs, "UI");

    glGenVertexArrays(1, &r.sceneVao);
    glBindVertexArray(r.sceneVao);
    glGenBuffers(1, &r.sceneVbo);
    glGenBuffers(1, &r.sceneIbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.sceneVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.sceneIbo);
    Impl::setupSceneAttributes();

    glGenVertexArrays(1, &r.particleVao);
    glBindVertexArray(r.particleVao);
    glGenBuffers(1, &r.particleVbo);
    glGenBuffers(1, &r.particleIbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.particleIbo);
    Impl::setupSceneAttributes();

    glGenVertexArrays(1, &r.uiVao);
    glBindVertexArray(r.uiVao);
    glGenBuffers(1, &r.uiVbo);
    glGenBuffers(1, &r.uiIbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.uiIbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
    }
    glGenVertexArrays(1, &r.emptyVao);
    glBindVertexArray(0);

    const std::vector<std::uint8_t> white(16, 255);
    r.whiteTexture = makeTexture(2, 2, white.data(), true, false);
    const auto circle = circlePixels(64);
    r.circleTexture = makeTexture(64, 64, circle.data(), false, false);
    r.atlasTexture = makeTexture(GlyphAtlas::Size, GlyphAtlas::Size, glyphs_.pixels().data(), false, false);
    glyphs_.markClean();

    glGenTextures(1, &r.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("render: the shadow map frame buffer is not complete; shadows are off");
        glDeleteFramebuffers(1, &r.shadowFbo);
        r.shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glUseProgram(r.sceneProgram);
    glUniform1i(glGetUniformLocation(r.sceneProgram, "uTex"), 0);
    glUniform1i(glGetUniformLocation(r.sceneProgram, "uShadow"), 1);
    glUseProgram(r.uiProgram);
    glUniform1i(glGetUniformLocation(r.uiProgram, "uTex"), 0);
    glUseProgram(0);
}

Renderer::~Renderer() {
    Impl& r = *impl_;
    for (auto& [key, entry] : r.textures) {
        glDeleteTextures(1, &entry.second);
    }
    for (auto& [name, id] : r.sprites) {
        if (id) {
            glDeleteTextures(1, &id);
        }
    }
    for (auto& [key, entry] : r.runtimeSprites) {
        glDeleteTextures(1, &entry.second);
    }
    for (Impl::Target& t : r.minimapTargets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (r.frameFbo) {
        glDeleteFramebuffers(1, &r.frameFbo);
        glDeleteRenderbuffers(1, &r.frameColor);
        glDeleteRenderbuffers(1, &r.frameDepth);
    }
    if (r.shadowFbo) {
        glDeleteFramebuffers(1, &r.shadowFbo);
    }
    const GLuint textures[] = {r.shadowTexture, r.whiteTexture, r.circleTexture, r.atlasTexture};
    glDeleteTextures(4, textures);
    const GLuint buffers[] = {r.sceneVbo, r.sceneIbo, r.particleVbo, r.particleIbo, r.uiVbo, r.uiIbo};
    glDeleteBuffers(6, buffers);
    const GLuint vaos[] = {r.sceneVao, r.particleVao, r.uiVao, r.emptyVao};
    glDeleteVertexArrays(4, vaos);
    for (GLuint p : {r.sceneProgram, r.shadowProgram, r.skyProgram, r.uiProgram}) {
        glDeleteProgram(p);
    }
}

void Renderer::render(int width, int height, const std::vector<MinimapView>& minimaps) {
    Impl& r = *impl_;
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    stats_ = {};
    {
        Impl::Target t{r.frameFbo, r.frameColor, r.frameDepth, r.frameW, r.frameH};
        r.ensureTarget(t, width, height, false);
        r.frameFbo = t.fbo;
        r.frameColor = t.color;
        r.frameDepth = t.depth;
        r.frameW = t.w;
        r.frameH = t.h;
    }

    // The scene's look.
    SceneLook look;
    for (RenderSettings* s : findObjectsOfType<RenderSettings>()) {
        if (s->isActiveAndEnabled()) {
            look.settings = {s->ambientLight, s->skyColor,         s->horizonColor,  s->fog,
                             s->fogColor,     s->fogStartDistance, s->fogEndDistance};
            break;
        }
    }
    for (Light* l : findObjectsOfType<Light>()) {
        if (l->isActiveAndEnabled()) {
            look.light = l;
            const Vector3 f = l->transform().forward();
            look.lightDir = glm::normalize(glm::vec3(f.x, f.y, f.z));
            break;
        }
    }
    const std::vector<Camera*> cameras = Camera::allCameras();
    const Camera* mainCamera = Camera::main();
    const Camera* focusCamera = mainCamera ? mainCamera : (cameras.empty() ? nullptr : cameras.front());
    const Vector3 eye = focusCamera ? focusCamera->transform().position() : Vector3::zero();

    // Gather the geometry: opaque surfaces batched by texture, blended ones sorted far to near.
    r.vertices.clear();
    r.indices.clear();
    r.opaqueRuns.clear();
    r.shadowRuns.clear();
    r.blendedRuns.clear();
    struct Opaque {
        GLuint texture;
        bool shadows;
        const MeshRenderer* mesh;
    };
    std::vector<Opaque> opaque;
    std::vector<Pending> blended;
    for (GameObject* go : engine_.liveObjects()) {
        if (!go->activeInHierarchy()) {
            continue;
        }
        for (int i = 0; i < go->componentCount(); ++i) {
            Component& c = go->componentAt(i);
            if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
                if (!mr->isActiveAndEnabled() || !mr->mesh() || mr->mesh()->indices().empty()) {
                    continue;
                }
                ++stats_.meshRenderers;
                const Material& m = mr->drawMaterial();
                const GLuint tex = r.textureFor(m.mainTexture());
                if (m.transparent() || mr->color().a < 0.999f) {
                    blended.push_back({tex, Vector3::distance(go->transform().position(), eye), mr, nullptr});
                } else {
                    opaque.push_back({tex, mr->castShadows(), mr});
                }
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&c)) {
                if (!sr->isActiveAndEnabled()) {
                    continue;
                }
                GLuint tex = r.whiteTexture;
                if (sr->sprite()) {
                    tex = r.spriteTexture(sr->sprite()->name());
                    tex = tex ? tex : r.whiteTexture;
                }
                blended.push_back({tex, Vector3::distance(go->transform().position(), eye), nullptr, sr});
            }
        }
    }
    // Shadow casters first so they form one range for the shadow pass.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        return a.shadows != b.shadows ? a.shadows : a.texture < b.texture;
    });
    for (const Opaque& o : opaque) {
        const std::size_t first = r.indices.size();
        const Color color = o.mesh->drawMaterial().color() * o.mesh->color();
        appendMesh(r.vertices, r.indices, *o.mesh->mesh(), worldMatrix(o.mesh->transform()), color,
                   o.mesh->drawMaterial());
        addRun(r.opaqueRuns, o.texture, first, r.indices.size() - first);
        if (o.shadows) {
            addRun(r.shadowRuns, 0, first, r.indices.size() - first);
        }
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
    for (const Pending& p : blended) {
        const std::size_t first = r.indices.size();
        if (p.mesh) {
            const Color color = p.mesh->drawMaterial().color() * p.mesh->color();
            appendMesh(r.vertices, r.indices, *p.mesh->mesh(), worldMatrix(p.mesh->transform()), color,
                       p.mesh->drawMaterial());
        } else {
            const SpriteRenderer& s = *p.sprite;
            const float w = s.sprite() ? static_cast<float>(s.sprite()->width()) / s.pixelsPerUnit() : 1.0f;
            const float h = s.sprite() ? static_cast<float>(s.sprite()->height()) / s.pixelsPerUnit() : 1.0f;
            const glm::mat4 world = worldMatrix(s.transform());
            const Color c = s.color();
            const auto base = static_cast<std::uint32_t>(r.vertices.size());
            const float u0 = s.flipX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
            const float v0 = s.flipY() ? 0.0f : 1.0f, v1 = 1.0f - v0;
            const std::array<std::array<float, 4>, 4> corners{
                {{-0.5f, -0.5f, u0, v0}, {0.5f, -0.5f, u1, v0}, {0.5f, 0.5f, u1, v1}, {-0.5f, 0.5f, u0, v1}}};
            const glm::vec3 n = glm::normalize(glm::mat3(world) * glm::vec3(0, 0, -1));
            for (const auto& k : corners) {
                const glm::vec4 wp = world * glm::vec4(k[0] * w, k[1] * h, 0, 1);
                r.vertices.push_back({wp.x, wp.y, wp.z, n.x, n.y, n.z, k[2], k[3], c.r, c.g, c.b, c.a, 0});
            }
            r.indices.insert(r.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        addRun(r.blendedRuns, p.texture, first, r.indices.size() - first);
    }
    r.uploadScene();

    // Shadow map, centred ahead of the camera that the player looks through.
    glm::mat4 lightViewProj(1);
    const bool shadowsOn = look.light && look.light->shadows() && r.shadowFbo && !r.shadowRuns.empty();
    if (shadowsOn) {
        // Half the shadowed square lies ahead of the camera; looking straight down it is centred below it.
        const Vector3 fwd = focusCamera ? focusCamera->transform().forward() : Vector3::forward();
        const glm::vec3 ahead(fwd.x, 0, fwd.z);
        const float aheadLength = glm::length(ahead);
        const glm::vec3 focus =
            toGlm(eye) + (aheadLength > 1e-3f ? ahead / aheadLength * (ShadowRange * 0.5f) : glm::vec3(0));
        const glm::vec3 up = std::abs(look.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 view = glm::lookAtLH(focus - look.lightDir * 150.0f, focus, up);
        const glm::mat4 proj =
            glm::orthoLH_NO(-ShadowRange, ShadowRange, -ShadowRange, ShadowRange, 1.0f, 400.0f);
        lightViewProj = proj * view;
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, ShadowMapSize, ShadowMapSize);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(r.shadowProgram);
        glUniformMatrix4fv(glGetUniformLocation(r.shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        glBindVertexArray(r.sceneVao);
        for (const Run& run : r.shadowRuns) {
            r.drawElements(run.firstIndex, run.count);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    const auto setSceneUniforms = [&](const glm::mat4& viewProj, const Vector3& camPos, bool fog) {
        const GLuint p = r.sceneProgram;
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        glUniform1i(glGetUniformLocation(p, "uShadowOn"), shadowsOn ? 1 : 0);
        glUniform1f(glGetUniformLocation(p, "uShadowStrength"),
                    look.light ? look.light->shadowStrength() : 0.0f);
        glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(look.lightDir));
        const Color lc = look.light ? look.light->color() * look.light->intensity() : Color::black();
        glUniform3f(glGetUniformLocation(p, "uLightColor"), lc.r, lc.g, lc.b);
        const Color amb = look.light ? look.settings.ambientLight : Color::white();
        glUniform3f(glGetUniformLocation(p, "uAmbient"), amb.r, amb.g, amb.b);
        glUniform3f(glGetUniformLocation(p, "uCamPos"), camPos.x, camPos.y, camPos.z);
        glUniform1i(glGetUniformLocation(p, "uFogOn"), fog && look.settings.fog ? 1 : 0);
        const Color fc = look.settings.fogColor;
        glUniform3f(glGetUniformLocation(p, "uFogColor"), fc.r, fc.g, fc.b);
        glUniform2f(glGetUniformLocation(p, "uFogRange"), look.settings.fogStartDistance,
                    look.settings.fogEndDistance);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
        glActiveTexture(GL_TEXTURE0);
    };

    // Drawn after the opaque surfaces, only where none is (the sky lies at the far plane), so the
    // software renderer shades each of those pixels once.
    const auto drawSky = [&](const glm::mat4& viewProj) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(r.skyProgram);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(glGetUniformLocation(r.skyProgram, "uInvViewProj"), 1, GL_FALSE,
                           glm::value_ptr(inv));
        const Color s = look.settings.skyColor, h = look.settings.horizonColor;
        const Color g = look.settings.horizonColor * 0.55f;
        glUniform3f(glGetUniformLocation(r.skyProgram, "uSky"), s.r, s.g, s.b);
        glUniform3f(glGetUniformLocation(r.skyProgram, "uHorizon"), h.r, h.g, h.b);
        glUniform3f(glGetUniformLocation(r.skyProgram, "uGround"), g.r, g.g, g.b);
        glBindVertexArray(r.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glDepthMask(GL_TRUE);
    };

    // Opaque, then blended scene geometry, then particles facing the camera.
    const auto drawScene = [&](const glm::mat4& view, const glm::mat4& viewProj, const Vector3& camPos,
                               bool fog, bool particles, bool sky) {
        setSceneUniforms(viewProj, camPos, fog);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(r.sceneVao);
        for (const Run& run : r.opaqueRuns) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            r.drawElements(run.firstIndex, run.count);
        }
        if (sky) {
            drawSky(viewProj);
            setSceneUniforms(viewProj, camPos, fog);
            glBindVertexArray(r.sceneVao);
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Run& run : r.blendedRuns) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            r.drawElements(run.firstIndex, run.count);
        }
        if (particles) {
            r.particleVertices.clear();
            r.particleIndices.clear();
            const glm::mat4 inv = glm::inverse(view);
            const glm::vec3 right = glm::vec3(inv[0]);
            const glm::vec3 up = glm::vec3(inv[1]);
            const glm::vec3 back = -glm::vec3(inv[2]);
            for (ParticleSystem* ps : findObjectsOfType<ParticleSystem>()) {
                for (int i = 0; i < ps->particleCount(); ++i) {
                    const Vector3 p = ps->particlePosition(i);
                    const float half = ps->particleSize(i) * 0.5f;
                    const Color c = ps->particleColor(i);
                    const auto base = static_cast<std::uint32_t>(r.particleVertices.size());
                    const glm::vec3 centre(p.x, p.y, p.z);
                    const std::array<std::array<float, 4>, 4> k{
                        {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}}};
                    for (const auto& q : k) {
                        const glm::vec3 w = centre + (right * q[0] + up * q[1]) * half;
                        r.particleVertices.push_back(
                            {w.x, w.y, w.z, back.x, back.y, back.z, q[2], q[3], c.r, c.g, c.b, c.a, 0});
                    }
                    r.particleIndices.insert(r.particleIndices.end(),
                                             {base, base + 1, base + 2, base, base + 2, base + 3});
                }
            }
            if (!r.particleIndices.empty()) {
                glBindVertexArray(r.particleVao);
                glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
                glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(r.particleVertices.size() * sizeof(SceneVertex)),
                             r.particleVertices.data(), GL_STREAM_DRAW);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.particleIbo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(r.particleIndices.size() * sizeof(std::uint32_t)),
                             r.particleIndices.data(), GL_STREAM_DRAW);
                glBindTexture(GL_TEXTURE_2D, r.circleTexture);
                r.drawElements(0, r.particleIndices.size());
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };

    // Minimaps first, into their own targets.
    if (r.minimapTargets.size() < minimaps.size()) {
        r.minimapTargets.resize(minimaps.size());
    }
    for (std::size_t i = 0; i < minimaps.size(); ++i) {
        const MinimapView& m = minimaps[i];
        const int w = std::clamp(static_cast<int>(std::lround(m.screenRect.width)), 1, 4096);
        const int h = std::clamp(static_cast<int>(std::lround(m.screenRect.height)), 1, 4096);
        r.ensureTarget(r.minimapTargets[i], w, h, true);
        glBindFramebuffer(GL_FRAMEBUFFER, r.minimapTargets[i].fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(m.backgroundColor.r, m.backgroundColor.g, m.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float size = std::max(m.orthographicSize, 0.01f);
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        const glm::mat4 view = toGlm(Matrix4x4::trs(m.position, m.rotation, Vector3::one()).inverse());
        const glm::mat4 proj =
            glm::orthoLH_NO(-size * aspect, size * aspect, -size, size, 0.1f, std::max(m.farClip, 1.0f));
        drawScene(view, proj * view, m.position, false, false, false);
    }

    // The cameras, in depth order, into the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, r.frameFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.05f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (const Camera* cam : cameras) {
        const ViewportRect vr = cam->rect();
        const int x = static_cast<int>(std::lround(vr.x * static_cast<float>(width)));
        const int y = static_cast<int>(std::lround(vr.y * static_cast<float>(height)));
        const int w = static_cast<int>(std::lround(vr.width * static_cast<float>(width)));
        const int h = static_cast<int>(std::lround(vr.height * static_cast<float>(height)));
        if (w < 1 || h < 1) {
            continue;
        }
        ++stats_.cameras;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        const glm::mat4 view = toGlm(cam->worldToCameraMatrix());
        const glm::mat4 viewProj =
            toGlm(cam->projectionMatrix(static_cast<float>(w) / static_cast<float>(h))) * view;
        switch (cam->clearFlags()) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color bg = cam->backgroundColor();
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        drawScene(view, viewProj, cam->transform().position(), true, true,
                  cam->clearFlags() == CameraClearFlags::Skybox);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);

    // The UI on top: the draw list as laid out this frame, then the minimaps with their markers.
    r.uiRuns.clear();
    r.uiVertices.clear();
    r.uiIndices.clear();
    const auto quad = [&](GLuint tex, const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv,
                          const Color& c) {
        const auto base = static_cast<std::uint32_t>(r.uiVertices.size());
        for (int k = 0; k < 4; ++k) {
            r.uiVertices.push_back({p[k].x, p[k].y, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a});
        }
        const std::size_t first = r.uiIndices.size();
        r.uiIndices.insert(r.uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        addRun(r.uiRuns, tex, first, 6);
    };
    const auto rectQuad = [&](GLuint tex, const Rect& s, const Rect& uv, const Color& c) {
        quad(tex,
             {glm::vec2(s.x, s.y),
              {s.x + s.width, s.y},
              {s.x + s.width, s.y + s.height},
              {s.x, s.y + s.height}},
             {glm::vec2(uv.x, uv.y),
              {uv.x + uv.width, uv.y},
              {uv.x + uv.width, uv.y + uv.height},
              {uv.x, uv.y + uv.height}},
             c);
    };
    const Rect whiteUv(GlyphAtlas::WhiteU, GlyphAtlas::WhiteV, 0, 0);
    const auto buildUi = [&] {
        r.dropUnusedRuntimeSprites();
        const UiSystem* ui = UiSystem::current();
        if (!ui) {
            return;
        }
        // The UI lays out at its own screen size; scale to the frame when they differ.
        const float sx = static_cast<float>(width) / static_cast<float>(ui->screenWidth());
        const float sy = static_cast<float>(height) / static_cast<float>(ui->screenHeight());
        for (const UiSystem::DrawItem& item : ui->drawList()) {
            const Rect s(item.screenRect.x * sx, item.screenRect.y * sy, item.screenRect.width * sx,
                         item.screenRect.height * sy);
            if (s.width <= 0 || s.height <= 0 || item.color.a <= 0) {
                continue;
            }
            ++stats_.uiItems;
            if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
                const RectTransform* rt = text->rectTransform();
                const float scale = rt ? rt->pixelsPerUnit().y * sy : sy;
                const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * scale));
                if (px < 1) {
                    continue;
                }
                const GlyphAtlas::Layout lay =
                    glyphs_.layout(text->font(), std::min(px, GlyphAtlas::MaxPixelSize), text->text(), s,
                                   {text->alignment(), text->horizontalOverflow() == HorizontalWrap::Wrap,
                                    text->verticalOverflow() == VerticalWrap::Truncate});
                for (const GlyphAtlas::Quad& q : lay.quads) {
                    rectQuad(r.atlasTexture, q.screen, q.uv, item.color);
                }
                continue;
            }
            GLuint tex = r.atlasTexture;
            Rect uv = whiteUv;
            const auto* image = dynamic_cast<const Image*>(item.graphic);
            if (image && image->activeSprite() && image->activeSprite()->texture()) {
                tex = r.runtimeSpriteTexture(image->activeSprite()->texture());
                uv = Rect(0, 0, 1, 1);
            } else if (image && image->activeSprite()) {
                if (const GLuint t = r.spriteTexture(image->activeSprite()->name())) {
                    tex = t;
                    uv = Rect(0, 0, 1, 1);
                }
            }
            if (!image || image->imageType() != ImageType::Filled || image->fillAmount() >= 1) {
                rectQuad(tex, s, uv, item.color);
                continue;
            }
            const float amount = image->fillAmount();
            if (amount <= 0) {
                continue;
            }
            if (image->fillMethod() == FillMethod::Horizontal) {
                const float w = s.width * amount;
                const bool fromLeft = image->fillOrigin() == 0;
                const Rect part(fromLeft ? s.x : s.x + s.width - w, s.y, w, s.height);
                const Rect partUv(fromLeft ? uv.x : uv.x + uv.width * (1 - amount), uv.y, uv.width * amount,
                                  uv.height);
                rectQuad(tex, part, partUv, item.color);
            } else if (image->fillMethod() == FillMethod::Vertical) {
                const float h = s.height * amount;
                const bool fromBottom = image->fillOrigin() == 0;
                // Screen y grows down: the bottom part starts lower.
                const Rect part(s.x, fromBottom ? s.y + s.height - h : s.y, s.width, h);
                const Rect partUv(uv.x, fromBottom ? uv.y + uv.height * (1 - amount) : uv.y, uv.width,
                                  uv.height * amount);
                rectQuad(tex, part, partUv, item.color);
            } else {
                // Radial: a fan from the centre, swept from the origin side, with points on the rectangle's
                // edge (taken in the rectangle's unit square so the corners fall on 45-degree steps).
                static constexpr float startAngle[4] = {-90, 0, 90, 180}; // bottom, right, top, left (y up)
                const float start = startAngle[std::clamp(image->fillOrigin(), 0, 3)];
                const float sweep = 360 * amount * (image->fillClockwise() ? -1.0f : 1.0f);
                const int steps = std::max(1, static_cast<int>(std::ceil(72 * amount)));
                const auto edge = [&](float deg) {
                    const float a = deg * Pi / 180;
                    const float dx = std::cos(a), dy = std::sin(a);
                    const float m = std::max(std::abs(dx), std::abs(dy));
                    return glm::vec2(0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m); // unit square, y up
                };
                const auto toScreen = [&](glm::vec2 f) {
                    return glm::vec2(s.x + f.x * s.width, s.y + (1 - f.y) * s.height);
                };
                const auto toUv = [&](glm::vec2 f) {
                    return glm::vec2(uv.x + f.x * uv.width, uv.y + (1 - f.y) * uv.height);
                };
                const glm::vec2 c(0.5f, 0.5f);
                for (int k = 0; k < steps; ++k) {
                    const glm::vec2 a =
                        edge(start + sweep * static_cast<float>(k) / static_cast<float>(steps));
                    const glm::vec2 b =
                        edge(start + sweep * static_cast<float>(k + 1) / static_cast<float>(steps));
                    quad(tex, {toScreen(c), toScreen(a), toScreen(b), toScreen(c)},
                         {toUv(c), toUv(a), toUv(b), toUv(c)}, item.color);
                }
            }
        }
    };
    const int generation = glyphs_.generation();
    buildUi();
    if (glyphs_.generation() != generation) {
        // The atlas was cleared while laying out: lay out again on the fresh atlas.
        r.uiRuns.clear();
        r.uiVertices.clear();
        r.uiIndices.clear();
        stats_.uiItems = 0;
        buildUi();
    }
    for (std::size_t i = 0; i < minimaps.size(); ++i) {
        const MinimapView& m = minimaps[i];
        const Rect& s = m.screenRect;
        // The target's rows run bottom up.
        quad(r.minimapTargets[i].color,
             {glm::vec2(s.x, s.y),
              {s.x + s.width, s.y},
              {s.x + s.width, s.y + s.height},
              {s.x, s.y + s.height}},
             {glm::vec2(0, 1), {1, 1}, {1, 0}, {0, 0}}, Color::white());
        for (const MinimapMarkerView& mk : m.markers) {
            GLuint tex = r.circleTexture;
            if (!mk.icon.empty()) {
                if (const GLuint t = r.spriteTexture(mk.icon)) {
                    tex = t;
                }
            }
            const float h = mk.sizePixels * 0.5f;
            const float a = mk.rotationDegrees * Pi / 180;
            const glm::vec2 ax(std::cos(a) * h, std::sin(a) * h); // clockwise on a y-down screen
            const glm::vec2 ay(-std::sin(a) * h, std::cos(a) * h);
            const glm::vec2 c(mk.screen.x, mk.screen.y);
            quad(tex, {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay},
                 {glm::vec2(0, 0), {1, 0}, {1, 1}, {0, 1}}, mk.color);
        }
    }
    if (glyphs_.dirty()) {
        glBindTexture(GL_TEXTURE_2D, r.atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int y0 = glyphs_.dirtyMinRow();
        const int rows = glyphs_.dirtyMaxRow() - y0 + 1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, GlyphAtlas::Size, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        glyphs_.pixels().data() + std::size_t(y0) * GlyphAtlas::Size * 4);
        glyphs_.markClean();
    }
    if (!r.uiIndices.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.frameFbo);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(r.uiProgram);
        glUniform2f(glGetUniformLocation(r.uiProgram, "uScreen"), static_cast<float>(width),
                    static_cast<float>(height));
        glBindVertexArray(r.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.uiVertices.size() * sizeof(UiVertex)),
                     r.uiVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(r.uiIndices.size() * sizeof(std::uint32_t)), r.uiIndices.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& run : r.uiRuns) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            r.drawElements(run.firstIndex, run.count);
        }
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::present(int width, int height) const {
    const Impl& r = *impl_;
    if (!r.frameFbo) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, r.frameW, r.frameH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      r.frameW == width && r.frameH == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> Renderer::readPixels(int& width, int& height) const {
    const Impl& r = *impl_;
    width = r.frameW;
    height = r.frameH;
    std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
    if (!r.frameFbo || px.empty()) {
        return px;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom up.
    std::vector<std::uint8_t> flipped(px.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&px[std::size_t(height - 1 - y) * row], row, &flipped[std::size_t(y) * row]);
    }
    for (std::size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    return flipped;
}

} // namespace engine
