#pragma once
// The game's window icon, drawn in code so that it needs no file: a police-blue badge with a yellow
// rim and a paw print, anti-aliased, on a transparent background.

#include <cstdint>
#include <vector>

namespace engine {

class WindowIcon {
public:
    // `size` x `size` RGBA pixels (8 bits each, rows top down, straight alpha); size 16..512.
    static std::vector<std::uint8_t> pixels(int size);
};

} // namespace engine
