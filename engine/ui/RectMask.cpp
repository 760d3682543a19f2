/*
 * Ties clipping to the component being both enabled and active.
 */
#include "engine/ui/RectMask.h"

namespace engine {

bool RectMask::clips() const {
    return isActiveAndEnabled();
}

} // namespace engine
