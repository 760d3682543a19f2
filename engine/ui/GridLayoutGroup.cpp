/*
 * Chooses a grid's column count from its constraint or the available width, never below one.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

int GridLayoutGroup::columnsFor(int children, float width) const {
    switch (constraint_) {
    case GridConstraint::FixedColumnCount:
        return constraintCount();
    case GridConstraint::FixedRowCount:
        return std::max(1, (children + constraintCount() - 1) / constraintCount());
    case GridConstraint::Flexible:
        break;
    }
    const float step = cellSize_.x + spacing_.x;
    if (!(step > 0)) {
        return std::max(1, children);
    }
    // n cells have n - 1 gaps, so one spacing is added: width 320 without padding, cells 100 and
    // spacing 10 give 330 / 110 = 3.
    const float inner = width - static_cast<float>(padding_.left + padding_.right) + spacing_.x + 0.001f;
    return std::max(1, static_cast<int>(std::floor(inner / step)));
}

} // namespace engine
