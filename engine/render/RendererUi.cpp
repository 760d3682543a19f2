/*
 * Turns the laid-out UI and the minimaps into textured, tinted quads and draws them over the frame
 * target. uiPass empties the shared vertex, index and run lists, has buildUi and buildMinimapQuads
 * fill them, uploads changed glyph rows, and then draws run by run. Quads reach the lists through
 * uiQuad, which cuts them to the current uiClip. Depth testing is off, so the order in which quads
 * are added alone decides what covers what. Positions are frame pixels with y growing down.
 */
#include "engine/render/RendererImpl.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Cuts a quad to `clip`: its corners move inside, and their texture coordinates follow through the
// quad's own screen-to-texture mapping, so a rectangle is cut exactly and the picture does not
// stretch. False when nothing of the quad is left.
bool clipQuad(const Rect& clip, std::array<glm::vec2, 4>& p, std::array<glm::vec2, 4>& uv) {
    const glm::vec2 lo(clip.x, clip.y);
    const glm::vec2 hi(clip.x + clip.width, clip.y + clip.height);
    bool inside = true;
    for (const glm::vec2& q : p) {
        inside = inside && q.x >= lo.x && q.y >= lo.y && q.x <= hi.x && q.y <= hi.y;
    }
    // A quad wholly inside keeps its exact coordinates, with no rounding from the mapping below.
    if (inside) {
        return true;
    }
    // The edges from corner 0 to corners 1 and 2 form the basis for the mapping: any point is p0 +
    // a * e1 + b * e2, and the same a and b applied to the texture corners give its coordinates.
    // For a rectangle, e2 is the diagonal.
    const glm::vec2 e1 = p[1] - p[0];
    const glm::vec2 e2 = p[2] - p[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    // With corners 0, 1 and 2 in a line there is no basis to solve for, and det is a divisor
    // below.
    if (std::abs(det) < 1e-9f) {
        return false;
    }
    // The loop overwrites p and uv, yet each step needs the uncut corners, so it reads from
    // copies.
    const std::array<glm::vec2, 4> from = p;
    const std::array<glm::vec2, 4> fromUv = uv;
    for (std::size_t k = 0; k < 4; ++k) {
        p[k] = glm::clamp(from[k], lo, hi);
        const glm::vec2 d = p[k] - from[0];
        // Example: a 100 x 50 quad at the origin, cut at x = 60. Corner 1 becomes (60, 0), det is
        // 5000, a = 60 * 50 / 5000 = 0.6 and b = 0, so u stops at 0.6 of the way. Corner 2 becomes
        // (60, 50) with a = -0.4 and b = 1, which gives u = 0.6 again.
        const float a = (d.x * e2.y - d.y * e2.x) / det;
        const float b = (e1.x * d.y - e1.y * d.x) / det;
        uv[k] = fromUv[0] + a * (fromUv[1] - fromUv[0]) + b * (fromUv[2] - fromUv[0]);
    }
    // Twice the signed area by the shoelace sum. A quad outside the clip has its corners clamped
    // onto the clip's border, so its area collapses to 0 and it is dropped.
    float area = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const glm::vec2& a = p[k];
        const glm::vec2& b = p[(k + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area) > 1e-6f;
}

} // namespace

// Corners go round the outline, since the indices split the quad into triangles 0-1-2 and 0-2-3. A
// quad that is clipped away adds no vertices, indices or run.
void Renderer::Impl::uiQuad(GLuint tex, const std::array<glm::vec2, 4>& corners,
                            const std::array<glm::vec2, 4>& texCoords, const Color& c) {
    std::array<glm::vec2, 4> p = corners;
    std::array<glm::vec2, 4> uv = texCoords;
    if (uiClip && !clipQuad(*uiClip, p, uv)) {
        return;
    }
    // Indices count from the start of the shared vertex list, so the base must be taken before the
    // four vertices are added.
    const auto base = static_cast<std::uint32_t>(uiVertices.size());
    for (int k = 0; k < 4; ++k) {
        uiVertices.push_back({p[k].x, p[k].y, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a});
    }
    const std::size_t first = uiIndices.size();
    uiIndices.insert(uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    addRun(uiRuns, tex, first, 6);
}

// Corners run top left, top right, bottom right, bottom left on screen, and the texture corners
// follow the same order. A `uv` of zero size makes all four corners sample one point.
void Renderer::Impl::uiRect(GLuint tex, const Rect& s, const Rect& uv, const Color& c) {
    uiQuad(
        tex,
        {glm::vec2(s.x, s.y), {s.x + s.width, s.y}, {s.x + s.width, s.y + s.height}, {s.x, s.y + s.height}},
        {glm::vec2(uv.x, uv.y),
         {uv.x + uv.width, uv.y},
         {uv.x + uv.width, uv.y + uv.height},
         {uv.x, uv.y + uv.height}},
        c);
}

// Nine quads: corners at the border's size (scaled down together when the rectangle is smaller
// than both borders), edges stretched along their length, the middle both ways.
void Renderer::Impl::sliced(GLuint tex, const Rect& s, const Sprite& sprite, float unit, const Color& c) {
    // `unit` is frame pixels per border unit. It scales only the screen cuts; the texture cuts
    // stay fractions of the sprite's own size.
    const SpriteBorder& b = sprite.border();
    float l = b.left * unit, r = b.right * unit, t = b.top * unit, bo = b.bottom * unit;
    // Example: borders of 20 and 20 pixels in a rectangle 30 wide give fitX = 0.75, so each
    // becomes 15 and the middle column has no width. The axes are fitted separately, and a sum of
    // 0 never reaches the division for a positive size.
    const float fitX = l + r > s.width ? s.width / (l + r) : 1.0f;
    const float fitY = t + bo > s.height ? s.height / (t + bo) : 1.0f;
    l *= fitX;
    r *= fitX;
    t *= fitY;
    bo *= fitY;
    const float w = static_cast<float>(sprite.width());
    const float h = static_cast<float>(sprite.height());
    const float xs[4] = {s.x, s.x + l, s.x + s.width - r, s.x + s.width};
    const float ys[4] = {s.y, s.y + t, s.y + s.height - bo, s.y + s.height};
    const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    const float vs[4] = {0, b.top / h, 1 - b.bottom / h, 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A border of 0 or a squeezed-out middle leaves an empty cell, which needs no quad.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
                continue;
            }
            uiRect(tex, Rect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]),
                   Rect(us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]), c);
        }
    }
}

// Walks the draw list from back to front and adds quads for each visible item. Text becomes one
// quad per glyph; everything else takes a texture, or the atlas's white point, and is then drawn
// sliced, whole or partly filled. uiPass may call this twice in one frame, so it must append only
// to lists that uiPass has emptied.
void Renderer::Impl::buildUi(const Frame& f, GlyphAtlas& glyphs) {
    dropUnusedRuntimeSprites();
    const UiSystem* ui = UiSystem::current();
    if (!ui) {
        return;
    }
    // A zero-size rectangle on a white spot of the glyph atlas. Items without a picture use it and
    // show their plain colour, and they can share the atlas texture with text.
    const Rect whiteUv(GlyphAtlas::WhiteU, GlyphAtlas::WhiteV, 0, 0);
    // The UI lays out at its own screen size; scale to the frame when they differ.
    const float sx = static_cast<float>(f.width) / static_cast<float>(ui->screenWidth());
    const float sy = static_cast<float>(f.height) / static_cast<float>(ui->screenHeight());
    // Example: a UI laid out 1920 wide on a frame 960 wide has sx = 0.5, so x = 200 becomes 100.
    // Clips take the same path as rectangles, or the two would not line up.
    const auto toFrame = [sx, sy](const Rect& r) {
        return Rect(r.x * sx, r.y * sy, r.width * sx, r.height * sy);
    };
    const std::vector<UiSystem::DrawItem>& items = ui->drawList();
    for (std::size_t k = 0; k < items.size(); ++k) {
        // A minimap goes in where its frame is in the UI order: what is laid out later covers it.
        buildMinimapQuads(f, k, k + 1);
        const UiSystem::DrawItem& item = items[k];
        const Rect s = toFrame(item.screenRect);
        // This test comes after the minimap call above, so a minimap tied to an invisible item is
        // still drawn.
        if (s.width <= 0 || s.height <= 0 || item.color.a <= 0) {
            continue;
        }
        uiClip = item.clip ? std::optional<Rect>(toFrame(*item.clip)) : std::nullopt;
        ++stats->uiItems;
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            const RectTransform* rt = text->rectTransform();
            // Font sizes are in canvas units: pixelsPerUnit takes them to UI pixels and sy to
            // frame pixels. Glyphs are thus laid out at the size shown, not stretched afterwards.
            const float scale = rt ? rt->pixelsPerUnit().y * sy : sy;
            const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * scale));
            if (px < 1) {
                continue;
            }
            // 0 tells the layout that best fit is off, so a real minimum is kept at 1 or more.
            const int minPx = text->bestFit()
                                  ? std::max(1, static_cast<int>(std::lround(
                                                    static_cast<float>(text->bestFitMinSize()) * scale)))
                                  : 0;
            const GlyphAtlas::Layout lay =
                glyphs.layout(text->font(), std::min(px, GlyphAtlas::MaxPixelSize), text->text(), s,
                              {text->alignment(), text->horizontalOverflow() == HorizontalWrap::Wrap,
                               text->verticalOverflow() == VerticalWrap::Truncate, minPx});
            for (const GlyphAtlas::Quad& q : lay.quads) {
                uiRect(atlasTexture, q.screen, q.uv, item.color);
            }
            continue;
        }
        // The defaults stay in place when a named or SVG sprite yields no texture, so such an
        // image shows as a plain rectangle in its colour.
        GLuint tex = atlasTexture;
        Rect uv = whiteUv;
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        // UI units of the image's canvas to frame pixels (SVG art is sized in 720 p units).
        const RectTransform* irt = image ? image->rectTransform() : nullptr;
        const float unit = irt ? irt->pixelsPerUnit().y * sy : sy;
        if (image && image->activeSprite() && image->activeSprite()->texture()) {
            tex = runtimeSpriteTexture(image->activeSprite()->texture());
            uv = Rect(0, 0, 1, 1);
        } else if (image && image->activeSprite() && !image->activeSprite()->svg().empty()) {
            // Drawn at the size it shows: a sliced image at the border's scale, others at the rectangle's.
            const Sprite& sp = *image->activeSprite();
            // Taking the larger ratio keeps the drawn picture from being too small on either axis:
            // a 100 x 50 sprite in a 200 x 80 rectangle gives max(2, 1.6) = 2. A sliced image uses
            // `unit` instead, because its corners are shown at that scale whatever the rectangle's
            // size.
            const float scale = image->imageType() == ImageType::Sliced
                                    ? unit
                                    : std::max(s.width / static_cast<float>(sp.width()),
                                               s.height / static_cast<float>(sp.height()));
            if (const GLuint t = svgTexture(sp, std::clamp(scale, 0.05f, 8.0f))) {
                tex = t;
                uv = Rect(0, 0, 1, 1);
            }
        } else if (image && image->activeSprite()) {
            if (const GLuint t = spriteTexture(image->activeSprite()->name())) {
                tex = t;
                uv = Rect(0, 0, 1, 1);
            }
        }
        // sliced() cuts up the whole 0 to 1 texture range. With the atlas still in `tex`, that
        // would paint glyphs, so the fallback goes on to the plain rectangle below.
        if (image && image->imageType() == ImageType::Sliced && image->activeSprite() &&
            !image->activeSprite()->border().empty() && tex != atlasTexture) {
            sliced(tex, s, *image->activeSprite(), unit, item.color);
            continue;
        }
        // A full fill is the same as a whole rectangle, which also spares the radial case a
        // complete turn.
        if (!image || image->imageType() != ImageType::Filled || image->fillAmount() >= 1) {
            uiRect(tex, s, uv, item.color);
            continue;
        }
        const float amount = image->fillAmount();
        if (amount <= 0) {
            continue;
        }
        if (image->fillMethod() == FillMethod::Horizontal) {
            // Rectangle and texture are cut by the same share, so the picture is revealed rather
            // than squeezed. With amount 0.25 from the right, the part starts at 0.75 of the width
            // and u starts at 0.75 as well.
            const float w = s.width * amount;
            const bool fromLeft = image->fillOrigin() == 0;
            const Rect part(fromLeft ? s.x : s.x + s.width - w, s.y, w, s.height);
            const Rect partUv(fromLeft ? uv.x : uv.x + uv.width * (1 - amount), uv.y, uv.width * amount,
                              uv.height);
            uiRect(tex, part, partUv, item.color);
        } else if (image->fillMethod() == FillMethod::Vertical) {
            const float h = s.height * amount;
            const bool fromBottom = image->fillOrigin() == 0;
            // Screen y grows down: the bottom part starts lower.
            const Rect part(s.x, fromBottom ? s.y + s.height - h : s.y, s.width, h);
            const Rect partUv(uv.x, fromBottom ? uv.y + uv.height * (1 - amount) : uv.y, uv.width,
                              uv.height * amount);
            uiRect(tex, part, partUv, item.color);
        } else {
            // Radial: a fan from the centre, swept from the origin side, with points on the rectangle's
            // edge (taken in the rectangle's unit square so the corners fall on 45-degree steps).
            static constexpr float startAngle[4] = {-90, 0, 90, 180}; // bottom, right, top, left (y up)
            const float start = startAngle[std::clamp(image->fillOrigin(), 0, 3)];
            // Angles are measured with y up, so a negative sweep turns clockwise on screen: from
            // the bottom at -90 towards the left at -180.
            const float sweep = 360 * amount * (image->fillClockwise() ? -1.0f : 1.0f);
            // Steps of at most 5 degrees: amount 0.25 sweeps 90 degrees in 18 steps. The lower
            // bound of 1 keeps k / steps defined.
            const int steps = std::max(1, static_cast<int>(std::ceil(72 * amount)));
            const auto edge = [&](float deg) {
                const float a = deg * Pi / 180;
                const float dx = std::cos(a), dy = std::sin(a);
                // Dividing by the larger component pushes the point from the circle out to the
                // square. At 45 degrees both components equal m, which gives the corner (1, 1); at
                // 0 degrees the result is (1, 0.5).
                const float m = std::max(std::abs(dx), std::abs(dy));
                return glm::vec2(0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m); // unit square, y up
            };
            const auto toScreen = [&](glm::vec2 q) {
                return glm::vec2(s.x + q.x * s.width, s.y + (1 - q.y) * s.height);
            };
            const auto toUv = [&](glm::vec2 q) {
                return glm::vec2(uv.x + q.x * uv.width, uv.y + (1 - q.y) * uv.height);
            };
            const glm::vec2 c(0.5f, 0.5f);
            for (int k = 0; k < steps; ++k) {
                const glm::vec2 a = edge(start + sweep * static_cast<float>(k) / static_cast<float>(steps));
                const glm::vec2 b =
                    edge(start + sweep * static_cast<float>(k + 1) / static_cast<float>(steps));
                // Each slice is a triangle sent as a quad with the centre repeated, so the second
                // triangle has no area. The corner order also gives clipQuad usable edges: centre
                // to a and centre to b.
                uiQuad(tex, {toScreen(c), toScreen(a), toScreen(b), toScreen(c)},
                       {toUv(c), toUv(a), toUv(b), toUv(c)}, item.color);
            }
        }
    }
    // The clip must not outlive the walk, or it would cut quads added later.
    uiClip.reset();
}

// Adds the minimaps whose uiSlot lies in [fromSlot, toSlot), each followed by its markers so that
// they lie on top. Minimap i shows minimapTargets[i], so that target must exist for every minimap
// added here.
void Renderer::Impl::buildMinimapQuads(const Frame& f, std::size_t fromSlot, std::size_t toSlot) {
    for (std::size_t i = 0; i < f.minimaps.size(); ++i) {
        const MinimapView& m = f.minimaps[i];
        if (m.uiSlot < fromSlot || m.uiSlot >= toSlot) {
            continue;
        }
        // The clip may still belong to the previous UI item; neither the map nor its markers are
        // cut by it.
        uiClip.reset();
        const Rect& s = m.screenRect;
        // The target's rows run bottom up.
        uiQuad(minimapTargets[i].color,
               {glm::vec2(s.x, s.y),
                {s.x + s.width, s.y},
                {s.x + s.width, s.y + s.height},
                {s.x, s.y + s.height}},
               {glm::vec2(0, 1), {1, 1}, {1, 0}, {0, 0}}, Color::white());
        for (const MinimapMarkerView& mk : m.markers) {
            // A marker without an icon, or whose icon yields no texture, becomes a disc in its
            // colour.
            GLuint tex = circleTexture;
            if (!mk.icon.empty()) {
                if (const GLuint t = spriteTexture(mk.icon)) {
                    tex = t;
                }
            }
            const float h = mk.sizePixels * 0.5f;
            const float a = mk.rotationDegrees * Pi / 180;
            // ax and ay are the icon's half-width and half-height vectors. At 90 degrees ax = (0,
            // h) and ay = (-h, 0), so the icon's top left corner lands at the top right.
            const glm::vec2 ax(std::cos(a) * h, std::sin(a) * h); // clockwise on a y-down screen
            const glm::vec2 ay(-std::sin(a) * h, std::cos(a) * h);
            const glm::vec2 c(mk.screen.x, mk.screen.y);
            uiQuad(tex, {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay},
                   {glm::vec2(0, 0), {1, 0}, {1, 1}, {0, 1}}, mk.color);
        }
    }
}

// Sends only the band of atlas rows changed since the last upload. Rows 10 to 14 give y0 = 10 and
// 5 rows, and the source pointer skips 10 full rows of 4-byte pixels.
void Renderer::Impl::uploadGlyphs(GlyphAtlas& glyphs) {
    if (glyphs.dirty()) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int y0 = glyphs.dirtyMinRow();
        const int rows = glyphs.dirtyMaxRow() - y0 + 1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, GlyphAtlas::Size, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        glyphs.pixels().data() + std::size_t(y0) * GlyphAtlas::Size * 4);
        glyphs.markClean();
    }
}

// The UI on top: the draw list as laid out this frame, the minimaps with their markers in it.
void Renderer::Impl::uiPass(const Frame& f, GlyphAtlas& glyphs) {
    uiRuns.clear();
    uiVertices.clear();
    uiIndices.clear();
    // Layout can add glyphs, and a full atlas may be cleared on the way. Quads made before that
    // hold coordinates into the old atlas, so a changed generation makes them all useless.
    const int generation = glyphs.generation();
    buildUi(f, glyphs);
    if (glyphs.generation() != generation) {
        // The atlas was cleared while laying out: lay out again on the fresh atlas.
        uiRuns.clear();
        uiVertices.clear();
        uiIndices.clear();
        // The second walk counts the items again; without the reset they would count double.
        stats->uiItems = 0;
        buildUi(f, glyphs);
    }
    // The rest on top: minimaps without a frame, or with a slot past the draw list.
    const UiSystem* ui = UiSystem::current();
    // Starting at the list's size picks up just the slots buildUi did not reach. Without a UI the
    // range starts at 0, so all those minimaps are drawn here.
    buildMinimapQuads(f, ui ? ui->drawList().size() : 0, static_cast<std::size_t>(-1));
    // This has to follow every layout and precede the draws, because the queued quads may use
    // glyphs added to the atlas only in this frame.
    uploadGlyphs(glyphs);
    if (!uiIndices.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, but alpha adds up as coverage: 0.5 over an opaque pixel
        // gives 0.5 + 1 * 0.5 = 1. Using the colour factors for alpha too would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram);
        glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(f.width),
                    static_cast<float>(f.height));
        // The vertex array comes first because the index buffer binding is stored in it.
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                     uiVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(uiIndices.size() * sizeof(std::uint32_t)), uiIndices.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& run : uiRuns) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            drawElements(run.firstIndex, run.count);
        }
        // Only blending is switched back; depth testing and culling stay off for whatever draws
        // next.
        glDisable(GL_BLEND);
    }
}

// Unbinds the vertex array, program and frame buffer, so that later GL calls do not change or draw
// into the renderer's objects by accident.
void Renderer::Impl::endFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
