#pragma once
// The UI module's component types, by the names scene data uses for them.

namespace engine {

class TypeRegistry;

void registerUiTypes(TypeRegistry& types);

} // namespace engine
