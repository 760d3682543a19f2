#pragma once
// The vehicle module's component types, by the names scene data uses for them.

namespace engine {

class TypeRegistry;

// CarController, CarKitSettings, CarCameraRig, AiCarController, WaypointPath, PathMover,
// BikeController, BikeControl, BikeRiderAnimation, Minimap, MapMarker.
void registerVehicleTypes(TypeRegistry& types);

} // namespace engine
