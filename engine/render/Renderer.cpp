/*
 * Runs a frame through the implementation's passes and moves the finished picture out of the
 * off-screen frame buffer, onto the window or into memory. render sets the order: batching fills
 * the lists, the upload sends them, and the passes draw from them. present and readPixels both
 * work on what the last render left. The switches are flags that take effect at the next render.
 */
#include "engine/render/RendererImpl.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

Renderer::Renderer(Engine& engine)
    : engine_(engine), glyphs_(engine.config().contentDir), impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.spriteDir = engine.config().contentDir / "sprites";
    // The implementation counts straight into stats_, which render resets in place at the start of
    // a frame.
    r.stats = &stats_;
    r.createPrograms();
    r.createVertexArrays();
    r.createTextures(glyphs_);
    r.createShadowMap();
}

Renderer::~Renderer() {
    // Deletes GL objects, so the context must still be current; RenderSystem drops the renderer
    // before the window for this.
    impl_->deleteTargetsAndTextures();
    impl_->deletePrograms();
}

void Renderer::render(int width, int height, const std::vector<MinimapView>& minimaps) {
    Impl& r = *impl_;
    stats_ = {};
    Impl::Frame frame = r.beginFrame(width, height, minimaps);
    r.batchScene(frame, engine_);
    r.uploadScene();
    r.shadowPass(frame);
    r.minimapPass(frame);
    r.cameraPass(frame);
    r.uiPass(frame, glyphs_);
    r.endFrame();
}

void Renderer::setCulling(bool on) {
    impl_->culling = on;
}

bool Renderer::culling() const {
    return impl_->culling;
}

void Renderer::setResidentGeometry(bool on) {
    impl_->keepGeometry = on;
}

bool Renderer::residentGeometry() const {
    return impl_->keepGeometry;
}

void Renderer::setSimplification(bool on) {
    impl_->simplify = on;
}

bool Renderer::simplification() const {
    return impl_->simplify;
}

void Renderer::present(int width, int height) const {
    const Impl& r = *impl_;
    if (!r.frame.fbo) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes are copied pixel for pixel, others are stretched with smoothing.
    glBlitFramebuffer(0, 0, r.frame.w, r.frame.h, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      r.frame.w == width && r.frame.h == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> Renderer::readPixels(int& width, int& height) const {
    const Impl& r = *impl_;
    width = r.frame.w;
    height = r.frame.h;
    // Sized before the check, so without a frame buffer the caller still gets zeroed pixels that
    // match the reported size.
    std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
    if (!r.frame.fbo || px.empty()) {
        return px;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frame.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom up.
    std::vector<std::uint8_t> flipped(px.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 takes GL row 2.
        std::copy_n(&px[std::size_t(height - 1 - y) * row], row, &flipped[std::size_t(y) * row]);
    }
    for (std::size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    return flipped;
}

} // namespace engine
