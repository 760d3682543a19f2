#pragma once
// Saving frames as PNG files, and where the player's pictures go.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // rgba: width * height * 4 bytes, rows top down. Returns the error text, empty on success. The
    // file is written next to its final name and renamed, so a failed write leaves no partial picture.
    static std::string writePng(const std::filesystem::path& file, int width, int height,
                                const std::vector<std::uint8_t>& rgba);
    // XDG_PICTURES_DIR from the environment, else from the user's user-dirs.dirs, else ~/Pictures, else
    // `fallback`. Only absolute folders count.
    static std::filesystem::path picturesDir(const std::filesystem::path& fallback);
    // "k9patrol-YYYYMMDD-HHMMSS.png" in `dir`, with "-2", "-3", ... when that file exists.
    static std::filesystem::path freshName(const std::filesystem::path& dir);
};

} // namespace engine
