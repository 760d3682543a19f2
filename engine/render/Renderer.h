#pragma once
// Draws the engine's live scenes with OpenGL 3.3 core: every enabled camera in depth order (sky,
// lit meshes with a directional shadow map, fog, blended surfaces, sprites and particle billboards),
// then the UI's draw list on top (images, filled images, text from the glyph atlas), then the minimaps.
// Meshes are batched by texture into a few draw calls per frame; the renderer reads scene state and
// never changes it.
//
// Frames are drawn into an off-screen frame buffer of the requested size, so they can be read back
// (screenshots, tests) and then copied to the window. Needs a current GL 3.3 core context for its
// whole life.

#include "engine/render/GlyphAtlas.h"
#include "engine/render/MinimapView.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Texture;

class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int meshRenderers = 0;
        // Of those, the ones outside every view (some may still cast a shadow into one).
        int culledRenderers = 0;
        // Renderers drawn into the shadow map.
        int shadowCasters = 0;
        int cameras = 0;
        int uiItems = 0;
        // Scene vertices sent to the GPU this frame, and those drawn from the copy kept there since an
        // earlier frame.
        int sentVertices = 0;
        int residentVertices = 0;
        // Views' draws of meshes that were simplified for being small in that view.
        int simplifiedDraws = 0;
    };
    // Shadow map side in texels.
    static constexpr int ShadowMapSize = 1024;
    // Half the side of the square around the main camera's view that receives shadows, metres.
    static constexpr float ShadowRange = 35;

    explicit Renderer(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of width x height pixels (1..16384 each).
    void render(int width, int height, const std::vector<MinimapView>& minimaps = {});
    // Copies the last frame to the window's frame buffer (drawable size width x height).
    void present(int width, int height) const;
    // The last frame's pixels, RGBA, rows top down, alpha 255.
    std::vector<std::uint8_t> readPixels(int& width, int& height) const;
    const Stats& stats() const { return stats_; }
    // On (the default), renderers that no view can show are not drawn, and casters whose shadow
    // cannot fall into a view are left out of the shadow map; off draws everything (for comparison).
    void setCulling(bool on);
    bool culling() const;
    // On (the default), the vertices of parts drawn as they were the frame before (static parts that
    // did not move or change, skinned parts posed by their joints) stay on the GPU between frames;
    // off sends every vertex every frame (for comparison). The frame is the same either way.
    void setResidentGeometry(bool on);
    bool residentGeometry() const;
    // On (the default), meshes that a view shows only a few pixels across are drawn there with fewer
    // triangles: vertices closer than about half a pixel on screen are merged. Off draws every
    // triangle everywhere (for comparison).
    void setSimplification(bool on);
    bool simplification() const;
    GlyphAtlas& glyphs() { return glyphs_; }

private:
    struct Impl;
    Engine& engine_;
    GlyphAtlas glyphs_;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

} // namespace engine
