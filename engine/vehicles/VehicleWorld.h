#pragma once
// The vehicle module's engine service: one Bullet action in the physics world that steps every live
// vehicle inside each simulation step, after the engine's fixed updates (so inputs set there count in
// the same step) and with the world's bodies already in sync with the game.

#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace engine {

class CarKitSettings;
class Engine;
class PhysicsWorld;

// What the service steps: car and bike controllers.
class VehicleDriver {
public:
    virtual ~VehicleDriver() = default;
    // Inside the simulation step of `seconds`.
    virtual void vehicleStep(btDiscreteDynamicsWorld& world, float seconds) = 0;
};

class VehicleWorld {
public:
    explicit VehicleWorld(PhysicsWorld& physics);
    ~VehicleWorld();
    VehicleWorld(const VehicleWorld&) = delete;
    VehicleWorld& operator=(const VehicleWorld&) = delete;

    // The current engine's service, installed (with the physics module) on first use.
    static VehicleWorld& findOrInstall();
    static VehicleWorld* find();

    void add(VehicleDriver& driver);
    void remove(VehicleDriver& driver);
    std::size_t driverCount() const { return drivers_.size(); }
    btDiscreteDynamicsWorld& bulletWorld();
    PhysicsWorld& physics() { return physics_; }

    // Live car kit settings objects, in the order they went live (cars read the first).
    void addSettings(CarKitSettings& settings);
    void removeSettings(CarKitSettings& settings);
    CarKitSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

private:
    struct Action;
    void step(float seconds);

    PhysicsWorld& physics_;
    std::unique_ptr<Action> action_;
    std::vector<VehicleDriver*> drivers_;
    std::vector<CarKitSettings*> settings_;
};

} // namespace engine
