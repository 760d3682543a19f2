#pragma once
// The level-designer base of the mode controllers: two testing fields editable in the scene, read by
// nobody.

#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class LevelDesignerPr : public engine::Component {
public:
    bool zTestingOpt = false;
    std::int32_t zTestingOpt_i = 0;

    template <class D>
    static void describe(D& d) {
        d.field("zTestingOpt", &LevelDesignerPr::zTestingOpt);
        d.field("zTestingOpt_i", &LevelDesignerPr::zTestingOpt_i);
    }

protected:
    void awake() override {}
};

} // namespace game
