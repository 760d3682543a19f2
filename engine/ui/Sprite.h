#pragma once
// A picture the UI draws, known by name. Loaded sprites carry only their pixel size (from the PNG
// header of sprites/NAME.png in the content folder) and the renderer reads the file by name; a sprite
// made at run time from decoded pixels (a downloaded picture) carries its texture instead.

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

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

    // Null when spriteDir/NAME.png does not exist; throws LoadError naming the file when the name is not
    // a plain name, the file is not a PNG or its size is out of range.
    static std::shared_ptr<const Sprite> load(const std::filesystem::path& spriteDir,
                                              const std::string& name);

private:
    int width_;
    int height_;
    std::shared_ptr<const Texture> texture_;
};

} // namespace engine
