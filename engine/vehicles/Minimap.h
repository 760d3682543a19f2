#pragma once
// A top-down map around a target: an orthographic view looking straight down from `height` above the
// target, `orthographicSize` metres from its centre to its top edge, map-up along the target's
// heading (`rotateWithTarget`) or world +z, drawn into a screen rectangle (the `frame` element's, or
// `screenRect`). Headless it only keeps this state; the renderer draws the view and the markers.
//
// After every frame's updates the minimap's own transform is put at the view's eye, looking down with
// its up along map-up, so a camera there sees exactly the map.
//
// Mapping: a world point maps to the map by its offset from the view centre in the ground plane,
// measured along map-right and map-up, over the half extents (orthographicSize * aspect across,
// orthographicSize up). Normalised map coordinates run (0, 0) bottom-left to (1, 1) top-right; screen
// pixels have their origin at the window's top-left, +y down, as UI rectangles do.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class MapMarker;
class RectTransform;
class Transform;

// A pixel rectangle as scene data writes it.
struct MinimapRect {
    float x = 0;
    float y = 0;
    float width = 200;
    float height = 200;

    template <class D>
    static void describe(D& d) {
        d.field("x", &MinimapRect::x);
        d.field("y", &MinimapRect::y);
        d.field("width", &MinimapRect::width);
        d.field("height", &MinimapRect::height, unit("m"));
    }
};

// Where and how to draw one marker on one minimap.
struct MinimapMarkerPlacement {
    const MapMarker* marker = nullptr;
    // Centre in pixels (top-left origin, +y down).
    Vector2 screen;
    float sizePixels = 0;
    Color color;
    // Clockwise on screen, 0 = pointing up.
    float rotationDegrees = 0;
    // Pinned to the map's border (the object is outside the view).
    bool clamped = false;
    std::string icon;
};

class Minimap final : public Component {
public:
    // Every shown minimap of the live scenes, in creation order.
    static std::vector<Minimap*> shownMinimaps();

    Transform* target() const { return target_.get(); }
    void setTarget(Transform* target) { target_ = target; }
    float height() const { return height_; }
    void setHeight(float metres) { height_ = metres; }
    float orthographicSize() const { return orthographicSize_; }
    // Values <= 0 or not finite are refused with an error.
    void setOrthographicSize(float metres);
    bool rotateWithTarget() const { return rotateWithTarget_; }
    void setRotateWithTarget(bool rotate) { rotateWithTarget_ = rotate; }
    RectTransform* frame() const { return frame_.get(); }
    void setFrame(RectTransform* frame) { frame_ = frame; }
    void setScreenRect(const Rect& pixels);
    const Color& backgroundColor() const { return backgroundColor_; }

    // Enabled, active, and its frame (if any) active.
    bool isShown() const;
    // Pixels, top-left origin, +y down: the frame's laid-out rectangle, else `screenRect`.
    Rect screenRect() const;
    // Width over height of the screen rectangle (1 when degenerate).
    float aspect() const;
    // World point under the map's centre (the target's position, else the minimap's own).
    Vector3 viewCenter() const;
    // Heading of map-up about +y, degrees (0 = +z, 90 = +x).
    float viewYawDegrees() const;

    // (0, 0) bottom-left .. (1, 1) top-right; outside that range when the point is off the map.
    Vector2 worldToMapNormalizedUnclamped(const Vector3& world) const;
    // The same, or nothing when the point is off the map.
    std::optional<Vector2> worldToMapNormalized(const Vector3& world) const;
    // Pixels (top-left origin, +y down); may lie outside the screen rectangle.
    Vector2 worldToScreen(const Vector3& world) const;
    // Where to draw `marker`, or nothing when it is hidden or off the map (and not clamped).
    std::optional<MinimapMarkerPlacement> placement(const MapMarker& marker) const;
    // Placements of every shown marker of the live scenes that is on this map, in creation order.
    std::vector<MinimapMarkerPlacement> visibleMarkers() const;

    template <class D>
    static void describe(D& d) {
        d.field("target", &Minimap::target_);
        d.field("height", &Minimap::height_, unit("m"));
        d.field("orthographicSize", &Minimap::orthographicSize_, unit("m"));
        d.field("rotateWithTarget", &Minimap::rotateWithTarget_);
        d.field("frame", &Minimap::frame_);
        // Used without a frame.
        d.field("screenRect", &Minimap::screenRect_, unit("pixels"));
        d.field("backgroundColor", &Minimap::backgroundColor_);
    }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    Ref<Transform> target_;
    float height_ = 100;
    float orthographicSize_ = 40;
    bool rotateWithTarget_ = true;
    Ref<RectTransform> frame_;
    MinimapRect screenRect_;
    Color backgroundColor_{0.15f, 0.15f, 0.15f, 1};
};

} // namespace engine
