#pragma once
// The game keeps some state in static fields on purpose (it must outlive scenes). Each such class
// registers a reset here so that every test starts from the values a fresh process would have.

#include <functional>
#include <string>

namespace engine {

class StaticState {
public:
    using Reset = std::function<void()>;

    // Registers a reset under a name (the owning class); registering a name twice replaces it.
    static void add(std::string name, Reset reset);
    // Runs every registered reset, in registration order.
    static void resetAll();
    static int count();

    // Declares a registration as a static member or namespace-scope object:
    //   inline static const engine::StaticState::Registration reg{"statics_", [] { ... }};
    struct Registration {
        Registration(std::string name, Reset reset) { add(std::move(name), std::move(reset)); }
    };
};

} // namespace engine
