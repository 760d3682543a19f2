/*
 * Declares the registration function, with TypeRegistry forward-declared to spare includers its
 * header.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerCrossPromoTypes(engine::TypeRegistry& types);

} // namespace game
