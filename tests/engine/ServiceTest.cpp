// Engine-owned services: found by type, and outliving every object.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lives outside the engine because the last entries are added while the engine is being destroyed.
std::vector<std::string> order;

struct Store {
    ~Store() { order.push_back("store gone"); }
    int value = 0;
};
struct Mixer {
    ~Mixer() { order.push_back("mixer gone"); }
};

// Uses a service from its onDestroy, as game code writing progress at quit does.
class Saver : public engine::Component {
protected:
    void onDestroy() override {
        // The lookup gives null when no such service is set, so a Saver also works without a
        // Store.
        if (Store* store = engine::Engine::current().service<Store>()) {
            order.push_back("saved " + std::to_string(store->value));
        }
    }
};

// The inner scope destroys the engine before order is compared. "saved 7" comes first because the
// object's onDestroy still finds the Store; then the services go in reverse order of setting,
// Mixer before Store.
TEST(Services, FoundByTypeAndDestroyedAfterTheObjectsNewestFirst) {
    order.clear();
    {
        engine::Engine engine;
        engine.types().add<Saver>("Saver");
        EXPECT_EQ(engine.service<Store>(), nullptr);
        engine.setService(std::make_unique<Store>()).value = 7;
        engine.setService(std::make_unique<Mixer>());
        ASSERT_NE(engine.service<Store>(), nullptr);
        EXPECT_EQ(engine.service<Store>()->value, 7);
        engine::GameObject::create("Saver").addComponent<Saver>();
        engine.step(1.0 / 60);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"saved 7", "mixer gone", "store gone"}));
}

} // namespace
