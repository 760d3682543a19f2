/*
 * Builds the text under which a standard event is logged. Simple events have a fixed name, while
 * purchase, selection, level and game mode events carry the number in the middle.
 */
#include "game/analytics/TarvixAnalyticsEvent.h"

namespace game {

std::string getStringFromEventType(TarvixAnalyticsEvent event, long long number) {
    // Converted once for all the numbered names; events with a fixed name ignore it, so their
    // callers may pass 0. The sign is kept here: -2 would give "player_-2_purchased", which is why
    // LogEvent takes the absolute value first.
    const std::string n = std::to_string(number);
    using E = TarvixAnalyticsEvent;
    // There is no default case, so a compiler can warn when a new enumerator has no name here.
    switch (event) {
    case E::DomainName:
        return "DomainName";
    case E::VersionNo:
        return "VersionNo";
    case E::GameLaunch:
        return "GameLaunch";
    case E::PlayBtn:
        return "play_btn_click";
    case E::SettingsBtn:
        return "settings_btn_click";
    case E::RateUsBtn:
        return "rateus_btn_click";
    case E::RateUsInGame:
        return "rateus_in_game";
    case E::RateUsYes:
        return "rateus_yes";
    case E::RateUsNo:
        return "rateus_no";
    case E::MoreGamesBtn:
        return "moregames_btn_click";
    case E::ExitBtn:
        return "exit_btn_click";
    case E::HelpBtn:
        return "help_ban_click";
    case E::ShopOpen:
        return "shop_open";
    case E::WatchVideoUnlockLvl:
        return "watch_video_UnlcokLVL";
    case E::WatchVideoEarnCoins:
        return "watch_video_EarnCoins";
    case E::PlayerPurchased:
        return "player_" + n + "_purchased";
    case E::PlayerSelect:
        return "player_" + n + "_selected";
    // From here the same pattern repeats per kind of item: VehiclePurchased with 2 gives
    // "vehicle_2_purchased".
    case E::VehiclePurchased:
        return "vehicle_" + n + "_purchased";
    case E::VehicleSelect:
        return "vehicle_" + n + "_selected";
    case E::WeaponPurchased:
        return "weapon_" + n + "_purchased";
    case E::WeaponSelect:
        return "weapon_" + n + "_selected";
    case E::ToolPurchased:
        return "tool_" + n + "_purchased";
    case E::ToolSelect:
        return "tool_" + n + "_selected";
    case E::ItemPurchased:
        return "item_" + n + "_purchased";
    case E::ItemSelect:
        return "item_" + n + "_selected";
    case E::LevelPlay:
        return "level_" + n + "_play";
    case E::LevelFailed:
        return "level_" + n + "_failed";
    case E::LevelComplete:
        return "level_" + n + "_complete";
    case E::GameModeSelected:
        return "gamemode_" + n + "_selected";
    case E::OnApplicationPause:
        return "OnApplicationPause";
    case E::OnApplicationResume:
        return "OnApplicationResume";
    case E::OnApplicationQuit:
        return "OnApplicationQuit";
    }
    // Reached by a value cast from a number without an enumerator, such as 25, which the
    // enumeration skips.
    return "unrecognized";
}

} // namespace game
