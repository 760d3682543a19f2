#pragma once
// A screen-space overlay: the root of a UI hierarchy, drawn over the 3D view whatever the camera.
// Its rectangle is the whole window; its children are laid out in canvas units. With
// ScaleWithScreenSize one canvas unit is scaleFactor pixels, where
//   scaleFactor = 2 ^ lerp(log2(width / refWidth), log2(height / refHeight), matchWidthOrHeight)
// so a layout authored for the reference resolution keeps its proportions in any window.
// Canvases draw in sortOrder (higher on top), then in creation order; inside a canvas later siblings
// draw on top. A Canvas below another canvas is laid out as an ordinary element of the outer one.
//
// Pointer events reach their handlers at the start of the update phase (see UiSystem).

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

#include <cstdint>

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, std::string_view> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

class Canvas final : public Component {
public:
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(CanvasScaleMode m) { scaleMode_ = m; }
    // Pixels; both sides must be positive (else the canvas falls back to 1 pixel per unit).
    Vector2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(const Vector2& r) { referenceResolution_ = r; }
    // 0 follows the width, 1 the height; clamped to 0..1.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }
    // Pixels per unit for ConstantPixelSize; must be positive.
    float constantScaleFactor() const { return scaleFactor_; }
    void setConstantScaleFactor(float f) { scaleFactor_ = f; }

    // Pixels per canvas unit for a window of width x height pixels.
    float scaleFactorFor(float width, float height) const;
    // Creation order among canvases, for stable draw order.
    std::uint64_t serial() const { return serial_; }

    template <class D>
    static void describe(D& d) {
        d.field("sortOrder", &Canvas::sortOrder_);
        d.field("scaleMode", &Canvas::scaleMode_);
        d.field("referenceResolution", &Canvas::referenceResolution_);
        d.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
        d.field("scaleFactor", &Canvas::scaleFactor_);
    }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    int sortOrder_ = 0;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800, 600};
    float matchWidthOrHeight_ = 0;
    float scaleFactor_ = 1;
    std::uint64_t serial_ = 0;
};

} // namespace engine
