#pragma once
// A trigger zone that shows when something is inside: its MeshRenderer turns `occupiedColor` on the
// first enter and back to `emptyColor` when the last one leaves. Counts enters and exits.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace app {

class SandboxTrigger final : public engine::Component {
public:
    engine::Color emptyColor{0.2f, 0.5f, 1.0f, 0.45f};
    engine::Color occupiedColor{1.0f, 0.35f, 0.2f, 0.6f};

    int inside() const { return inside_; }
    int enters() const { return enters_; }
    int exits() const { return exits_; }

    template <class D>
    static void describe(D& d) {
        d.field("emptyColor", &SandboxTrigger::emptyColor);
        d.field("occupiedColor", &SandboxTrigger::occupiedColor);
    }

protected:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void show();

    int inside_ = 0;
    int enters_ = 0;
    int exits_ = 0;
};

} // namespace app
