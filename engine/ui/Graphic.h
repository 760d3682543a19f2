#pragma once
// Base of what the UI draws (Image, Text): a colour, whether it catches the pointer, and the tint a
// button's colour transition puts on it. Drawn while the component is enabled and its object active.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Only raycast targets are hit by the pointer; others let it through to what lies beneath.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    // Set by colour transitions (Button); white when none applies.
    Color tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }
    // What the renderer uses: colour times tint.
    Color drawColor() const { return color_ * tint_; }
    // Null when the object has none (the graphic is then not laid out or drawn).
    RectTransform* rectTransform() const;

    template <class D>
    static void describe(D& d) {
        d.field("color", &Graphic::color_);
        d.field("raycastTarget", &Graphic::raycastTarget_);
    }

protected:
    Graphic() = default;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Color tint_ = Color::white();
};

} // namespace engine
