#pragma once
// The SDK's standard analytics event names. Game code mostly logs free-form names; these are the
// SDK's own.
#include "engine/core/FieldCodec.h"

#include <string>
#include <string_view>
#include <utility>

namespace game {

enum class TarvixAnalyticsEvent {
    DomainName = 0,
    VersionNo = 1,
    GameLaunch = 2,
    PlayBtn = 3,
    SettingsBtn = 4,
    RateUsBtn = 5,
    RateUsInGame = 6,
    RateUsYes = 7,
    RateUsNo = 8,
    MoreGamesBtn = 9,
    ExitBtn = 10,
    HelpBtn = 11,
    ShopOpen = 12,
    WatchVideoUnlockLvl = 13,
    WatchVideoEarnCoins = 14,
    PlayerPurchased = 15,
    PlayerSelect = 16,
    VehiclePurchased = 17,
    VehicleSelect = 18,
    WeaponPurchased = 19,
    WeaponSelect = 20,
    ToolPurchased = 21,
    ToolSelect = 22,
    ItemPurchased = 23,
    ItemSelect = 24,
    LevelPlay = 26,
    LevelFailed = 27,
    LevelComplete = 28,
    GameModeSelected = 29,
    OnApplicationPause = 30,
    OnApplicationResume = 31,
    OnApplicationQuit = 32,
};

enum class AnalyticNetworkName { NONE = -1, Flurry = 0 };
enum class Status { NO = 0, YES = 1 };

// The event name of `event`; `number` fills the numbered names ("level_3_play"). A value outside the
// enumeration gives "unrecognized".
std::string getStringFromEventType(TarvixAnalyticsEvent event, long long number);

} // namespace game
