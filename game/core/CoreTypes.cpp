/*
 * Adds the gameplay core's six component classes to the given type registry, each under a string
 * equal to its class name. The string is written by hand, so renaming a class does not change it.
 */
#include "game/core/CoreTypes.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/levelCheckpointsResume.h"
#include "game/core/levelResultKeys.h"
#include "game/core/soundManager.h"
#include "game/core/timeController.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerCoreTypes(engine::TypeRegistry& types) {
    types.add<gameController>("gameController");
    types.add<gameUIController>("gameUIController");
    types.add<timeController>("timeController");
    types.add<levelCheckpointsResume>("levelCheckpointsResume");
    types.add<soundManager>("soundManager");
    types.add<levelResultKeys>("levelResultKeys");
}

} // namespace game
