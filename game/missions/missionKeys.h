#pragma once
// Keyboard and pad for the screen buttons of the police-dog scene: "Submit" (Return, pad Start) clicks
// the first shown button of `submit` (the objective's OK, Next Level, Restart...), "Cancel" (Escape,
// pad Back) the first shown button of `cancel` (Pause during play, Resume in the pause menu). The
// buttons stay the one place that decides what a press does; this only presses them.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <string>
#include <vector>

namespace game {

class missionKeys : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> submit;
    std::vector<engine::Ref<engine::Button>> cancel;
    std::string submitName = "Submit";
    std::string cancelName = "Cancel";

    template <class D>
    static void describe(D& d) {
        d.field("submit", &missionKeys::submit);
        d.field("cancel", &missionKeys::cancel);
        d.field("submitName", &missionKeys::submitName);
        d.field("cancelName", &missionKeys::cancelName);
    }

protected:
    void update() override;

private:
    static bool press(const std::vector<engine::Ref<engine::Button>>& buttons);
};

} // namespace game
