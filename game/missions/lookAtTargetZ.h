#pragma once
// Turns its object toward a target in physics steps: at once (def), smoothed through a pivot by
// `speed` percent per step (t1), or not at all (t2).

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <string_view>
#include <utility>

namespace game {

class lookAtTargetZ : public engine::Component {
public:
    enum class t { def = 0, t1 = 1, t2 = 2 };

    t type = t::def;
    // Percent of the remaining turn per physics step (t1).
    float speed = 0;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> xcv;

    template <class D>
    static void describe(D& d) {
        d.field("type", &lookAtTargetZ::type);
        d.field("speed", &lookAtTargetZ::speed);
        d.field("target", &lookAtTargetZ::target);
    }

protected:
    void start() override;
    void fixedUpdate() override;
};

} // namespace game

template <>
struct engine::EnumNames<game::lookAtTargetZ::t> {
    static constexpr std::pair<game::lookAtTargetZ::t, std::string_view> values[] = {
        {game::lookAtTargetZ::t::def, "def"}, {game::lookAtTargetZ::t::t1, "t1"}, {game::lookAtTargetZ::t::t2, "t2"}};
};
