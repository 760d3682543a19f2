#pragma once
// Steps through the information popups of a gameplay scene, one per call, wrapping after the last.
// Last one wins: the latest popups_menu is the instance.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class popups_menu : public engine::Component {
public:
    inline static engine::Ref<popups_menu> instance;

    // Children are the popups, in order.
    engine::Ref<engine::Transform> parentPanel;
    // The next popup to show.
    int index = 0;

    template <class D>
    static void describe(D& d) {
        d.field("parentPanel", &popups_menu::parentPanel);
        d.field("index", &popups_menu::index);
        d.method("panelActive", &popups_menu::panelActive);
        d.method("ok_button", &popups_menu::ok_button);
    }

    // Shows popup `index` and hides the gameplay controls; the popup closes itself with its own controls.
    void panelActive();
    void ok_button();

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
