/*
 * Routes editor actions to the ground-snapping helpers and logs what they did, leaving the
 * placement itself to those helpers.
 */
#include "game/modes/snapTScript.h"

#include "game/modes/groundSnap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void snapTScript::buttonG(int i) {
    engine::Log::info("snapTScript button {}", i);
    // Any other opt, or an unset reference for the chosen one, ends after the log line.
    if (opt == 1 && col1) {
        snapToGround(col1->gameObject().transform(), col1->bounds());
    } else if (opt == 2 && rend1) {
        if (auto box = meshWorldBounds(*rend1)) {
            // Both results are optional: without bounds nothing is snapped, and without a shift
            // nothing is logged.
            if (auto shift = snapToGround(rend1->gameObject().transform(), *box)) {
                engine::Log::info("snapTScript moved '{}' by {}", rend1->gameObject().name(), *shift);
            }
        }
    }
}

int snapTScript::editorSnap() {
    if (!toSnapRootParent) {
        return 0;
    }
    const int n = snapMeshesToGround(*toSnapRootParent);
    engine::Log::info("snapTScript snapped {} meshes", n);
    return n;
}

} // namespace game
