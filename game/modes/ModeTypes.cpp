#include "game/modes/ModeTypes.h"

#include "game/modes/CarCameraConfig.h"
#include "game/modes/RearLookAt.h"
#include "game/modes/VehicleCamera.h"
#include "game/modes/VehicleCameraExcludePR.h"
#include "game/modes/VehicleCameraO.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/modes/smoothFollowPosition.h"
#include "game/modes/wallDetcZ.h"
#include "game/modes/uiAdditionalBmx.h"

#include "game/frontend/gameModes.h"
#include "game/modes/cameraSpeedEffect.h"
#include "game/modes/showFPS.h"
#include "game/modes/smashTarget.h"
#include "game/modes/wheelGhumao.h"
#include "game/modes/yardPickups.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerModeTypes(engine::TypeRegistry& types) {
    types.add<uiAdditionalBmx>("uiAdditionalBmx");
    types.add<levelDesignerGeneric>("levelDesignerGeneric");
    types.add<VehicleCamera>("VehicleCamera");
    types.add<VehicleCameraO>("VehicleCameraO");
    types.add<VehicleCameraExcludePR>("VehicleCameraExcludePR");
    types.add<smoothFollowPosition>("smoothFollowPosition");
    types.add<wallDetcZ>("wallDetcZ");
    types.add<RearLookAt>("RearLookAt");
    types.add<CarCameraConfig>("CarCameraConfig");
    types.add<smashTarget>("smashTarget");
    types.add<yardPickups>("yardPickups");
    types.add<cameraSpeedEffect>("cameraSpeedEffect");
    types.add<wheelGhumao>("wheelGhumao");
    types.add<showFPS>("showFPS");
    types.add<showFPS1>("showFPS1");
    gameModes::add({Scrapyard, "Scrapyard", ScrapyardScene, gameModes::defaultNamespace(Scrapyard), 1, ScrapyardLevels});
}

} // namespace game
