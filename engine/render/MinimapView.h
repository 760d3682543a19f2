#pragma once
// What the renderer needs to draw one minimap: a top-down orthographic view drawn into a screen
// rectangle, and markers on top of it. The module that owns minimaps fills these in each frame
// through RenderSystem::setMinimapProvider, so the renderer does not depend on it.

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Rect.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MinimapMarkerView {
    // Centre in pixels, top-left origin, +y down.
    Vector2 screen;
    float sizePixels = 16;
    Color color = Color::white();
    // Clockwise on screen, 0 = up.
    float rotationDegrees = 0;
    // A sprite name; empty draws a filled circle.
    std::string icon;
};

struct MinimapView {
    // The view's eye and rotation (looking down its forward, its up is map-up).
    Vector3 position;
    Quaternion rotation;
    // Half the vertical extent, metres.
    float orthographicSize = 40;
    float farClip = 1100;
    // Pixels, top-left origin, +y down.
    Rect screenRect;
    Color backgroundColor{0.15f, 0.15f, 0.15f, 1};
    std::vector<MinimapMarkerView> markers;
    // Drawn after this many entries of the UI's draw list, so panels and overlays laid out later cover
    // it (its frame's RectTransform::drawSlot); by default on top of the whole UI.
    std::size_t uiSlot = static_cast<std::size_t>(-1);
};

using MinimapProvider = std::function<std::vector<MinimapView>()>;

} // namespace engine
