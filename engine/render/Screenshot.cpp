/*
 * Encodes an RGBA frame as PNG and writes it to disk, and works out a folder and an unused file
 * name for it. writePng encodes in memory first and touches the disk only when that succeeds. The
 * three functions share no state: the folder from picturesDir can go to freshName, and the
 * resulting path to writePng, which creates missing folders.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// Callback for stb_image_write: `context` is the output vector. The encoder may deliver its data
// in several pieces, so each one is appended.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::string Screenshot::writePng(const std::filesystem::path& file, int width, int height,
                                 const std::vector<std::uint8_t>& rgba) {
    if (width < 1 || height < 1 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        return "no frame to save";
    }
    std::vector<std::uint8_t> encoded;
    if (!stbi_write_png_to_func(&appendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) {
        return "cannot encode the picture";
    }
    std::error_code ec;
    // A bare file name has no parent to create. An error here is not checked, since opening the
    // file below would then fail and report it.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::filesystem::path temp = file.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.data()),
                  static_cast<std::streamsize>(encoded.size()));
        // Buffered bytes may reach the disk only on closing, so the stream is tested after
        // close(). The same test catches a failed open.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return "cannot write " + file.string();
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

std::filesystem::path Screenshot::picturesDir(const std::filesystem::path& fallback) {
    // The environment wins over the file, as for the other XDG folders.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') {
        return env;
    }
    const char* home = std::getenv("HOME");
    // Without a home folder neither the settings file's $HOME nor ~/Pictures can be resolved.
    if (!home || !*home) {
        return fallback;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path dirs =
        std::filesystem::path(config && *config ? config : std::string(home) + "/.config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
        // XDG_PICTURES_DIR="$HOME/Pictures"
        const std::string key = "XDG_PICTURES_DIR=\"";
        // An empty line fails the prefix test first, so back() is never called on it.
        if (line.rfind(key, 0) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME=/home/a, the value $HOME/Pics becomes /home/a/Pics. A value that is still not
        // absolute is passed over and the search goes on.
        if (value.rfind("$HOME", 0) == 0) {
            value = std::string(home) + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    std::error_code ec;
    const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    // This guess counts only if the folder exists, unlike a folder the user has configured, which
    // is returned unchecked.
    if (std::filesystem::is_directory(pictures, ec)) {
        return pictures;
    }
    return fallback;
}

std::filesystem::path Screenshot::freshName(const std::filesystem::path& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    std::filesystem::path candidate = dir / (std::string("k9patrol-") + stamp + ".png");
    // Stamps are only exact to the second, so two pictures in one second need the suffix. The
    // search ends at "-999", and that name is returned without a further check. The name is not
    // reserved: the file appears only when it is written.
    for (int n = 2; std::filesystem::exists(candidate, ec) && n < 1000; ++n) {
        candidate = dir / (std::string("k9patrol-") + stamp + "-" + std::to_string(n) + ".png");
    }
    return candidate;
}

} // namespace engine
