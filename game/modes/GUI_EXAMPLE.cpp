/*
 * Switches two optional objects by index; an index outside 0 to 2 changes nothing.
 */
#include "game/modes/GUI_EXAMPLE.h"

namespace game {

void GUI_EXAMPLE::OnGui1(int i) {
    if (i < 0 || i > 2) {
        return;
    }
    if (DRAG_O) {
        DRAG_O->setActive(i == 1);
    }
    if (DRAG_O2) {
        DRAG_O2->setActive(i == 2);
    }
}

} // namespace game
