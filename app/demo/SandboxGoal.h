#pragma once
// A stand-in level goal for a gameplay scene whose missions are not built yet: when an object tagged
// `playerTag` enters its trigger while play is live, the level passes `delay` game seconds later
// through the level controller's result interface. Mission content replaces it.

#include "engine/core/Component.h"

#include <string>

namespace app {

class SandboxGoal final : public engine::Component {
public:
    std::string playerTag = "Player";
    float delay = 0.5f;

    template <class D>
    static void describe(D& d) {
        d.field("playerTag", &SandboxGoal::playerTag);
        d.field("delay", &SandboxGoal::delay);
    }

protected:
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool reached_ = false;
};

} // namespace app
