#include "game/missions/MissionTypes.h"

#include "game/missions/bridgeUtils.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/moduleAfterEffects.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerMissionTypes(engine::TypeRegistry& types) {
    types.add<cutscene_camOnly>("cutscene_camOnly");
    types.add<bridgeUtils>("bridgeUtils");
    types.add<moduleAfterEffects>("moduleAfterEffects");
}

} // namespace game
