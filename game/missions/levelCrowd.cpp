#include "game/missions/levelCrowd.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

void levelCrowd::awake() {
    if (!crowd) {
        return;
    }
    // Before any citizen starts: the level object wakes inside the mode controller's set-up.
    const auto& people = crowd->transform().children();
    if (count > static_cast<int>(people.size())) {
        engine::Log::warning("levelCrowd on \"{}\": {} citizens asked for, the crowd has {}", gameObject().name(),
                             count, people.size());
    }
    shown_ = 0;
    for (std::size_t i = 0; i < people.size(); ++i) {
        const bool show = static_cast<int>(i) < count;
        people[i]->gameObject().setActive(show);
        shown_ += show ? 1 : 0;
    }
}

} // namespace game
