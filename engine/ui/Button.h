#pragma once
// A clickable element. A click is a release over the same button that got the press; it invokes
// onClick during the update phase (see UiSystem), at any time scale. A non-interactable button still
// catches the pointer (nothing beneath it is clicked) but does not click and shows the disabled tint.
// A disabled Button component, or one on an inactive object, is not a pointer handler at all.
//
// With the ColorTint transition the target graphic is tinted by the colour of the button's state,
// fading over fadeDuration seconds of unscaled time. With SpriteSwap the target Image shows the
// state's sprite instead (its own sprite when the state names none): the UI art's normal, pressed
// and disabled buttons ("button_blue_pressed").

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ButtonTransition { None, ColorTint, SpriteSwap };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

template <>
struct EnumNames<ButtonTransition> {
    static constexpr std::pair<ButtonTransition, std::string_view> values[] = {
        {ButtonTransition::None, "None"},
        {ButtonTransition::ColorTint, "ColorTint"},
        {ButtonTransition::SpriteSwap, "SpriteSwap"}};
};

struct SpriteState {
    AssetRef<Sprite> highlightedSprite;
    AssetRef<Sprite> pressedSprite;
    AssetRef<Sprite> disabledSprite;

    template <class D>
    static void describe(D& d) {
        d.field("highlightedSprite", &SpriteState::highlightedSprite);
        d.field("pressedSprite", &SpriteState::pressedSprite);
        d.field("disabledSprite", &SpriteState::disabledSprite);
    }
};

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    // Multiplies the state colour; 1..5 in practice.
    float colorMultiplier = 1;
    // Seconds of unscaled time; 0 switches at once.
    float fadeDuration = 0.1f;

    template <class D>
    static void describe(D& d) {
        d.field("normalColor", &ColorBlock::normalColor);
        d.field("highlightedColor", &ColorBlock::highlightedColor);
        d.field("pressedColor", &ColorBlock::pressedColor);
        d.field("disabledColor", &ColorBlock::disabledColor);
        d.field("colorMultiplier", &ColorBlock::colorMultiplier);
        d.field("fadeDuration", &ColorBlock::fadeDuration);
    }
};

class Button final : public Component, public PointerTarget {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    ButtonTransition transition() const { return transition_; }
    void setTransition(ButtonTransition t) { transition_ = t; }
    // Defaults to the object's own Graphic when not set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { targetGraphic_ = Ref<Graphic>(g); }
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);
    const SpriteState& spriteState() const { return sprites_; }
    void setSpriteState(const SpriteState& s) { sprites_ = s; }

    EventList& onClick() { return onClick_; }
    SelectionState state() const { return state_; }

    bool handlesPress() const override { return true; }
    void pointerEnter(const PointerEvent& e) override;
    void pointerExit(const PointerEvent& e) override;
    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void pointerClick(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("interactable", &Button::interactable_);
        d.field("transition", &Button::transition_);
        d.field("targetGraphic", &Button::targetGraphic_);
        d.field("colors", &Button::colors_);
        d.field("spriteState", &Button::sprites_);
        d.field("onClick", &Button::onClick_);
        d.method("setInteractable", &Button::setInteractable);
    }

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    SelectionState wantedState() const;
    Color stateColor(SelectionState s) const;
    // Moves to the wanted state, fading unless `instant`.
    void refresh(bool instant);
    void applyTint(const Color& c);
    void applySprite();

    bool interactable_ = true;
    ButtonTransition transition_ = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    SpriteState sprites_;
    EventList onClick_;

    SelectionState state_ = SelectionState::Normal;
    int hovering_ = 0;
    int pressing_ = 0;
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    Color current_ = Color::white();
    float fadeElapsed_ = 0;
};

} // namespace engine
