/*
 * Declares the util registration entry point; a forward declaration suffices for the reference.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerUtilTypes(engine::TypeRegistry& types);

} // namespace game
