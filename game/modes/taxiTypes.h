/*
 * Holds plain records without behaviour: each describe hands a visitor the names and member
 * pointers of its struct's fields, and the EnumNames tables pair the enumerators with text. The
 * enumerators with value 0 are the defaults, so an untouched leg is a walking one that ends by
 * trigger.
 */
#pragma once
// The taxi mode's value types: walking or driving, how a leg ends, a start position and a leg.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// The numbers are written out, so reordering the enumerators does not change the value behind a
// name.
enum class gstate : std::int32_t { player = 0, car = 1 };
enum class taskType : std::int32_t { trigger = 0, none = 1 };

struct strPoses {
    std::int32_t index = 0;
    gstate state = gstate::player;
    engine::Ref<engine::Transform> pos;
    bool activeInStart = false;

    template <class D>
    static void describe(D& d) {
        d.field("index", &strPoses::index);
        d.field("state", &strPoses::state);
        d.field("pos", &strPoses::pos);
        d.field("activeInStart", &strPoses::activeInStart);
    }
};

struct flowSh {
    gstate plyState = gstate::player;
    std::int32_t playerIndex = 0;
    taskType tType = taskType::trigger;
    engine::Ref<engine::GameObject> trigger_go;
    bool cutscenePlay = false;
    bool disablePreviousPlayer = false;
    bool ogetCarTrigger = false;
    std::int32_t oCarTriggerNumber = 0;

    // A visitor sees only what is listed here, so a new field needs its own line. The name is a
    // separate string, and renaming the member alone leaves it as it was.
    template <class D>
    static void describe(D& d) {
        d.field("plyState", &flowSh::plyState);
        d.field("playerIndex", &flowSh::playerIndex);
        d.field("tType", &flowSh::tType);
        d.field("trigger_go", &flowSh::trigger_go);
        d.field("cutscenePlay", &flowSh::cutscenePlay);
        d.field("disablePreviousPlayer", &flowSh::disablePreviousPlayer);
        d.field("ogetCarTrigger", &flowSh::ogetCarTrigger);
        d.field("oCarTriggerNumber", &flowSh::oCarTriggerNumber);
    }
};

} // namespace game

// A specialization of an engine template has to stand in a namespace enclosing engine, hence
// outside game. A new enumerator needs its own pair, since the table is not derived from the enum.
template <>
struct engine::EnumNames<game::gstate> {
    static constexpr std::pair<game::gstate, std::string_view> values[] = {{game::gstate::player, "player"},
                                                                           {game::gstate::car, "car"}};
};

template <>
struct engine::EnumNames<game::taskType> {
    static constexpr std::pair<game::taskType, std::string_view> values[] = {{game::taskType::trigger, "trigger"},
                                                                             {game::taskType::none, "none"}};
};
