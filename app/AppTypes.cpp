#include "app/AppTypes.h"

#include "app/demo/DemoSpinner.h"
#include "app/demo/DemoTicker.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicles/VehicleTypes.h"
#include "game/GameTypes.h"

namespace app {

void registerAppTypes(engine::TypeRegistry& types) {
    types.add<DemoSpinner>("demoSpinner");
    types.add<DemoTicker>("demoTicker");
    engine::registerUiTypes(types);
    engine::registerPhysicsTypes(types);
    engine::registerAnimTypes(types);
    engine::registerAudioTypes(types);
    engine::registerNavTypes(types);
    engine::registerVehicleTypes(types);
    game::registerGameTypes(types);
}

} // namespace app
