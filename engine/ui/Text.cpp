/*
 * Keeps the font size within 0 to MaxFontSize, both when stored and when read.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

int Text::fontSize() const {
    return std::clamp(fontSize_, 0, MaxFontSize);
}

void Text::setFontSize(int size) {
    fontSize_ = std::clamp(size, 0, MaxFontSize);
}

} // namespace engine
