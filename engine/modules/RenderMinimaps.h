#pragma once
// Hands the vehicles module's minimaps and map markers to the renderer each frame, so neither module
// depends on the other.

#include "engine/render/MinimapView.h"

#include <vector>

namespace engine {

std::vector<MinimapView> collectMinimaps();

} // namespace engine
