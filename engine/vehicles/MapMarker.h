#pragma once
// Marks its object on every minimap: an icon (a sprite by name, or a filled circle) of a colour and a
// size in pixels, drawn where the object stands. Hidden markers, and markers whose object is inactive
// or who are disabled, are not drawn.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <string>

namespace engine {

class MapMarker final : public Component {
public:
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float size() const { return size_; }
    // Values <= 0 or not finite are refused with an error.
    void setSize(float pixels);
    const std::string& icon() const { return icon_; }
    void setIcon(std::string sprite) { icon_ = std::move(sprite); }
    bool rotateWithObject() const { return rotateWithObject_; }
    void setRotateWithObject(bool rotate) { rotateWithObject_ = rotate; }
    bool clampToEdge() const { return clampToEdge_; }
    void setClampToEdge(bool clamp) { clampToEdge_ = clamp; }

    void show() { shown_ = true; }
    void hide() { shown_ = false; }
    void setShown(bool shown) { shown_ = shown; }
    // Shown, enabled and on an active object: what minimaps draw.
    bool isShown() const { return shown_ && isActiveAndEnabled(); }

    template <class D>
    static void describe(D& d) {
        d.field("color", &MapMarker::color_);
        d.field("size", &MapMarker::size_, unit("pixels"));
        d.field("shown", &MapMarker::shown_);
        // A sprite name; "" draws a circle.
        d.field("icon", &MapMarker::icon_);
        // The icon turns with the object's heading.
        d.field("rotateWithObject", &MapMarker::rotateWithObject_);
        // Kept on the map's border while the object is outside the view.
        d.field("clampToEdge", &MapMarker::clampToEdge_);
        d.method("show", &MapMarker::show);
        d.method("hide", &MapMarker::hide);
        d.method("setShown", &MapMarker::setShown);
    }

protected:
    void awake() override;

private:
    Color color_{1, 1, 1, 1};
    float size_ = 16;
    bool shown_ = true;
    std::string icon_;
    bool rotateWithObject_ = false;
    bool clampToEdge_ = false;
};

} // namespace engine
