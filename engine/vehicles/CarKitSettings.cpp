/*
 * Registers a settings component with the vehicle world while it is enabled, and answers lookups
 * of the current one from there.
 */
#include "engine/vehicles/CarKitSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/vehicles/VehicleWorld.h"

namespace engine {

CarKitSettings* CarKitSettings::current() {
    const VehicleWorld* world = VehicleWorld::find();
    return world ? world->settings() : nullptr;
}

void CarKitSettings::onEnable() {
    VehicleWorld::findOrInstall().addSettings(*this);
}

void CarKitSettings::onDisable() {
    // Uses find() rather than findOrInstall(), so going away never creates a world just to leave
    // it.
    if (VehicleWorld* world = VehicleWorld::find()) {
        world->removeSettings(*this);
    }
}

void CarKitSettings::setControllerType(int type) {
    if (type != Keyboard && type != Touch) {
        Log::error("CarKitSettings on {}: controller type must be 0 (keyboard) or 1 (touch), got {}",
                   gameObject().path(), type);
        return;
    }
    controllerType_ = type;
}

} // namespace engine
