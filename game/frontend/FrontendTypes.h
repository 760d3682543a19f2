/*
 * Declares the call that adds the frontend types to a registry.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerFrontendTypes(engine::TypeRegistry& types);

} // namespace game
