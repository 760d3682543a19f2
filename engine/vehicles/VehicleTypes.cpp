/*
 * Adds the vehicle components to a TypeRegistry, pairing each class with a name that is spelled
 * out by hand.
 */
#include "engine/vehicles/VehicleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/vehicles/AiCarController.h"
#include "engine/vehicles/BikeControl.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/BikeRiderAnimation.h"
#include "engine/vehicles/CarCameraRig.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/CarKitSettings.h"
#include "engine/vehicles/MapMarker.h"
#include "engine/vehicles/Minimap.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

namespace engine {

// VehicleController has no entry because it is abstract: validateWheel and validateKit are pure
// virtual, so only its car and bike subclasses can be created. A new component needs both its
// include above and a line here.
void registerVehicleTypes(TypeRegistry& types) {
    types.add<CarController>("CarController");
    types.add<CarKitSettings>("CarKitSettings");
    types.add<CarCameraRig>("CarCameraRig");
    types.add<AiCarController>("AiCarController");
    types.add<WaypointPath>("WaypointPath");
    types.add<PathMover>("PathMover");
    types.add<BikeController>("BikeController");
    types.add<BikeControl>("BikeControl");
    types.add<BikeRiderAnimation>("BikeRiderAnimation");
    types.add<Minimap>("Minimap");
    types.add<MapMarker>("MapMarker");
}

} // namespace engine
