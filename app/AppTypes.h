#pragma once
// The one list of the program's component types, by the names scene data uses for them.

namespace engine {
class TypeRegistry;
}

namespace app {

void registerAppTypes(engine::TypeRegistry& types);

} // namespace app
