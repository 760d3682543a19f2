/*
 * Holds the GLSL sources, builds the four programs from them, and creates and deletes the vertex
 * arrays and buffers they draw from. All of it needs a current OpenGL context. The parts are tied
 * together by plain numbers: the attribute locations in the shaders must match those in the setup
 * functions, and the sampler units set in createPrograms must match the units that textures are
 * bound to when drawing. The scene and shadow shaders share one skinning block, so a figure and
 * its shadow take the same pose.
 */
#include "engine/render/RendererImpl.h"

#include "engine/core/Log.h"

#include <array>

namespace engine {

namespace {

// Skinned vertices come in model space with up to four joints (indices into this frame's palette,
// three rows of a 3x4 matrix each); static ones come in world space with no weight.
#define K9_SKINNING                                                                                          \
    "layout(location = 5) in uvec4 aJoints;\n"                                                               \
    "layout(location = 6) in vec4 aWeights;\n"                                                               \
    "uniform samplerBuffer uJoints;\n"                                                                       \
    "mat4 jointMatrix(uint j) {\n"                                                                           \
    "    int b = int(j) * 3;\n"                                                                              \
    "    return transpose(mat4(texelFetch(uJoints, b), texelFetch(uJoints, b + 1),\n"                        \
    "                          texelFetch(uJoints, b + 2), vec4(0.0, 0.0, 0.0, 1.0)));\n"                    \
    "}\n"                                                                                                    \
    "mat4 skinMatrix() {\n"                                                                                  \
    "    return aWeights.x * jointMatrix(aJoints.x) + aWeights.y * jointMatrix(aJoints.y) +\n"               \
    "           aWeights.z * jointMatrix(aJoints.z) + aWeights.w * jointMatrix(aJoints.w);\n"                \
    "}\n"                                                                                                    \
    "bool skinned() { return aWeights.x + aWeights.y + aWeights.z + aWeights.w > 0.5; }\n"

// The skinning block is spliced in after the version line, which GLSL requires to come first. A
// joint's three rows start at texel 3 * j, so joint 2 reads texels 6 to 8; they are loaded as
// columns and transposed. Weights add up to about 1 on skinned vertices and to 0 on static ones,
// so 0.5 tells them apart. Static vertices pass through unchanged. vLightPos has to use the matrix
// the shadow map was drawn with, or shadows would land in the wrong place.
const char* const SceneVs = "#version 330 core\n" K9_SKINNING R"(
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
    vec3 pos = aPos;
    vec3 nor = aNormal;
    if (skinned()) {
        mat4 m = skinMatrix();
        pos = (m * vec4(aPos, 1.0)).xyz;
        nor = mat3(m) * aNormal;
    }
    vWorld = pos;
    vNormal = nor;
    vUv = aUv;
    vColor = aColor;
    vLit = aLit;
    vLightPos = uLightViewProj * vec4(pos, 1.0);
    gl_Position = uViewProj * vec4(pos, 1.0);
}
)";

// Light comes from -uLightDir, as uLightDir points the way the light travels. Shadow coordinates
// are mapped from -1..1 to 0..1, and points outside the map count as lit. The bias grows as light
// grazes the surface: 0.0008 head on, 0.00205 at ndl 0.5. Ambient is all sky at n.y = 1, all
// ground at -1 and half of each on a wall. Fog goes by distance from the camera: with a range of
// 50 to 250, a point at 150 keeps half its colour. The max with 0.001 avoids dividing by zero when
// start and end are equal.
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
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uRimColor;
uniform vec2 uShadowTexel;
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
                // Four linear-filtered compares on a rotated grid: 16 texels, a soft edge about two
                // texels wide, at a cost the software renderer can carry.
                float z = p.z - bias;
                vec2 t = uShadowTexel;
                float s = texture(uShadow, vec3(p.xy + vec2(-0.4, -1.2) * t, z)) +
                          texture(uShadow, vec3(p.xy + vec2(1.2, -0.4) * t, z)) +
                          texture(uShadow, vec3(p.xy + vec2(0.4, 1.2) * t, z)) +
                          texture(uShadow, vec3(p.xy + vec2(-1.2, 0.4) * t, z));
                lightAmount = mix(1.0, s * 0.25, uShadowStrength);
            }
        }
        // Hemisphere ambient: the sky's light from above, the ground's cooler bounce from below.
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        rgb = base.rgb * (ambient + uLightColor * ndl * lightAmount);
        if (uRim > 0.0) {
            // A light rim on silhouettes facing sideways (not on floors and roofs), so figures read
            // against the street. Cubed by hand: pow() costs the software renderer far more.
            float facing = max(dot(n, normalize(uCamPos - vWorld)), 0.0);
            float edge = 1.0 - facing;
            float rim = edge * edge * edge * (1.0 - abs(n.y)) * uRim;
            rgb += uRimColor * rim;
        }
    }
    if (uFogOn == 1) {
        float d = length(vWorld - uCamPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    oColor = vec4(rgb, base.a);
}
)";

// Reads the same vertex array as the scene shader, but only position, joints and weights. It must
// skin exactly as the scene shader does, or shadows would come apart from their figures.
const char* const ShadowVs = "#version 330 core\n" K9_SKINNING R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() {
    vec3 pos = skinned() ? (skinMatrix() * vec4(aPos, 1.0)).xyz : aPos;
    gl_Position = uLightViewProj * vec4(pos, 1.0);
}
)";

// Depth is written without any help from the fragment shader, so there is nothing to output.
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

// The ray is normalised per pixel because interpolation changes its length. Both branches give the
// horizon colour at dir.y = 0, so there is no seam. Upwards the exponent below 1 makes the sky
// colour arrive early: at dir.y = 0.25 it is already about 44 percent. Downwards the ground colour
// is complete at dir.y = -0.25.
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

// Positions are pixels from the top left with y down, so y is flipped for clip space. On a 1280 by
// 720 screen (0, 0) becomes (-1, 1), (640, 360) the centre and (1280, 720) becomes (1, -1).
// uScreen must be set before drawing, as both axes are divided by it.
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

// The vertex colour tints the texture, and its alpha fades it.
const char* const UiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Returns the shader name even when compiling fails. The error is only logged, and linking a
// program with that shader then fails and is logged as well.
GLuint compile(GLenum type, const char* source, const char* what) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    // OpenGL does not report a bad shader by itself; the status has to be asked for.
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        // A longer log is cut to fit, and OpenGL ends it with a null, so it can be logged as a
        // plain string.
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::error("render: the {} shader does not compile: {}", what, log.data());
    }
    return s;
}

// Builds one program from a vertex and a fragment source; what only labels the log messages. The
// caller gets a program name even after a failed link and must delete it with glDeleteProgram.
GLuint program(const char* vs, const char* fs, const char* what) {
    const GLuint p = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vs, what);
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, what);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader still attached is only marked for deletion, so the program keeps it and it goes
    // when the program is deleted.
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

} // namespace

// glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so
// both must be bound before this call. Taking offsets and stride from SceneVertex keeps them right
// if its fields move, but a change of type or count has to be made here too.
void Renderer::Impl::setupSceneAttributes() {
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

// Fills locations 5 and 6 from a buffer separate from the scene vertices. Both are read with the
// same vertex index, so skin entries must line up one to one with the SceneVertex entries.
void Renderer::Impl::setupSkinAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(SkinVertex));
    glVertexAttribIPointer(5, 4, GL_UNSIGNED_SHORT, stride,
                           reinterpret_cast<const void*>(offsetof(SkinVertex, joints)));
    // GL_TRUE scales bytes to 0..1: weights of 128 and 127 become about 0.502 and 0.498 and add up
    // to 1.
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(SkinVertex, weights)));
    glEnableVertexAttribArray(5);
    glEnableVertexAttribArray(6);
}

void Renderer::Impl::createPrograms() {
    sceneProgram = program(SceneVs, SceneFs, "scene");
    shadowProgram = program(ShadowVs, ShadowFs, "shadow");
    skyProgram = program(SkyVs, SkyFs, "sky");
    uiProgram = program(UiVs, UiFs, "UI");
    // glUniform1i acts on the program in use, hence the glUseProgram before each group. The values
    // stay with the program, so setting the sampler units once is enough.
    glUseProgram(sceneProgram);
    glUniform1i(glGetUniformLocation(sceneProgram, "uTex"), 0);
    // Samplers of different types may not share a unit when drawing, so the colour texture, the
    // shadow map and the joint buffer each get their own.
    glUniform1i(glGetUniformLocation(sceneProgram, "uShadow"), 1);
    glUniform1i(glGetUniformLocation(sceneProgram, "uJoints"), 2);
    glUseProgram(shadowProgram);
    glUniform1i(glGetUniformLocation(shadowProgram, "uJoints"), 2);
    glUseProgram(uiProgram);
    glUniform1i(glGetUniformLocation(uiProgram, "uTex"), 0);
    glUseProgram(0);
}

void Renderer::Impl::createVertexArrays() {
    glGenVertexArrays(1, &sceneVao);
    glBindVertexArray(sceneVao);
    glGenBuffers(1, &sceneVbo);
    glGenBuffers(1, &sceneIbo);
    glBindBuffer(GL_ARRAY_BUFFER, sceneVbo);
    // This binding is stored in the vertex array, while the GL_ARRAY_BUFFER one is not. That is
    // why skinVbo can be bound below without disturbing the attributes already set up.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneIbo);
    setupSceneAttributes();
    glGenBuffers(1, &skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
    setupSkinAttributes();
    // Arrays without skin attributes (particles) read these: no weight, so never skinned.
    glVertexAttribI4ui(5, 0, 0, 0, 0);
    // These values belong to the context and not to a vertex array, so setting them once also
    // serves particleVao, where 5 and 6 stay disabled.
    glVertexAttrib4f(6, 0, 0, 0, 0);
    glGenBuffers(1, &jointBuffer);
    glBindBuffer(GL_TEXTURE_BUFFER, jointBuffer);
    // 48 bytes are three RGBA32F texels of 16 bytes each, the room for one joint matrix.
    glBufferData(GL_TEXTURE_BUFFER, 48, nullptr, GL_STREAM_DRAW);
    glGenTextures(1, &jointTexture);
    glBindTexture(GL_TEXTURE_BUFFER, jointTexture);
    // The texture is a view of the buffer and holds no data of its own, so new joint data only has
    // to be written to jointBuffer.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, jointBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);

    glGenVertexArrays(1, &particleVao);
    // Particles use the scene's vertex layout, so the scene program can draw them, but have their
    // own buffers, so refilling these leaves the scene's geometry alone.
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleVbo);
    glGenBuffers(1, &particleIbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
    setupSceneAttributes();

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    // Locations 0 to 2 mean position, texture coordinate and colour here, to match UiVs; they are
    // not the scene's layout.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
    }
    // Gets no attributes or buffers; drawSky binds it for its triangle made from vertex numbers.
    glGenVertexArrays(1, &emptyVao);
    // Unbinding keeps a later element buffer bind from changing uiVao by accident.
    glBindVertexArray(0);
}

// Frees the buffers, the joint texture and the vertex arrays as well as the programs. The members
// keep their old names afterwards, so nothing may draw with them until they have been created
// again.
void Renderer::Impl::deletePrograms() {
    const GLuint buffers[] = {sceneVbo,    sceneIbo,    skinVbo, jointBuffer,
                              particleVbo, particleIbo, uiVbo,   uiIbo};
    // The count must match the array above: a smaller one would leave buffers behind, a larger one
    // would read past its end.
    glDeleteBuffers(8, buffers);
    glDeleteTextures(1, &jointTexture);
    const GLuint vaos[] = {sceneVao, particleVao, uiVao, emptyVao};
    glDeleteVertexArrays(4, vaos);
    for (GLuint p : {sceneProgram, shadowProgram, skyProgram, uiProgram}) {
        glDeleteProgram(p);
    }
}

} // namespace engine
