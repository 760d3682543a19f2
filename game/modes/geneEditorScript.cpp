/*
 * Forwards a press to the direct children that are active in the hierarchy; the index passed in is
 * ignored, and children without a receiver are tolerated.
 */
#include "game/modes/geneEditorScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Value.h"

namespace game {

void geneEditorScript::button(int) {
    for (int i = 0; i < transform().childCount(); ++i) {
        engine::GameObject& child = transform().child(i)->gameObject();
        if (child.activeInHierarchy()) {
            child.sendMessage("buttonG", engine::Value(2), engine::SendOption::DontRequireReceiver);
        }
    }
}

} // namespace game
