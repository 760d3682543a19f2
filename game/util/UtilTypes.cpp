/*
 * Registers the util components with the type registry, pairing each class with a name. The
 * component headers are included because the registry's template is instantiated with the classes
 * themselves.
 */
#include "game/util/UtilTypes.h"

#include "game/util/blinkEffect.h"
#include "game/util/blinkEffectText.h"
#include "game/util/effects_cont.h"
#include "game/util/emergency_light_cont.h"
#include "game/util/optimize_accDevice.h"
#include "game/util/optimize_update.h"
#include "game/util/placementEScript.h"
#include "game/util/rotateAllChilds.h"
#include "game/util/rotate_script.h"
#include "game/util/scaleEffect.h"
#include "game/util/sceneMode.h"
#include "game/util/textChangeEScript.h"
#include "game/util/traverseALL.h"
#include "game/util/zObjectPooler.h"

#include "engine/core/TypeRegistry.h"

namespace game {

// The registry stays the caller's and is only added to. Each string is written out separately from
// its class, so renaming a class in code leaves its registered name as it was; a new util
// component needs both its header above and a line here.
void registerUtilTypes(engine::TypeRegistry& types) {
    types.add<zObjectPooler>("zObjectPooler");
    types.add<blinkEffect>("blinkEffect");
    types.add<blinkEffectText>("blinkEffectText");
    types.add<scaleEffect>("scaleEffect");
    types.add<rotate_script>("rotate_script");
    types.add<rotateAllChilds>("rotateAllChilds");
    types.add<emergency_light_cont>("emergency_light_cont");
    types.add<effects_cont>("effects_cont");
    types.add<optimize_update>("optimize_update");
    types.add<optimize_accDevice>("optimize_accDevice");
    types.add<traverseALL>("traverseALL");
    types.add<placementEScript>("placementEScript");
    types.add<textChangeEScript>("textChangeEScript");
    types.add<sceneMode>("sceneMode");
}

} // namespace game
