/*
 * Gives the mission components their text names in a type registry. One function makes a run of
 * add calls, each pairing a class with a string, on the registry its caller passes in. No state is
 * kept here, and no call uses the result of another. The headers are included because each add
 * call names its class as a template argument.
 */
#include "game/missions/MissionTypes.h"

#include "game/missions/BombDiffuse.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/LevelDesignerPr.h"
#include "game/missions/RuvakGame.h"
#include "game/missions/RuvakLevel.h"
#include "game/missions/aidBoxModule.h"
#include "game/missions/animAttack.h"
#include "game/missions/anyTrigger.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/cnController.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/cutscene_1.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"
#include "game/missions/dogFollowCamera.h"
#include "game/missions/dogMouthAttack.h"
#include "game/missions/dogScript.h"
#include "game/missions/doghelthbar.h"
#include "game/missions/lookAtScript.h"
#include "game/missions/lookAtTargetZ.h"
#include "game/missions/missionKeys.h"
#include "game/missions/missionTimeBar.h"
#include "game/missions/moduleAfterEffects.h"
#include "game/missions/portalScript.h"
#include "game/missions/portalsPlayer.h"
#include "game/missions/theif_controller.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/updateSaving.h"
#include "game/missions/waypointsC.h"
#include "game/missions/healthScript.h"
#include "game/missions/enemyAi_robot.h"
#include "game/missions/forwardBulletScript.h"
#include "game/missions/destructionAreaSphere.h"
#include "game/missions/particlesCollision.h"
#include "game/missions/enemySettingScript.h"
#include "game/missions/mask_placement.h"
#include "game/missions/deadzone.h"
#include "game/missions/destuctions.h"
#include "game/missions/levelCrowd.h"

#include "engine/core/TypeRegistry.h"

namespace game {

// The registry is filled in place and nothing is returned, so call this before these names are
// looked up in it. A new component needs its header above and an add call here.
void registerMissionTypes(engine::TypeRegistry& types) {
    // Mission hub and its modules.
    types.add<bridgeUtils>("bridgeUtils");
    types.add<distanceNavBar>("distanceNavBar");
    types.add<directionArrowMod>("directionArrowMod");
    types.add<lookAtScript>("lookAtScript");
    types.add<lookAtTargetZ>("lookAtTargetZ");
    // The next three names are close but belong to separate classes. The compiler does not compare
    // the text with the class, so a swapped string would still build.
    types.add<cutscene_camOnly>("cutscene_camOnly");
    types.add<cutsceneController>("cutsceneController");
    types.add<cutscene_1>("cutscene_1");
    types.add<moduleAfterEffects>("moduleAfterEffects");
    // BombDiffuse describes its limit and its two references; the running timer and the inside
    // flag are not among its described fields.
    types.add<BombDiffuse>("BombDiffuse");
    types.add<aidBoxModule>("aidBoxModule");
    types.add<anyTrigger>("anyTrigger");
    types.add<portalScript>("portalScript");
    types.add<portalsPlayer>("portalsPlayer");
    // Mode controller and level table.
    types.add<LevelDesignerPr>("LevelDesignerPr");
    types.add<RuvakGame>("RuvakGame");
    types.add<RuvakLevel>("RuvakLevel");
    // The dog.
    types.add<Character_Controller>("Character_Controller");
    types.add<cnController>("cnController");
    types.add<dogScript>("dogScript");
    // Character_Controller::dead looks for this class on its own object to disable it. That lookup
    // goes by C++ type, not by the text given here.
    types.add<animAttack>("animAttack");
    types.add<dogMouthAttack>("dogMouthAttack");
    // The text repeats the class's spelling letter for letter, here and for theif_controller and
    // destuctions. Changing just the string changes the registered name while the code still
    // compiles.
    types.add<doghelthbar>("doghelthbar");
    types.add<dogFollowCamera>("dogFollowCamera");
    types.add<missionKeys>("missionKeys");
    types.add<missionTimeBar>("missionTimeBar");
    types.add<theif_controller>("theif_controller");
    // Citizens and the scent trail.
    types.add<waypointsC>("waypointsC");
    types.add<citizenWanders>("citizenWanders");
    types.add<updateSaving>("updateSaving");
    types.add<footsteps_agent>("footsteps_agent");
    // Enemies and damage.
    types.add<healthScript>("healthScript");
    types.add<enemyAi_robot>("enemyAi_robot");
    types.add<forwardBulletScript>("forwardBulletScript");
    types.add<destructionAreaSphere>("destructionAreaSphere");
    types.add<particlesCollision>("particlesCollision");
    types.add<enemySettingScript>("enemySettingScript");
    types.add<mask_placement>("mask_placement");
    types.add<deadzone>("deadzone");
    types.add<destuctions>("destuctions");
    types.add<levelCrowd>("levelCrowd");
}

} // namespace game
