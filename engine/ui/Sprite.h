#pragma once
// A picture the UI draws, known by name. For now only its pixel size is read (from the PNG header of
// sprites/NAME.png in the content folder); the renderer will decode the pixels.

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite final : public Asset {
public:
    static constexpr std::string_view kind = "sprite";
    // Larger pictures are refused before anything else is read.
    static constexpr int MaxSide = 16384;

    // width, height: pixels, 1..MaxSide.
    Sprite(std::string name, int width, int height)
        : Asset(std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    // Null when spriteDir/NAME.png does not exist; throws LoadError naming the file when the name is not
    // a plain name, the file is not a PNG or its size is out of range.
    static std::shared_ptr<const Sprite> load(const std::filesystem::path& spriteDir,
                                              const std::string& name);

private:
    int width_;
    int height_;
};

} // namespace engine
