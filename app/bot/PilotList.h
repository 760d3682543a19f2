#pragma once
// The one registration list of pilots (PilotList.cpp): the front end first, then one pilot per mode.

#include "app/bot/Pilot.h"

#include <memory>
#include <vector>

namespace app::bot {

std::vector<std::unique_ptr<Pilot>> registeredPilots();

} // namespace app::bot
