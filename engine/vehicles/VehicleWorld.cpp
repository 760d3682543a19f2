/*
 * Steps the vehicles from inside the physics simulation. An action registered with the Bullet
 * world forwards its callback to step(), which hands the world and the step length to the drivers
 * in the order they were added. Drivers and settings are held as plain pointers the service does
 * not own, so each must be removed before it is destroyed.
 */
#include "engine/vehicles/VehicleWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>

namespace engine {

struct VehicleWorld::Action final : btActionInterface {
    explicit Action(VehicleWorld& owner) : owner(owner) {}
    void updateAction(btCollisionWorld*, btScalar seconds) override { owner.step(seconds); }
    void debugDraw(btIDebugDraw*) override {}
    VehicleWorld& owner;
};

VehicleWorld::VehicleWorld(PhysicsWorld& physics)
    : physics_(physics), action_(std::make_unique<Action>(*this)) {
    // Bullet keeps only the raw pointer; action_ stays the owner.
    physics_.bulletWorld().addAction(action_.get());
}

VehicleWorld::~VehicleWorld() {
    // Must come before action_ is freed, or Bullet would call a dangling pointer on its next step.
    // The physics world therefore has to be alive here.
    physics_.bulletWorld().removeAction(action_.get());
}

VehicleWorld* VehicleWorld::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<VehicleWorld>() : nullptr;
}

VehicleWorld& VehicleWorld::findOrInstall() {
    if (VehicleWorld* existing = find()) {
        return *existing;
    }
    // The physics world first, so that it outlives this service (services go newest first).
    PhysicsWorld& physics = PhysicsWorld::findOrInstall();
    return Engine::current().setService(std::make_unique<VehicleWorld>(physics));
}

void VehicleWorld::add(VehicleDriver& driver) {
    if (std::find(drivers_.begin(), drivers_.end(), &driver) == drivers_.end()) {
        drivers_.push_back(&driver);
    }
}

void VehicleWorld::remove(VehicleDriver& driver) {
    // Erasing keeps the order of the rest, and removing a driver that was not added does nothing.
    drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), &driver), drivers_.end());
}

void VehicleWorld::addSettings(CarKitSettings& settings) {
    // Adding twice keeps the original place, so the object settings() returns does not change.
    if (std::find(settings_.begin(), settings_.end(), &settings) == settings_.end()) {
        settings_.push_back(&settings);
    }
}

void VehicleWorld::removeSettings(CarKitSettings& settings) {
    settings_.erase(std::remove(settings_.begin(), settings_.end(), &settings), settings_.end());
}

btDiscreteDynamicsWorld& VehicleWorld::bulletWorld() {
    return physics_.bulletWorld();
}

void VehicleWorld::step(float seconds) {
    btDiscreteDynamicsWorld& world = physics_.bulletWorld();
    // Drivers do not join or leave inside a step; index loop all the same.
    for (std::size_t i = 0; i < drivers_.size(); ++i) {
        drivers_[i]->vehicleStep(world, seconds);
    }
}

} // namespace engine
