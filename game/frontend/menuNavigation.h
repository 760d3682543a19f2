#pragma once
// Keyboard and game-pad control of a menu's buttons. One button has the focus, marked by the
// `highlight` frame; the menu axes (arrow keys, WASD, d-pad, left stick) move it to the nearest
// button in that direction on screen, "Submit" (Enter, Space, pad A) clicks it, "Cancel" (Escape, pad
// B) clicks the scope's cancel button. The pointer hovering a button gives it the focus, so mouse and
// keys never disagree about which button is meant.
//
// Scopes are the menu's layers (main panel, then the panels that open over it): the focus moves only
// among the buttons of the last scope whose root is shown. A full-screen ad drawn above the menu takes
// the keys first, so a pad player can close it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace game {

class menuNavigation : public engine::Component {
public:
    struct scope {
        engine::Ref<engine::GameObject> root;
        // Focused when the scope opens; else the first button.
        engine::Ref<engine::Button> first;
        // Clicked by "Cancel"; none: Cancel does nothing here.
        engine::Ref<engine::Button> cancel;
        template <class D>
        static void describe(D& d) {
            d.field("root", &scope::root);
            d.field("first", &scope::first);
            d.field("cancel", &scope::cancel);
        }
    };

    std::vector<scope> scopes;
    // A frame drawn around the focused button (a root-level child of the menu's canvas).
    engine::Ref<engine::RectTransform> highlight;
    // Canvas units the frame reaches past the button on each side.
    float highlightMargin = 6;
    std::string horizontalAxis = "MenuHorizontal";
    std::string verticalAxis = "MenuVertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    // Real seconds before a held direction repeats, and between repeats.
    float repeatDelay = 0.4f;
    float repeatInterval = 0.12f;

    template <class D>
    static void describe(D& d) {
        using C = menuNavigation;
        d.field("scopes", &C::scopes);
        d.field("highlight", &C::highlight);
        d.field("highlightMargin", &C::highlightMargin);
        d.field("horizontalAxis", &C::horizontalAxis);
        d.field("verticalAxis", &C::verticalAxis);
        d.field("submitButton", &C::submitButton);
        d.field("cancelButton", &C::cancelButton);
        d.field("repeatDelay", &C::repeatDelay);
        d.field("repeatInterval", &C::repeatInterval);
        d.method("focus", &C::focusObject);
    }

    engine::Button* focused() const { return focused_.get(); }
    void focus(engine::Button* button);
    void focusObject(engine::GameObject* button);
    // Moves the focus one step toward `direction` (screen axes, +y up); false when no button lies that way.
    bool move(engine::Vector2 direction);
    // Clicks the focused button, as a pointer click would; false when nothing is focused or clickable.
    bool submit();

    // The buttons that can take the focus now, in scene order.
    std::vector<engine::Button*> candidates() const;
    // The scope whose buttons take the focus now; null when none is shown.
    const scope* activeScope() const;

protected:
    void update() override;
    void lateUpdate() override;

private:
    // Interactable buttons on a shown canvas drawn above this menu (an ad's close control), if any.
    std::vector<engine::Button*> overlayButtons() const;
    void readDirection(float h, float v);

    engine::Ref<engine::Button> focused_;
    engine::Ref<engine::Button> hovered_;
    const scope* lastScope_ = nullptr;
    engine::Vector2 heldDirection_;
    float heldFor_ = 0;
    float nextRepeat_ = 0;
};

} // namespace game
