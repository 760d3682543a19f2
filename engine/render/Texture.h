#pragma once
// A picture in memory: RGBA8 pixels, rows top to bottom. Loaded from PNG or JPEG files
// (data/textures/NAME.png or .jpg) with SDL2_image, or made in code ("Grid", "White").
// The pixel count is checked from the file header before anything is decoded.

#include "engine/core/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture final : public Asset {
public:
    static constexpr std::string_view kind = "texture";
    static constexpr int MaxSide = 8192;
    static constexpr std::int64_t MaxPixels = 16 * 1024 * 1024;

    // pixels: width * height * 4 bytes.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Decodes PNG or JPEG bytes; throws LoadError naming `what` when they are not a usable picture.
    static std::shared_ptr<const Texture> decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                                 const std::string& what);
    // The same with a tighter pixel limit (1..MaxPixels), checked from the header before decoding.
    static std::shared_ptr<const Texture> decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                                 const std::string& what, std::int64_t maxPixels);
    // Rasterises an SVG file at width x height pixels (within MaxSide and MaxPixels); LoadError naming
    // the file when it cannot be read or drawn.
    static std::shared_ptr<const Texture> rasteriseSvg(const std::filesystem::path& file, int width,
                                                       int height, const std::string& name);
    // Null when neither dir/NAME.png nor dir/NAME.jpg exists; throws LoadError when it cannot be read.
    static std::shared_ptr<const Texture> load(const std::filesystem::path& dir, const std::string& name);
    // A light grid on a darker ground, `cells` lines per side (a ground texture for test levels).
    static std::shared_ptr<const Texture> grid(std::string name = "Grid", int size = 256, int cells = 8);
    static std::shared_ptr<const Texture> white(std::string name = "White");
    // The procedural texture of that name, or null.
    static std::shared_ptr<const Texture> builtIn(std::string_view name);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
