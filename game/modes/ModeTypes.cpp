#include "game/modes/ModeTypes.h"

#include "game/modes/levelDesignerGeneric.h"
#include "game/modes/uiAdditionalBmx.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerModeTypes(engine::TypeRegistry& types) {
    types.add<uiAdditionalBmx>("uiAdditionalBmx");
    types.add<levelDesignerGeneric>("levelDesignerGeneric");
}

} // namespace game
