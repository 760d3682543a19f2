/*
 * Fills the type registry that App::run hands in after the modules are installed and before the
 * first scene is loaded. The demo and sandbox types are added here directly under a string name,
 * while the engine modules and the game add theirs through their own register functions.
 */
#include "app/AppTypes.h"

#include "app/demo/DemoSpinner.h"
#include "app/demo/DemoTicker.h"
#include "app/demo/ModelGallery.h"
#include "app/demo/SandboxFollowCamera.h"
#include "app/demo/SandboxFrameText.h"
#include "app/demo/SandboxTrigger.h"
#include "app/demo/SandboxWalker.h"
#include "app/demo/SceneLauncher.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicles/VehicleTypes.h"
#include "game/GameTypes.h"

namespace app {

void registerAppTypes(engine::TypeRegistry& types) {
    // The string is the key that ties scene data to the class, so renaming it cuts off scenes that
    // use it.
    types.add<DemoSpinner>("demoSpinner");
    types.add<DemoTicker>("demoTicker");
    types.add<ModelGallery>("modelGallery");
    types.add<SandboxWalker>("sandboxWalker");
    types.add<SandboxFollowCamera>("sandboxFollowCamera");
    types.add<SandboxTrigger>("sandboxTrigger");
    types.add<SandboxFrameText>("sandboxFrameText");
    types.add<SceneLauncher>("sceneLauncher");
    engine::registerUiTypes(types);
    engine::registerPhysicsTypes(types);
    engine::registerAnimTypes(types);
    engine::registerAudioTypes(types);
    engine::registerNavTypes(types);
    engine::registerRenderTypes(types);
    engine::registerVehicleTypes(types);
    game::registerGameTypes(types);
}

} // namespace app
