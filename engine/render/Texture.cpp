/*
 * Turns PNG, JPEG and SVG pictures, or patterns computed here, into tightly packed RGBA textures.
 * load finds a file by name and hands its bytes to decode, which takes the size from the header,
 * checks it against the limits and only then lets SDL2_image decode. decode and rasteriseSvg both
 * convert the surface to one pixel format and copy it row by row. A bad picture ends in a
 * LoadError, while load and builtIn return null when nothing matches the name.
 */
#include "engine/render/Texture.h"

#include "engine/core/Serialization.h"
#include "engine/data/TextAsset.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

using Decoder = SDL_Surface* (*)(SDL_RWops*);

// Width and height from a PNG or JPEG header without decoding, and SDL2_image's decoder for that
// format; false when neither is recognised.
bool headerSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h, Decoder& decoder) {
    static constexpr std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // IHDR comes first in a PNG: 8 signature bytes, 4 of chunk length, 4 of chunk type, then width
    // at 16 and height at 20, so 24 bytes hold all that is read.
    if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        w = bigEndian(b.data() + 16);
        h = bigEndian(b.data() + 20);
        decoder = IMG_LoadPNG_RW;
        return true;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walk the segments to the first start-of-frame marker.
        std::size_t i = 2;
        // The furthest read in the loop is b[i + 8], which this bound covers.
        while (i + 9 < b.size()) {
            if (b[i] != 0xFF) {
                return false;
            }
            const std::uint8_t marker = b[i + 1];
            const std::size_t length = (std::size_t(b[i + 2]) << 8) | b[i + 3];
            // C4, C8 and CC fall inside the frame marker range but do not start a frame, so their
            // bytes must not be taken for a size.
            const bool sof =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // Height is stored before width, after the two length bytes and one byte of sample
                // precision.
                h = (std::uint32_t(b[i + 5]) << 8) | b[i + 6];
                w = (std::uint32_t(b[i + 7]) << 8) | b[i + 8];
                decoder = IMG_LoadJPG_RW;
                return true;
            }
            // The length counts its own two bytes, so a smaller value is malformed.
            if (length < 2) {
                return false;
            }
            // The extra 2 is for the marker, which the length leaves out: a segment at 2 with
            // length 16 puts the next marker at 20.
            i += 2 + length;
        }
    }
    return false;
}

// A JPEG ends with its end-of-image marker (a few bytes of padding may follow). libjpeg decodes a cut
// file without an error, greying out what is missing, so a picture without it is refused.
bool jpegIsComplete(std::span<const std::uint8_t> b) {
    // Only the last 64 bytes are searched, from the end backwards. For 100 bytes `from` is 36 and
    // the last pair tried is 36 and 37; with fewer than 2 bytes the loop does not run, so i - 2
    // cannot wrap.
    const std::size_t from = b.size() > 64 ? b.size() - 64 : 0;
    for (std::size_t i = b.size(); i >= from + 2; --i) {
        if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) {
            return true;
        }
    }
    return false;
}

} // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : Asset(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

std::shared_ptr<const Texture> Texture::decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                               const std::string& what) {
    return decode(bytes, name, what, MaxPixels);
}

std::shared_ptr<const Texture> Texture::decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                               const std::string& what, std::int64_t maxPixels) {
    // A caller can tighten the limit but not raise it; zero or a negative value becomes 1.
    maxPixels = std::clamp<std::int64_t>(maxPixels, 1, MaxPixels);
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    Decoder decoder = nullptr;
    if (!headerSize(bytes, w, h, decoder)) {
        throw LoadError(fmt::format("{}: not a PNG or JPEG picture", what));
    }
    // Both limits matter: 4096x4096 is exactly MaxPixels and passes, while 8192x8192 passes the
    // side check but has four times too many pixels.
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide || std::int64_t(w) * h > maxPixels) {
        throw LoadError(fmt::format("{}: picture size {}x{} is outside 1..{} per side or over {} pixels",
                                    what, w, h, MaxSide, maxPixels));
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Only the format whose header was checked: left to guess (even when told a type), SDL2_image may
    // take the bytes for another format (an SVG, say) and decode it at a size the check never saw.
    SDL_Surface* decoded = rw ? decoder(rw) : nullptr;
    // The decoder leaves the stream open, so it is closed here whether or not decoding worked.
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!decoded) {
        throw LoadError(fmt::format("{}: cannot decode the picture ({})", what, IMG_GetError()));
    }
    if (decoder == IMG_LoadJPG_RW && !jpegIsComplete(bytes)) {
        SDL_FreeSurface(decoded);
        throw LoadError(fmt::format("{}: the JPEG picture is cut short (no end-of-image marker)", what));
    }
    // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
    // the texture keeps.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        throw LoadError(fmt::format("{}: cannot convert the picture ({})", what, SDL_GetError()));
    }
    // The copy below is sized from the header, so a smaller surface would be read past its end.
    if (rgba->w != static_cast<int>(w) || rgba->h != static_cast<int>(h)) {
        SDL_FreeSurface(rgba);
        throw LoadError(fmt::format("{}: decoded size differs from the header", what));
    }
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because SDL may pad them: pitch can be larger than w * 4.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + std::size_t(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(name, static_cast<int>(w), static_cast<int>(h), std::move(pixels));
}

std::shared_ptr<const Texture> Texture::rasteriseSvg(const std::filesystem::path& file, int width, int height,
                                                     const std::string& name) {
    // Checked before the file is opened, since the requested size decides how much the rasteriser
    // allocates.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide ||
        std::int64_t(width) * height > MaxPixels) {
        throw LoadError(
            fmt::format("{}: {}x{} pixels is outside the picture limits", file.string(), width, height));
    }
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        throw LoadError(fmt::format("{}: cannot be opened ({})", file.string(), SDL_GetError()));
    }
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!drawn) {
        throw LoadError(fmt::format("{}: cannot draw the SVG picture ({})", file.string(), IMG_GetError()));
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        throw LoadError(fmt::format("{}: cannot convert the picture ({})", file.string(), SDL_GetError()));
    }
    // The texture takes the size of the surface actually drawn, which may differ from the
    // requested one when the drawing's proportions are kept.
    const int w = rgba->w;
    const int h = rgba->h;
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + std::size_t(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(name, w, h, std::move(pixels));
}

// The name is checked before it becomes part of a path. The first extension found wins: with both
// a .png and a .jpg present the .jpg is ignored, and a broken .png throws instead of falling
// through to it.
std::shared_ptr<const Texture> Texture::load(const std::filesystem::path& dir, const std::string& name) {
    if (!isPlainName(name)) {
        throw LoadError(fmt::format("texture name \"{}\" is not a plain name", name));
    }
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        const auto path = dir / (name + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            continue;
        }
        // The ceiling comes to 67,174,400 bytes, which also keeps the size within the int that
        // decode hands to SDL.
        const auto size = std::filesystem::file_size(path, ec);
        // Compressed files far larger than the biggest allowed picture are refused unread.
        if (ec || size > std::uintmax_t(MaxPixels) * 4 + 65536) {
            throw LoadError(fmt::format("{}: file too large", path.string()));
        }
        // If the file cannot be opened the vector stays empty, and decode refuses it with a
        // LoadError.
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        return decode(bytes, name, path.string());
    }
    return nullptr;
}

std::shared_ptr<const Texture> Texture::grid(std::string name, int size, int cells) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    // Both max calls keep the divisors at 1 or more, even for zero cells or more cells than
    // pixels. The defaults give 256 / 8 = 32 pixels per cell.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The first two pixels of a cell are line, so with 32-pixel cells x = 32 and 33 are
            // bright. Pixel (40, 5) is off the lines in cell (1, 0), an odd sum, and gets 175.
            const bool line = x % cell < 2 || y % cell < 2;
            const bool checker = ((x / cell) + (y / cell)) % 2 == 0;
            const std::uint8_t v = line ? 235 : (checker ? 190 : 175);
            std::uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return std::make_shared<Texture>(std::move(name), size, size, std::move(px));
}

std::shared_ptr<const Texture> Texture::white(std::string name) {
    // 2 x 2 pixels of 4 bytes make the 16 bytes, all 255: opaque white.
    return std::make_shared<Texture>(std::move(name), 2, 2, std::vector<std::uint8_t>(16, 255));
}

// The match is case-sensitive, and each successful call builds a new texture.
std::shared_ptr<const Texture> Texture::builtIn(std::string_view name) {
    if (name == "Grid") {
        return grid();
    }
    if (name == "White") {
        return white();
    }
    return nullptr;
}

} // namespace engine
