#include "engine/ui/Sprite.h"

#include "engine/core/Serialization.h"
#include "engine/data/TextAsset.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

} // namespace

std::shared_ptr<const Sprite> Sprite::load(const std::filesystem::path& spriteDir, const std::string& name) {
    if (!isPlainName(name)) {
        throw LoadError(fmt::format("sprite name \"{}\" is not a plain name", name));
    }
    const auto path = spriteDir / (name + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), signature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        throw LoadError(fmt::format("{}: not a PNG file", path.string()));
    }
    const std::uint32_t w = bigEndian(head.data() + 16);
    const std::uint32_t h = bigEndian(head.data() + 20);
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide) {
        throw LoadError(fmt::format("{}: picture size {}x{} is outside 1..{}", path.string(), w, h, MaxSide));
    }
    return std::make_shared<Sprite>(name, static_cast<int>(w), static_cast<int>(h));
}

} // namespace engine
