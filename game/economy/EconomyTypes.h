/*
 * Declares the economy registration call, with TypeRegistry forward-declared for its reference
 * parameter.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerEconomyTypes(engine::TypeRegistry& types);

} // namespace game
