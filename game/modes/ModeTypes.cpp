/*
 * Fills two tables in one call: the type registry, which pairs a name string with each component
 * class, and the game mode list, which receives a number, title, scene and level count per mode.
 * The component classes and the modes are added in alternating groups, and the open-world types
 * are handed to their own function at the end. The mode numbers, scenes and level counts come from
 * the constants in the header, so they are changed there and not here.
 */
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
#include "game/modes/paintChange.h"
#include "game/modes/randomTexture.h"
#include "game/modes/shaderOffsetExcavator.h"
#include "game/modes/ChangeLoc.h"
#include "game/modes/scrollsMoveCont.h"
#include "game/modes/fps3.h"
#include "game/modes/genericsV.h"
#include "game/modes/randomColorsAndAssign.h"
#include "game/modes/geneEditorScript.h"
#include "game/modes/learning_threads.h"
#include "game/modes/scriptAnimLegacyTesting.h"
#include "game/modes/snapTScript.h"
#include "game/modes/transform_l.h"
#include "game/modes/ColorPickerBySliders.h"
#include "game/modes/TestFrameRateC.h"
#include "game/modes/GUI_EXAMPLE.h"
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
#include "game/modes/arrivalTrigger.h"
#include "game/modes/carFwd.h"
#include "game/modes/checkpoints_game.h"
#include "game/modes/fireExtGame.h"
#include "game/modes/fireExtgCanvas.h"
#include "game/modes/tanktContacts.h"
#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_main_cont.h"
#include "game/modes/tankt_traffic.h"
#include "game/modes/tankt_ui_cont.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerModeTypes(engine::TypeRegistry& types) {
    // The name is a plain string, separate from the C++ identifier: renaming a class leaves its
    // registered name as it was, and the two have to be kept in step by hand. A new component
    // needs both its header included above, because the template needs the full type, and a line
    // here.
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
    // A second class with its own name; it has no include named after it, unlike its neighbours.
    types.add<showFPS1>("showFPS1");
    types.add<paintChange>("paintChange");
    types.add<randomTexture>("randomTexture");
    types.add<shaderOffsetExcavator>("shaderOffsetExcavator");
    types.add<ChangeLoc>("ChangeLoc");
    types.add<scrollsMoveCont>("scrollsMoveCont");
    types.add<fps3>("fps3");
    types.add<genericsV>("genericsV");
    types.add<randomColorsAndAssign>("randomColorsAndAssign");
    types.add<geneEditorScript>("geneEditorScript");
    types.add<learning_threads>("learning_threads");
    types.add<scriptAnimLegacyTesting>("scriptAnimLegacyTesting");
    types.add<snapTScript>("snapTScript");
    types.add<transform_l>("transform_l");
    types.add<ColorPickerBySliders>("ColorPickerBySliders");
    types.add<TestFrameRateC>("TestFrameRateC");
    types.add<GUI_EXAMPLE>("GUI_EXAMPLE");
    types.add<fireExtGame>("fireExtGame");
    types.add<fireExtgCanvas>("fireExtgCanvas");
    types.add<arrivalTrigger>("arrivalTrigger");
    types.add<checkpoints_game>("checkpoints_game");
    types.add<tankt_main_cont>("tankt_main_cont");
    types.add<tankt_controller>("tankt_controller");
    types.add<tankt_env_move>("tankt_env_move");
    types.add<tankt_traffic>("tankt_traffic");
    types.add<tankt_ui_cont>("tankt_ui_cont");
    types.add<carFwd>("carFwd");
    types.add<tanktContacts>("tanktContacts");
    // The mode number is passed twice, once as the entry's number and once to derive its
    // namespace, so both arguments have to name the same mode. For this entry the number is 20,
    // the scene 20 and the level count 3.
    gameModes::add({Scrapyard, "Scrapyard", ScrapyardScene, gameModes::defaultNamespace(Scrapyard), 1, ScrapyardLevels});
    types.add<levelDesignBikes>("levelDesignBikes");
    types.add<controllerBikes>("controllerBikes");
    types.add<chaseBikeHealth>("chaseBikeHealth");
    types.add<bikeGun>("bikeGun");
    types.add<checkpointGate>("checkpointGate");
    types.add<riderFallWatch>("riderFallWatch");
    // Mode and scene are separate constants that happen to be equal (21 and 21), so moving the
    // scene does not require renumbering the mode.
    gameModes::add({BikeChase, "Bike chase", BikeChaseScene, gameModes::defaultNamespace(BikeChase), 1, BikeChaseLevels});
    gameModes::add({CheckpointRide, "Checkpoint ride", CheckpointRideScene, gameModes::defaultNamespace(CheckpointRide), 1,
                    CheckpointRideLevels});
    // The title is free text and need not match the constant's name. This mode and the two after
    // it share SideModeLevels, so changing that constant from 3 changes the level count of all
    // three.
    gameModes::add({FireFighting, "Fire Brigade", FireFightingScene, gameModes::defaultNamespace(FireFighting), 1,
                    SideModeLevels});
    gameModes::add({TankRun, "Tank Run", TankRunScene, gameModes::defaultNamespace(TankRun), 1, SideModeLevels});
    gameModes::add({BinRoute, "Bin Route", BinRouteScene, gameModes::defaultNamespace(BinRoute), 1, SideModeLevels});
    // Passes on the same registry, so the open-world types join the ones added above.
    registerOpenWorldTypes(types);
}

} // namespace game
