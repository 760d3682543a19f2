/*
 * Answers the wheel ray queries of a Bullet raycast vehicle. castRay runs a closest-hit test
 * through the collision world, and WheelRayCallback drops unwanted objects before they are tested,
 * so they cannot hide the ground behind them.
 */
#include "engine/vehicles/VehicleRaycaster.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine {

namespace {

struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
        : ClosestRayResultCallback(from, to), chassis(chassis) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response are the trigger volumes. What passes here still has to
        // satisfy Bullet's own collision filter in the base class.
        if (o == chassis || !o->hasContactResponse() ||
            (o->getCollisionFlags() & btCollisionObject::CF_CHARACTER_OBJECT) != 0) {
            return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* chassis;
};

} // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    WheelRayCallback cb(from, to, &chassis_);
    world_.rayTest(from, to, cb);
    // On a miss `result` is left untouched, so only the null return tells the caller there was no
    // contact.
    if (!cb.hasHit()) {
        return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

} // namespace engine
