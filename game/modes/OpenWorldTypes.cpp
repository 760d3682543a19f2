/*
 * Makes the components used by the open world and taxi modes known to the engine's type registry
 * under string names, then adds one entry for each of the two modes to the game mode list. A
 * single call does both.
 */
#include "game/modes/OpenWorldTypes.h"

#include "game/frontend/gameModes.h"
#include "game/modes/GenericIks.h"
#include "game/modes/NextStopPointer.h"
#include "game/modes/VEPlayerTriggerHandler.h"
#include "game/modes/airMode.h"
#include "game/modes/cameraRigBlend.h"
#include "game/modes/controller_kit_bike.h"
#include "game/modes/controller_kit_car.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/openWorldVehicles_module.h"
#include "game/modes/playerTriggers.h"
#include "game/modes/playerTriggersCar.h"
#include "game/modes/taxi_game_flow.h"
#include "game/modes/trafficCar.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerOpenWorldTypes(engine::TypeRegistry& types) {
    // The string is separate from the class, so renaming a class leaves its registered name as it
    // was until the string is changed too.
    types.add<controller_kit_car>("controller_kit_car");
    types.add<controller_kit_bike>("controller_kit_bike");
    types.add<playerTriggersCar>("playerTriggersCar");
    types.add<vehicleSwitchGame>("vehicleSwitchGame");
    types.add<openWorldVehicles_module>("openWorldVehicles_module");
    types.add<trafficCar>("trafficCar");
    types.add<airMode>("airMode");
    types.add<playerTriggers>("playerTriggers");
    types.add<GenericIks>("GenericIks");
    types.add<taxi_game_flow>("taxi_game_flow");
    types.add<levelTransFlyTaxi>("levelTransFlyTaxi");
    types.add<cameraRigBlend>("cameraRigBlend");
    types.add<VEPlayerTriggerHandler>("VEPlayerTriggerHandler");
    types.add<NextStopPointer>("NextStopPointer");
    // Each entry ties a mode id to its title, scene, namespace and level count: Open World is mode
    // 30 on scene 30 with 4 levels, Taxi is mode 31 on scene 31 with 3.
    gameModeInfo open{OpenWorld, "Open World", OpenWorldScene, gameModes::defaultNamespace(OpenWorld), 1, OpenWorldLevels};
    gameModeInfo taxi{Taxi, "Taxi", TaxiScene, gameModes::defaultNamespace(Taxi), 1, TaxiLevels};
    gameModes::add(open);
    gameModes::add(taxi);
}

} // namespace game
