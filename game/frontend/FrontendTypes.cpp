/*
 * Registers the frontend components with the engine's type registry, each under a text name.
 */
#include "game/frontend/FrontendTypes.h"

#include "game/frontend/controlsMenu.h"
#include "game/frontend/keepOneAcrossLoads.h"
#include "game/frontend/levelSelection.h"
#include "game/frontend/loadingBar.h"
#include "game/frontend/mainMenu.h"
#include "game/frontend/menuNavigation.h"
#include "game/frontend/nextSceneLoad.h"
#include "game/frontend/padNotice.h"
#include "game/frontend/popups_menu.h"
#include "game/frontend/scriptToClose.h"
#include "game/frontend/settingsMenu.h"

#include "engine/core/TypeRegistry.h"

namespace game {

// The strings are independent of the C++ class names: renaming a class leaves its registered name
// as it was, so anything that looks a type up by name depends on the string staying the same.
void registerFrontendTypes(engine::TypeRegistry& types) {
    types.add<nextSceneLoad>("nextSceneLoad");
    types.add<mainMenu>("mainMenu");
    types.add<popups_menu>("popups_menu");
    types.add<scriptToClose>("scriptToClose");
    types.add<levelSelection>("levelSelection");
    types.add<menuNavigation>("menuNavigation");
    types.add<keepOneAcrossLoads>("keepOneAcrossLoads");
    types.add<loadingBar>("loadingBar");
    types.add<settingsMenu>("settingsMenu");
    types.add<controlsMenu>("controlsMenu");
    types.add<padNotice>("padNotice");
}

} // namespace game
