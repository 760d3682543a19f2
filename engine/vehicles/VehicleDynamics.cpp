/*
 * Computes the limits and the extra chassis forces that act on a raycast vehicle during a step.
 * speedTaper and tyreGrip only return numbers, which scale and cap the wheel forces, while
 * applyResistance and applyAntiRoll push the body directly through impulses of force times step
 * length. No state is kept between calls; wheel load, contact and compression are read from
 * Bullet's wheel data.
 */
#include "engine/vehicles/VehicleDynamics.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine::vehicles {

// For a top speed of 100 the band is 8 km/h wide: up to 92 gives 1, 96 gives 0.5, and 100 or more
// gives 0. The first check also turns away NaN and avoids dividing by a zero band.
float speedTaper(float speedKmh, float maxKmh) {
    if (!(maxKmh > 0)) {
        return 0;
    }
    const float band = maxKmh * 0.08f;
    return std::clamp((maxKmh - speedKmh) / band, 0.0f, 1.0f);
}

float tyreGrip(const btWheelInfo& wheel) {
    if (!wheel.m_raycastInfo.m_isInContact) {
        return 0;
    }
    // A negative load is raised to 0, so callers can use the result as the bound of a symmetric
    // clamp.
    return std::max(wheel.m_wheelsSuspensionForce, btScalar(0)) * wheel.m_frictionSlip;
}

void applyResistance(btRigidBody& body, float rollingResistance, float dragCoefficient, bool grounded,
                     float seconds) {
    const btScalar invMass = body.getInvMass();
    const btVector3 v = body.getLinearVelocity();
    const btScalar speed = v.length();
    // A body of infinite mass has no inverse mass to divide by, and a nearly still one has no
    // usable direction.
    if (invMass <= 0 || speed < 1e-4f) {
        return;
    }
    const btScalar mass = 1 / invMass;
    btScalar force = dragCoefficient * speed * speed;
    if (grounded) {
        force += rollingResistance * mass * 9.81f;
    }
    // Never more than what stops the body this step.
    const btScalar impulse = std::min(force * seconds, speed * mass);
    body.applyCentralImpulse(-v / speed * impulse);
}

void applyAntiRoll(btRaycastVehicle& vehicle, btRigidBody& body, float rate, float seconds) {
    if (rate <= 0 || body.getInvMass() <= 0) {
        return;
    }
    const btScalar mass = 1 / body.getInvMass();
    const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    const int n = vehicle.getNumWheels();
    for (int i = 0; i < n; ++i) {
        const btWheelInfo& a = vehicle.getWheelInfo(i);
        for (int j = i + 1; j < n; ++j) {
            const btWheelInfo& b = vehicle.getWheelInfo(j);
            const btVector3& pa = a.m_chassisConnectionPointCS;
            const btVector3& pb = b.m_chassisConnectionPointCS;
            // Skips wheels on different axles, on the same side or on the centre line, so a bike's
            // in-line wheels get no force.
            if (std::fabs(pa.z() - pb.z()) > 0.05f || pa.x() * pb.x() >= 0) {
                continue;
            }
            auto compression = [](const btWheelInfo& w) {
                return w.m_raycastInfo.m_isInContact
                           ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength
                           : btScalar(0);
            };
            // A wheel in the air counts as uncompressed. With rate 20, 1000 kg and 0.05 m of
            // difference the force is 1000 N; the two opposite impulses cancel as a sum and leave
            // only a turning effect.
            const btScalar force = rate * mass * (compression(a) - compression(b));
            const btVector3 centre = body.getCenterOfMassPosition();
            body.applyImpulse(up * force * seconds, a.m_raycastInfo.m_hardPointWS - centre);
            body.applyImpulse(-up * force * seconds, b.m_raycastInfo.m_hardPointWS - centre);
        }
    }
}

} // namespace engine::vehicles
