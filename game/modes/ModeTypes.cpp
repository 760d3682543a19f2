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
#include "game/modes/OpenWorldTypes.h"

#include "game/modes/bikeGun.h"
#include "game/modes/chaseBikeHealth.h"
#include "game/modes/checkpointGate.h"
#include "game/modes/controllerBikes.h"
#include "game/modes/levelDesignBikes.h"
#include "game/modes/riderFallWatch.h"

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
    types.add<levelDesignBikes>("levelDesignBikes");
    types.add<controllerBikes>("controllerBikes");
    types.add<chaseBikeHealth>("chaseBikeHealth");
    types.add<bikeGun>("bikeGun");
    types.add<checkpointGate>("checkpointGate");
    types.add<riderFallWatch>("riderFallWatch");
    gameModes::add({BikeChase, "Bike chase", BikeChaseScene, gameModes::defaultNamespace(BikeChase), 1, BikeChaseLevels});
    gameModes::add({CheckpointRide, "Checkpoint ride", CheckpointRideScene, gameModes::defaultNamespace(CheckpointRide), 1,
                    CheckpointRideLevels});
    registerOpenWorldTypes(types);
}

} // namespace game
