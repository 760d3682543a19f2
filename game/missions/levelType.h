#pragma once
// The mission type of a police-dog level, the level's mission configuration and the HUD objects the
// mode controller needs. Stored in scene data by their names.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

enum class levelType : std::int32_t {
    bombDiffuse = 0,
    catchTheif = 1,
    findSomthing = 2,
    firstAid = 3,
};

// One level's mission, copied whole into the mode controller when the level starts.
struct gameData {
    levelType currentType = levelType::bombDiffuse;
    // Bomb position (bombDiffuse) or first-aid delivery point (firstAid).
    engine::Ref<engine::Transform> location;
    // The object to find (findSomthing).
    engine::Ref<engine::Transform> thing;
    // Pose of the start-of-level camera shot.
    engine::Ref<engine::Transform> optCutCam;
    bool useTime = false;
    // Seconds allowed when useTime is set.
    std::int32_t time = 0;

    template <class D>
    static void describe(D& d) {
        d.field("currentType", &gameData::currentType);
        d.field("location", &gameData::location);
        d.field("thing", &gameData::thing);
        d.field("optCutCam", &gameData::optCutCam);
        d.field("useTime", &gameData::useTime);
        d.field("time", &gameData::time);
    }
};

struct gameScreenComponents {
    engine::Ref<engine::GameObject> timeBar;
    engine::Ref<engine::GameObject> navigationBar;
    engine::Ref<engine::GameObject> distanceBar;

    template <class D>
    static void describe(D& d) {
        d.field("timeBar", &gameScreenComponents::timeBar);
        d.field("navigationBar", &gameScreenComponents::navigationBar);
        d.field("distanceBar", &gameScreenComponents::distanceBar);
    }
};

} // namespace game

template <>
struct engine::EnumNames<game::levelType> {
    static constexpr std::pair<game::levelType, std::string_view> values[] = {
        {game::levelType::bombDiffuse, "bombDiffuse"},
        {game::levelType::catchTheif, "catchTheif"},
        {game::levelType::findSomthing, "findSomthing"},
        {game::levelType::firstAid, "firstAid"}};
};
