/*
 * Creates and frees the renderer's GL objects: plain textures, the shadow map and the off-screen
 * targets. createTextures sends its built-in pictures and the glyph atlas through makeTexture,
 * while createShadowMap builds a depth-only frame buffer. ensureTarget can be called repeatedly
 * and rebuilds a target only when its size changes. deleteTargetsAndTextures releases these along
 * with the cached sprite and surface textures. The handles are shared members of Impl, and the
 * calls need the GL context to be current.
 */
#include "engine/render/RendererImpl.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// White RGBA pixels whose alpha forms a disc with a soft rim. Alpha is full up to d = 1 - 4 / size
// and falls to 0 at d = 1. For size 64, c is 31.5 and the fade starts at d = 0.9375, about two
// pixels inside the rim. The size must be above 1, since c is a divisor.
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

} // namespace

// Expects w * h * 4 tightly packed bytes in rgba. The new texture is left bound to GL_TEXTURE_2D,
// and the caller owns the returned name.
GLuint Renderer::Impl::makeTexture(int w, int h, const std::uint8_t* rgba, bool repeat, bool mipmaps) {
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
        // GL's default minifying filter reads mip levels, so a texture without them would count as
        // incomplete unless this is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

void Renderer::Impl::createTextures(GlyphAtlas& glyphs) {
    // 2 x 2 pixels of 4 bytes make the 16 bytes.
    const std::vector<std::uint8_t> white(16, 255);
    whiteTexture = makeTexture(2, 2, white.data(), true, false);
    const auto circle = circlePixels(64);
    circleTexture = makeTexture(64, 64, circle.data(), false, false);
    atlasTexture = makeTexture(GlyphAtlas::Size, GlyphAtlas::Size, glyphs.pixels().data(), false, false);
    // The whole atlas has just been uploaded, so uploadGlyphs need only send rows changed from
    // here on.
    glyphs.markClean();
}

void Renderer::Impl::createShadowMap() {
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one instead of returning the depth. With
    // linear filtering, the comparison results may be blended, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; some GL
    // versions otherwise call the frame buffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("render: the shadow map frame buffer is not complete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo);
        // 0 marks shadows as off. The depth texture is kept and is still freed in
        // deleteTargetsAndTextures.
        shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes `t` a w x h target with colour and 24-bit depth. Pass the same colorTexture for a target
// every time: it also decides whether the old colour name is deleted as a texture or as a
// renderbuffer. A rebuild leaves the new frame buffer bound, but the early return leaves the
// binding alone, so callers must bind the target themselves.
void Renderer::Impl::ensureTarget(Target& t, int w, int h, bool colorTexture) {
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
    // The recorded size is what lets the next call with the same size return early.
    t.w = w;
    t.h = h;
}

void Renderer::Impl::deleteTargetsAndTextures() {
    for (auto& [key, entry] : textures) {
        glDeleteTextures(1, &entry.second);
    }
    for (auto& [name, id] : sprites) {
        if (id) {
            glDeleteTextures(1, &id);
        }
    }
    for (auto& [key, entry] : runtimeSprites) {
        glDeleteTextures(1, &entry.second);
    }
    for (auto& [key, id] : svgSprites) {
        if (id) {
            glDeleteTextures(1, &id);
        }
    }
    // The colour of a minimap target is a texture, because the UI draws it as a quad; the main
    // frame's colour below is a renderbuffer. GL ignores the name 0, so targets that were never
    // built need no check.
    for (Target& t : minimapTargets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (frame.fbo) {
        glDeleteFramebuffers(1, &frame.fbo);
        glDeleteRenderbuffers(1, &frame.color);
        glDeleteRenderbuffers(1, &frame.depth);
    }
    if (shadowFbo) {
        glDeleteFramebuffers(1, &shadowFbo);
    }
    // From here on this local array hides the member map `textures` that the first loop walked.
    // The count passed below must match its length.
    const GLuint textures[] = {shadowTexture, whiteTexture, circleTexture, atlasTexture};
    glDeleteTextures(4, textures);
}

} // namespace engine
