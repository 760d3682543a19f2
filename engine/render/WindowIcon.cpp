#include "engine/render/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Rgb {
    float r, g, b;
};

// The police colours of the palette.
constexpr Rgb blue{0x1F / 255.0f, 0x4E / 255.0f, 0x9C / 255.0f};
constexpr Rgb navy{0x0F / 255.0f, 0x2A / 255.0f, 0x57 / 255.0f};
constexpr Rgb yellow{0xF2 / 255.0f, 0xC2 / 255.0f, 0x30 / 255.0f};

// Coverage of a disc at (cx, cy) of radius r for the pixel centred at (x, y): one pixel of soft edge.
float disc(float x, float y, float cx, float cy, float r, float pixel) {
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp((r - d) / pixel + 0.5f, 0.0f, 1.0f);
}

float ellipse(float x, float y, float cx, float cy, float rx, float ry, float pixel) {
    const float nx = (x - cx) / rx;
    const float ny = (y - cy) / ry;
    const float d = std::sqrt(nx * nx + ny * ny);
    return std::clamp((1 - d) * std::min(rx, ry) / pixel + 0.5f, 0.0f, 1.0f);
}

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

} // namespace

std::vector<std::uint8_t> WindowIcon::pixels(int size) {
    size = std::clamp(size, 16, 512);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    const float pixel = 1.0f / static_cast<float>(size);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            // Unit square, y down.
            const float x = (static_cast<float>(col) + 0.5f) * pixel;
            const float y = (static_cast<float>(row) + 0.5f) * pixel;
            const float outer = disc(x, y, 0.5f, 0.5f, 0.48f, pixel);
            const float inner = disc(x, y, 0.5f, 0.5f, 0.40f, pixel);
            // Paw: a main pad and four toes, in yellow on the blue face.
            float paw = ellipse(x, y, 0.5f, 0.60f, 0.14f, 0.115f, pixel);
            paw = std::max(paw, ellipse(x, y, 0.335f, 0.43f, 0.055f, 0.07f, pixel));
            paw = std::max(paw, ellipse(x, y, 0.43f, 0.35f, 0.055f, 0.07f, pixel));
            paw = std::max(paw, ellipse(x, y, 0.57f, 0.35f, 0.055f, 0.07f, pixel));
            paw = std::max(paw, ellipse(x, y, 0.665f, 0.43f, 0.055f, 0.07f, pixel));
            // A gentle top-to-bottom shade on the face.
            const Rgb face = mix(blue, navy, std::clamp((y - 0.1f) / 0.8f, 0.0f, 1.0f) * 0.6f);
            Rgb colour = mix(yellow, face, inner);
            colour = mix(colour, yellow, paw * inner);
            std::uint8_t* p = &out[(static_cast<std::size_t>(row) * size + col) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(colour.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(colour.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(colour.b * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(outer * 255));
        }
    }
    return out;
}

} // namespace engine
