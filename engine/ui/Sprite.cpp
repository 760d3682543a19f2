/*
 * Builds sprites from a name and a folder without decoding the picture: only the pixel size is
 * found, from a PNG header, or from a slice file or the root element of an SVG. A picture that is
 * not there gives null, while a bad name or an unusable size throws LoadError, so callers can tell
 * the two apart. Both loaders check the name before it becomes part of a path.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Serialization.h"
#include "engine/data/DataReader.h"
#include "engine/data/TextAsset.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace engine {

namespace {

// Bytes are widened before shifting, since a first byte of 0x80 or more shifted by 24 would
// overflow int. The bytes 0, 0, 1, 2 give 258.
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
    // The byte count is tested first, so a shorter file is refused rather than read as zeros.
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), signature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        throw LoadError(fmt::format("{}: not a PNG file", path.string()));
    }
    const std::uint32_t w = bigEndian(head.data() + 16);
    const std::uint32_t h = bigEndian(head.data() + 20);
    // Checked while still unsigned, so both sizes are known to fit in an int before the casts.
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide) {
        throw LoadError(fmt::format("{}: picture size {}x{} is outside 1..{}", path.string(), w, h, MaxSide));
    }
    return std::make_shared<Sprite>(name, static_cast<int>(w), static_cast<int>(h));
}

std::shared_ptr<const Sprite> Sprite::loadSvg(const std::filesystem::path& uiDir, const std::string& name) {
    if (!isPlainName(name)) {
        throw LoadError(fmt::format("sprite name \"{}\" is not a plain name", name));
    }
    const auto path = uiDir / (name + ".svg");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    SpriteBorder border;
    const auto slice = uiDir / (name + ".slice.json");
    if (std::filesystem::is_regular_file(slice, ec)) {
        const Json doc = DataReader::readFile(slice);
        const DataReader r(doc, slice.string());
        r.expectObject({"width", "height", "border"});
        w = static_cast<int>(r.integer("width", 0, 1, MaxSide));
        h = static_cast<int>(r.integer("height", 0, 1, MaxSide));
        if (auto b = r.object("border")) {
            b->expectObject({"left", "top", "right", "bottom"});
            border.left = b->number("left", 0, 0, static_cast<float>(MaxSide));
            border.top = b->number("top", 0, 0, static_cast<float>(MaxSide));
            border.right = b->number("right", 0, 0, static_cast<float>(MaxSide));
            border.bottom = b->number("bottom", 0, 0, static_cast<float>(MaxSide));
        }
    }
    // Zero marks a size the slice file did not give. If either is zero, both are taken from the
    // SVG.
    if (w == 0 || h == 0) {
        // The root element's size: width="64" height="64" (pixels, the unit the art uses).
        std::ifstream in(path);
        // Only the first 4096 bytes are searched, so the root tag has to give its size within
        // them.
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
        const auto svgAt = head.find("<svg");
        // The leading whitespace keeps width from matching inside stroke-width. Plain numbers and
        // px are accepted; a size such as 100% or 10em fails to match and ends in the error below.
        static const std::regex width(R"(\swidth\s*=\s*"([0-9.]+)(px)?")"),
            height(R"(\sheight\s*=\s*"([0-9.]+)(px)?")");
        std::smatch mw, mh;
        const std::string root =
            svgAt == std::string::npos ? std::string() : head.substr(svgAt, head.find('>', svgAt) - svgAt);
        if (!std::regex_search(root, mw, width) || !std::regex_search(root, mh, height)) {
            throw LoadError(
                fmt::format("{}: the <svg> element gives no width and height in pixels", path.string()));
        }
        w = static_cast<int>(std::stof(mw[1].str()));
        h = static_cast<int>(std::stof(mh[1].str()));
    }
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide) {
        throw LoadError(fmt::format("{}: picture size {}x{} is outside 1..{}", path.string(), w, h, MaxSide));
    }
    // At width 96, borders of 24 and 24 leave 48 to stretch, while 48 and 48 leave none and are
    // refused. Without a slice file the border is zero and passes.
    if (border.left + border.right >= static_cast<float>(w) ||
        border.top + border.bottom >= static_cast<float>(h)) {
        throw LoadError(fmt::format("{}: the border leaves no middle to stretch", slice.string()));
    }
    auto sprite = std::make_shared<Sprite>(name, w, h);
    sprite->border_ = border;
    sprite->svg_ = path;
    return sprite;
}

} // namespace engine
