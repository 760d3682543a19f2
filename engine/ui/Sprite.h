#pragma once
// A picture the UI draws, known by name. Loaded sprites carry only their pixel size (from the PNG
// header of sprites/NAME.png in the content folder) and the renderer reads the file by name; a sprite
// made at run time from decoded pixels (a downloaded picture) carries its texture instead.
//
// UI art is SVG: ui/NAME.svg, sized in pixels at 720 p, which the renderer rasterises at the window's
// scale (window height / 720). A sibling ui/NAME.slice.json gives its nine-slice border, drawn by an
// Image of type "Sliced" (corners keep their size, edges stretch along, the middle both ways):
//   {"width": 96, "height": 96, "border": {"left": 24, "top": 24, "right": 24, "bottom": 24}}

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// Nine-slice insets in the sprite's own pixels.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Sprite final : public Asset {
public:
    static constexpr std::string_view kind = "sprite";
    // Larger pictures are refused before anything else is read.
    static constexpr int MaxSide = 16384;

    // width, height: pixels, 1..MaxSide.
    Sprite(std::string name, int width, int height)
        : Asset(std::move(name)), width_(width), height_(height) {}
    // Covers the whole texture; width and height are the texture's.
    Sprite(std::string name, int width, int height, std::shared_ptr<const Texture> texture)
        : Asset(std::move(name)), width_(width), height_(height), texture_(std::move(texture)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels of a sprite made at run time; null for sprites loaded by name.
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    const SpriteBorder& border() const { return border_; }
    // The SVG file of a UI sprite (empty for PNG sprites).
    const std::filesystem::path& svg() const { return svg_; }

    // A UI sprite: uiDir/NAME.svg with its optional NAME.slice.json. Null when there is no such SVG;
    // LoadError naming the file when the name is not plain, the size cannot be read or the border
    // leaves no middle.
    static std::shared_ptr<const Sprite> loadSvg(const std::filesystem::path& uiDir, const std::string& name);

    // Null when spriteDir/NAME.png does not exist; throws LoadError naming the file when the name is not
    // a plain name, the file is not a PNG or its size is out of range.
    static std::shared_ptr<const Sprite> load(const std::filesystem::path& spriteDir,
                                              const std::string& name);

private:
    int width_;
    int height_;
    std::shared_ptr<const Texture> texture_;
    SpriteBorder border_;
    std::filesystem::path svg_;
};

} // namespace engine
