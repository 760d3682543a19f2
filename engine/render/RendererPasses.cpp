/*
 * Gathers what one frame needs into a Frame and draws it with OpenGL. beginFrame picks the look,
 * the light and the focus camera, lists the minimap and camera views and works out the light's
 * matrix; the passes then read that Frame. shadowPass has to run before the view passes, because
 * their shader samples the depth it writes. minimapPass and cameraPass hand a view's index to
 * drawScene, which uses the same index into opaqueRuns and blendedRuns, so those lists must follow
 * the order of f.views. beginFrame sets shadowsWanted, while the passes test shadowsOn.
 */
#include "engine/render/RendererImpl.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

Renderer::Impl::Frame Renderer::Impl::beginFrame(int width, int height,
                                                 const std::vector<MinimapView>& minimaps) {
    // A zero or negative size becomes 1, so the frame target has at least one pixel each way.
    Frame f{std::clamp(width, 1, 16384), std::clamp(height, 1, 16384), minimaps};
    ensureTarget(frame, f.width, f.height, false);

    // The scene's look.
    for (RenderSettings* s : findObjectsOfType<RenderSettings>()) {
        if (s->isActiveAndEnabled()) {
            // The first active settings object wins and only its RenderLook part is taken. With
            // none active, f.look.settings keeps its defaults.
            f.look.settings = static_cast<const RenderLook&>(*s);
            break;
        }
    }
    for (Light* l : findObjectsOfType<Light>()) {
        if (l->isActiveAndEnabled()) {
            // The frame holds a pointer to the light, not a copy, so the light must live until the
            // passes are done.
            f.look.light = l;
            const Vector3 fwd = l->transform().forward();
            f.look.lightDir = glm::normalize(glm::vec3(fwd.x, fwd.y, fwd.z));
            break;
        }
    }
    f.cameras = Camera::allCameras();
    const Camera* mainCamera = Camera::main();
    // Without a main camera the first listed one is the focus; with no camera at all the eye falls
    // back to the origin.
    f.focusCamera = mainCamera ? mainCamera : (f.cameras.empty() ? nullptr : f.cameras.front());
    f.eye = f.focusCamera ? f.focusCamera->transform().position() : Vector3::zero();

    // The views: minimaps into their own targets, then the cameras into the frame.
    for (std::size_t i = 0; i < f.minimaps.size(); ++i) {
        const MinimapView& m = f.minimaps[i];
        View v;
        v.minimap = static_cast<int>(i);
        // Rounds to whole pixels, then clamps: a width of 199.6 gives 200 and one of 0.3 gives 1,
        // so the aspect below never divides by zero.
        v.w = std::clamp(static_cast<int>(std::lround(m.screenRect.width)), 1, 4096);
        v.h = std::clamp(static_cast<int>(std::lround(m.screenRect.height)), 1, 4096);
        // A size of zero would make the orthographic box flat and its matrix divide by zero.
        const float size = std::max(m.orthographicSize, 0.01f);
        const float aspect = static_cast<float>(v.w) / static_cast<float>(v.h);
        v.view = toGlm(Matrix4x4::trs(m.position, m.rotation, Vector3::one()).inverse());
        // size is half the visible height. With size 50 on a 200 by 100 target the aspect is 2, so
        // the box is 200 wide and 100 high, and metresPerPixel comes to 1. The far plane is held
        // at 1 or more to stay beyond the near plane at 0.1.
        v.viewProj =
            glm::orthoLH_NO(-size * aspect, size * aspect, -size, size, 0.1f, std::max(m.farClip, 1.0f)) *
            v.view;
        v.position = m.position;
        v.metresPerPixel = 2 * size / static_cast<float>(v.h);
        f.views.push_back(v);
    }
    for (const Camera* cam : f.cameras) {
        const ViewportRect vr = cam->rect();
        View v;
        v.camera = cam;
        // Edges and sizes round alike, so split screens meet: in a frame 1281 wide, a left half
        // gets a width of 641 and a right half starts at 641.
        v.x = static_cast<int>(std::lround(vr.x * static_cast<float>(f.width)));
        v.y = static_cast<int>(std::lround(vr.y * static_cast<float>(f.height)));
        v.w = static_cast<int>(std::lround(vr.width * static_cast<float>(f.width)));
        v.h = static_cast<int>(std::lround(vr.height * static_cast<float>(f.height)));
        // A camera covering less than a pixel gets no view, so f.views can hold fewer cameras than
        // f.cameras. This also keeps zero out of the aspect division below.
        if (v.w < 1 || v.h < 1) {
            continue;
        }
        v.view = toGlm(cam->worldToCameraMatrix());
        const glm::mat4 proj = toGlm(cam->projectionMatrix(static_cast<float>(v.w) / static_cast<float>(v.h)));
        v.viewProj = proj * v.view;
        // Pixels covered by one unit at distance one. A 90 degree vertical field of view has
        // proj[1][1] = 1, so a view 1080 high gives 540. Orthographic views store 0, as their
        // scale does not depend on distance.
        v.focal = cam->orthographic() ? 0.0f : std::abs(proj[1][1]) * 0.5f * static_cast<float>(v.h);
        v.position = cam->transform().position();
        f.views.push_back(v);
    }

    // lightViewProj is worked out only when there is a light that casts shadows and a framebuffer
    // to draw them into.
    f.shadowsWanted = f.look.light && f.look.light->shadows() && shadowFbo;
    if (f.shadowsWanted) {
        // Half the shadowed square lies ahead of the camera; looking straight down it is centred below it.
        const Vector3 fwd = f.focusCamera ? f.focusCamera->transform().forward() : Vector3::forward();
        // Dropping the height and normalising keeps the offset the same length at any tilt: a
        // forward of (0, -0.6, 0.8) becomes (0, 0, 1). ShadowRange is half a side of the square,
        // so with the light straight down and this heading the map reaches from 0.5 ShadowRange
        // behind the eye to 1.5 ahead.
        const glm::vec3 ahead(fwd.x, 0, fwd.z);
        const float aheadLength = glm::length(ahead);
        const glm::vec3 focus =
            toGlm(f.eye) + (aheadLength > 1e-3f ? ahead / aheadLength * (ShadowRange * 0.5f) : glm::vec3(0));
        // lookAtLH needs an up vector that is not parallel to the view direction, so a nearly
        // vertical light uses the z axis instead.
        const glm::vec3 up = std::abs(f.look.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // The light's eye stands 150 units back from the focus. With depths from 1 to 400, the map
        // holds casters up to 149 units on the light's side of the focus and surfaces up to 250
        // beyond it.
        const glm::mat4 view = glm::lookAtLH(focus - f.look.lightDir * 150.0f, focus, up);
        const glm::mat4 proj =
            glm::orthoLH_NO(-ShadowRange, ShadowRange, -ShadowRange, ShadowRange, 1.0f, 400.0f);
        f.lightViewProj = proj * view;
    }
    return f;
}

// The shadow map, centred ahead of the camera that the player looks through.
void Renderer::Impl::shadowPass(Frame& f) {
    // When shadows are off the map keeps its old contents; setSceneUniforms then sends uShadowOn
    // as 0, so the shader does not sample it.
    if (f.shadowsOn) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, ShadowMapSize, ShadowMapSize);
        // glClear obeys both the scissor box and the depth mask, so these must be set before the
        // clear or old depths would remain.
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes the stored depths slightly away from the light, so that lit surfaces do not
        // shadow themselves. The scene shader adds a bias of its own on top.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(f.lightViewProj));
        glBindVertexArray(sceneVao);
        // No textures are bound, since this pass writes depth alone.
        for (const Run& run : shadowRuns) {
            drawElements(run.firstIndex, run.count);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Leaves the scene program in use and texture unit 0 active, which the glBindTexture calls in
// drawScene and drawParticles count on.
void Renderer::Impl::setSceneUniforms(const Frame& f, const glm::mat4& viewProj, const Vector3& camPos,
                                      bool fog) {
    const GLuint p = sceneProgram;
    glUseProgram(p);
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(f.lightViewProj));
    glUniform1i(glGetUniformLocation(p, "uShadowOn"), f.shadowsOn ? 1 : 0);
    glUniform1f(glGetUniformLocation(p, "uShadowStrength"),
                f.look.light ? f.look.light->shadowStrength() : 0.0f);
    glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(f.look.lightDir));
    // Without a light this is black and both ambients are white, so the shader multiplies the base
    // colour by 1 + 0.
    const Color lc = f.look.light ? f.look.light->color() * f.look.light->intensity() : Color::black();
    glUniform3f(glGetUniformLocation(p, "uLightColor"), lc.r, lc.g, lc.b);
    // Without a light, lit surfaces show their own colour.
    const Color amb = f.look.light ? f.look.settings.ambientLight : Color::white();
    const Color ground = f.look.light ? f.look.settings.groundAmbient : Color::white();
    glUniform3f(glGetUniformLocation(p, "uAmbientSky"), amb.r, amb.g, amb.b);
    glUniform3f(glGetUniformLocation(p, "uAmbientGround"), ground.r, ground.g, ground.b);
    glUniform1f(glGetUniformLocation(p, "uRim"), std::clamp(f.look.settings.rimStrength, 0.0f, 1.0f));
    const Color rim = f.look.settings.horizonColor;
    glUniform3f(glGetUniformLocation(p, "uRimColor"), rim.r, rim.g, rim.b);
    glUniform2f(glGetUniformLocation(p, "uShadowTexel"), 1.0f / ShadowMapSize, 1.0f / ShadowMapSize);
    glUniform3f(glGetUniformLocation(p, "uCamPos"), camPos.x, camPos.y, camPos.z);
    // Fog needs both the caller's wish and the scene's setting; drawScene passes false for
    // minimaps.
    glUniform1i(glGetUniformLocation(p, "uFogOn"), fog && f.look.settings.fog ? 1 : 0);
    const Color fc = f.look.settings.fogColor;
    glUniform3f(glGetUniformLocation(p, "uFogColor"), fc.r, fc.g, fc.b);
    glUniform2f(glGetUniformLocation(p, "uFogRange"), f.look.settings.fogStartDistance,
                f.look.settings.fogEndDistance);
    // Unit 1 is the one createPrograms gave to uShadow. Unit 0 is made active again so that later
    // binds do not replace the shadow map.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
}

// Drawn after the opaque surfaces, only where none is (the sky lies at the far plane), so the
// software renderer shades each of those pixels once.
void Renderer::Impl::drawSky(const Frame& f, const glm::mat4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the same as a cleared depth buffer, so GL_LESS would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    // The inverse takes screen corners back to world space, from which the vertex shader makes its
    // view rays.
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    const Color s = f.look.settings.skyColor, h = f.look.settings.horizonColor;
    const Color g = f.look.settings.horizonColor * 0.55f;
    glUniform3f(glGetUniformLocation(skyProgram, "uSky"), s.r, s.g, s.b);
    glUniform3f(glGetUniformLocation(skyProgram, "uHorizon"), h.r, h.g, h.b);
    glUniform3f(glGetUniformLocation(skyProgram, "uGround"), g.r, g.g, g.b);
    // The core profile needs a vertex array bound even though this draw reads no attributes; the
    // shader builds its corners from gl_VertexID.
    glBindVertexArray(emptyVao);
    // One oversized triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws view v into whatever framebuffer, viewport and scissor the caller has set, and clears
// nothing itself. The order matters: opaque surfaces fill the depth buffer, the sky takes the
// pixels left over, and blended surfaces and particles then mix with the finished background.
void Renderer::Impl::drawScene(const Frame& f, std::size_t v, bool fog, bool particles, bool sky) {
    const glm::mat4& viewProj = f.views[v].viewProj;
    const Vector3& camPos = f.views[v].position;
    setSceneUniforms(f, viewProj, camPos, fog);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(sceneVao);
    for (const Run& run : opaqueRuns[v]) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        drawElements(run.firstIndex, run.count);
    }
    if (sky) {
        drawSky(f, viewProj);
        // drawSky switched to its own program and vertex array, so both are put back for the
        // blended runs.
        setSceneUniforms(f, viewProj, camPos, fog);
        glBindVertexArray(sceneVao);
    }
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.25 over 1 gives 0.25 +
    // 0.75 = 1, where GL_SRC_ALPHA would give 0.8125.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut
    // holes in each other.
    glDepthMask(GL_FALSE);
    for (const Run& run : blendedRuns[v]) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        drawElements(run.firstIndex, run.count);
    }
    if (particles) {
        drawParticles(f.views[v].view);
    }
    // Depth writes must be on again before the next view, or its depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Minimaps first, into their own targets.
void Renderer::Impl::minimapPass(const Frame& f) {
    // The list only grows, so targets are kept when fewer minimaps are asked for later.
    if (minimapTargets.size() < f.minimaps.size()) {
        minimapTargets.resize(f.minimaps.size());
    }
    for (std::size_t v = 0; v < f.views.size(); ++v) {
        const View& view = f.views[v];
        if (view.minimap < 0) {
            continue;
        }
        // Two indices are in play: view.minimap picks the settings and the target, while v picks
        // the runs in drawScene.
        const MinimapView& m = f.minimaps[static_cast<std::size_t>(view.minimap)];
        Target& target = minimapTargets[static_cast<std::size_t>(view.minimap)];
        ensureTarget(target, view.w, view.h, true);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, view.w, view.h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(m.backgroundColor.r, m.backgroundColor.g, m.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawScene(f, v, false, false, false);
    }
}

// The cameras, in depth order, into the frame.
void Renderer::Impl::cameraPass(const Frame& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_SCISSOR_TEST);
    // Shows wherever no camera's rectangle reaches.
    glClearColor(0.05f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // glViewport does not limit glClear, so without the scissor each camera's clear would wipe the
    // views drawn before it.
    glEnable(GL_SCISSOR_TEST);
    for (std::size_t v = 0; v < f.views.size(); ++v) {
        const View& view = f.views[v];
        const Camera* cam = view.camera;
        if (!cam) {
            continue;
        }
        ++stats->cameras;
        glViewport(view.x, view.y, view.w, view.h);
        glScissor(view.x, view.y, view.w, view.h);
        switch (cam->clearFlags()) {
        case CameraClearFlags::Skybox:
            // Colour needs no clear, because drawScene fills the uncovered pixels with the sky.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color bg = cam->backgroundColor();
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            // Keeps the colours beneath but forgets their depth, so this camera draws on top of
            // earlier ones.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            // Depth stays too, so this camera's surfaces are tested against those already drawn in
            // the same pixels.
            break;
        }
        drawScene(f, v, true, true, cam->clearFlags() == CameraClearFlags::Skybox);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, f.width, f.height);
}

// Rebuilds the quads for each view, as they must face its camera. It sets no program or blending
// and relies on drawScene for both.
void Renderer::Impl::drawParticles(const glm::mat4& view) {
    particleVertices.clear();
    particleIndices.clear();
    // The columns of the inverse view matrix are the camera's right, up and forward axes in world
    // space.
    const glm::mat4 inv = glm::inverse(view);
    const glm::vec3 right = glm::vec3(inv[0]);
    const glm::vec3 up = glm::vec3(inv[1]);
    const glm::vec3 back = -glm::vec3(inv[2]);
    for (ParticleSystem* ps : findObjectsOfType<ParticleSystem>()) {
        for (int i = 0; i < ps->particleCount(); ++i) {
            const Vector3 p = ps->particlePosition(i);
            const float half = ps->particleSize(i) * 0.5f;
            const Color c = ps->particleColor(i);
            const auto base = static_cast<std::uint32_t>(particleVertices.size());
            const glm::vec3 centre(p.x, p.y, p.z);
            // Each corner is x, y, u, v.
            const std::array<std::array<float, 4>, 4> k{
                {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}}};
            for (const auto& q : k) {
                const glm::vec3 w = centre + (right * q[0] + up * q[1]) * half;
                // The closing 0 marks the vertex as unlit, so the shader skips light, shadow and
                // rim for particles.
                particleVertices.push_back(
                    {w.x, w.y, w.z, back.x, back.y, back.z, q[2], q[3], c.r, c.g, c.b, c.a, 0});
            }
            // Two triangles share a diagonal. The second particle has base 4 and gives 4, 5, 6 and
            // 4, 6, 7.
            particleIndices.insert(particleIndices.end(),
                                   {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    if (!particleIndices.empty()) {
        // The element buffer binding is stored in the bound vertex array, so particleVao comes
        // first, or the scene's binding would be replaced.
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(SceneVertex)),
                     particleVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(particleIndices.size() * sizeof(std::uint32_t)),
                     particleIndices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, circleTexture);
        drawElements(0, particleIndices.size());
    }
}

} // namespace engine
