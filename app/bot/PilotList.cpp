#include "app/bot/PilotList.h"

#include "app/bot/AdOverlayPilot.h"
#include "app/bot/BinRoutePilot.h"
#include "app/bot/FireBrigadePilot.h"
#include "app/bot/TankRunPilot.h"
#include "app/bot/FrontEndPilot.h"
#include "app/bot/PoliceDogPilot.h"
#include "app/bot/OpenWorldPilot.h"
#include "app/bot/OpenWorldBikePilot.h"
#include "app/bot/TaxiPilot.h"
#include "app/bot/ScrapyardPilot.h"
#include "app/bot/BikeChasePilot.h"
#include "app/bot/CheckpointRidePilot.h"

namespace app::bot {

std::vector<std::unique_ptr<Pilot>> registeredPilots() {
    std::vector<std::unique_ptr<Pilot>> pilots;
    // An ad's overlay takes every click while it is up.
    pilots.push_back(std::make_unique<AdOverlayPilot>());
    // The menus and the level's panels come next: they claim only while a panel waits for an answer.
    pilots.push_back(std::make_unique<FrontEndPilot>());
    // One line per mode, in any order (each claims only its own gameplay scene).
    pilots.push_back(std::make_unique<PoliceDogPilot>());
    pilots.push_back(std::make_unique<ScrapyardPilot>());
    pilots.push_back(std::make_unique<BikeChasePilot>());
    pilots.push_back(std::make_unique<CheckpointRidePilot>());
    pilots.push_back(std::make_unique<FireBrigadePilot>());
    pilots.push_back(std::make_unique<TankRunPilot>());
    pilots.push_back(std::make_unique<BinRoutePilot>());
    pilots.push_back(std::make_unique<OpenWorldPilot>());
    pilots.push_back(std::make_unique<OpenWorldBikePilot>());
    pilots.push_back(std::make_unique<TaxiPilot>());
    return pilots;
}

} // namespace app::bot
