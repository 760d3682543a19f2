#pragma once
// Animation check: cross-fades through the named clips, one a second with a second's hold, forever.

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class scriptAnimLegacyTesting final : public engine::Component {
public:
    std::vector<std::string> arrayAnimsNames;
    engine::Ref<engine::Animation> anim;
    int32_t index = 0;

    template <class D>
    static void describe(D& d) {
        d.field("arrayAnimsNames", &scriptAnimLegacyTesting::arrayAnimsNames);
        d.field("anim", &scriptAnimLegacyTesting::anim);
        d.field("index", &scriptAnimLegacyTesting::index);
    }

protected:
    void start() override;

private:
    engine::Sequence cycle();
};

} // namespace game
