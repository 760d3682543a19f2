#pragma once
// Shows the frame time on the Text of its object: "frame 16.7 ms  60 fps", averaged over `window`
// real seconds so the figure can be read.

#include "engine/core/Component.h"

namespace app {

class SandboxFrameText final : public engine::Component {
public:
    float window = 0.5f;

    template <class D>
    static void describe(D& d) {
        d.field("window", &SandboxFrameText::window);
    }

protected:
    void start() override;
    void update() override;

private:
    double sum_ = 0;
    int frames_ = 0;
};

} // namespace app
