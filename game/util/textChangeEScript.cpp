/*
 * Sets one font on the texts under a parent and logs how many were found and changed; without a
 * parent just the start and completion lines appear.
 */
#include "game/util/textChangeEScript.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game {

void textChangeEScript::changeFonts() {
    engine::Log::info("started!");
    if (parentT) {
        const auto texts = parentT->getComponentsInChildren<engine::Text>(true);
        engine::Log::info("{}", texts.size());
        int changed = 0;
        for (engine::Text* t : texts) {
            t->setFont(useThisFont);
            ++changed;
        }
        engine::Log::info("{}", changed);
    }
    engine::Log::info("completed!");
}

} // namespace game
