#pragma once
// Wheel rays of a raycast vehicle: the closest solid hit that is not the vehicle's own chassis, a
// trigger volume or a character mover. Bullet's stock raycaster hits the chassis the rays start in.
// Include only where Bullet is linked (the vehicles module and the benchmarks).

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class VehicleRaycaster final : public btVehicleRaycaster {
public:
    VehicleRaycaster(btCollisionWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}

    // The vehicle treats every ground as fixed; any non-null answer means contact.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    const btCollisionObject& chassis_;
};

} // namespace engine
