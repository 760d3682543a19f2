#pragma once
// Starts the level's countdown (the seconds the level controller read from its level table) once
// play has begun, i.e. after the objective panel is confirmed. A level with 0 seconds is untimed.

#include "engine/core/Sequence.h"

namespace game {

engine::Sequence levelCountdown();

} // namespace game
