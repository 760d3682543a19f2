/*
 * Defines the enumerations for ad networks, banner placement and size, ad placements and
 * configuration domains, each paired with a table of its names. The tables are specialisations of
 * engine::EnumNames, which is why they sit in the engine namespace, and the toString overloads
 * find their text there. An enumerator and its table row are separate entries that nothing here
 * compares, so a new value needs both; without the row, toString gives its number.
 */
#pragma once
// The SDK's ad vocabulary. The numbers are part of the configuration's meaning (scene data and the
// banner SDK's positions use them), so they never change.
#include "engine/core/FieldCodec.h"

#include <string>
#include <string_view>
#include <utility>

namespace game {

// NONE is -1 and 0 is a real network, so a zero-initialised value means ADMOB and not "no
// network". Code that needs "none" has to set it explicitly.
enum class AdNetworkName {
    NONE = -1,
    ADMOB = 0,
    UNITY = 1,
    REZIDADUV = 2,
    APPLOVIN = 3,
    FACEBOOK = 4,
    IRONSOURCE = 5,
    VUNGLE = 6,
    MOPUB = 7,
};

// As with the networks, 0 is a real choice: a zeroed position is Top.
enum class BannerPosition {
    NONE = -1,
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// No value 0: a record that was never filled holds 0, which converts to no ad size.
enum class BannerSize {
    // Differs from the unfilled 0: this value prints as "NONE", while 0 prints as "0".
    NONE = -1,
    Banner = 1,
    MediumRectangle = 2,
    IABBanner = 3,
    Leaderboard = 4,
    SmartBanner = 5,
};

// The values run from 0 to 19 without a gap, and the digit in a name is not its value: Location1
// is 9 and RewardedLocation1 is 17. A new placement belongs at the end, since inserting one in the
// middle would renumber those after it.
enum class PlaceholderName {
    NONE = -1,
    MainMenuPlay = 0,
    LvlSelectNext = 1,
    ItemSelectNext = 2,
    GamePlayComplete = 3,
    GamePlayFail = 4,
    SettingsBtn = 5,
    HomeBtn = 6,
    RetryBtn = 7,
    PauseBtn = 8,
    Location1 = 9,
    Location2 = 10,
    Location3 = 11,
    Location4 = 12,
    MainMenuRewarded = 13,
    LvlSelectionRewarded = 14,
    ItemSelectionRewarded = 15,
    LvlRetryRewarded = 16,
    RewardedLocation1 = 17,
    RewardedLocation2 = 18,
    RewardedLocation3 = 19,
};

// Here NONE is 0, unlike in the other enumerations, so a zero-initialised domain means that none
// is selected.
enum class DomainName {
    NONE = 0,
    TARVIX_DOT_COM = 1,
    PLENZO_DOT_COM = 2,
    HALVEK_DOT_COM = 3,
    ZINTRA_DOT_COM = 4,
};

// The enumeration names as written above; a value outside the enumeration gives its decimal number
// (as an enumeration printed by name would).
std::string toString(AdNetworkName value);
std::string toString(BannerPosition value);
std::string toString(BannerSize value);
std::string toString(PlaceholderName value);
// Gives the enumerator's name, such as "TARVIX_DOT_COM", not a server address; fetchConfigDocument
// gets the address from TarvixUtils::GetDomainStringFromEnum.
std::string toString(DomainName value);

} // namespace game

namespace engine {
// The constexpr array is implicitly inline, so several source files can include this header
// without duplicate definitions. A specialisation must also be visible before the first use of
// EnumNames for its type, which keeping it beside the enumeration ensures.
template <>
struct EnumNames<game::AdNetworkName> {
    static constexpr std::pair<game::AdNetworkName, std::string_view> values[] = {
        {game::AdNetworkName::NONE, "NONE"},
        {game::AdNetworkName::ADMOB, "ADMOB"},
        {game::AdNetworkName::UNITY, "UNITY"},
        {game::AdNetworkName::REZIDADUV, "REZIDADUV"},
        {game::AdNetworkName::APPLOVIN, "APPLOVIN"},
        {game::AdNetworkName::FACEBOOK, "FACEBOOK"},
        {game::AdNetworkName::IRONSOURCE, "IRONSOURCE"},
        {game::AdNetworkName::VUNGLE, "VUNGLE"},
        {game::AdNetworkName::MOPUB, "MOPUB"},
    };
};
template <>
struct EnumNames<game::BannerPosition> {
    static constexpr std::pair<game::BannerPosition, std::string_view> values[] = {
        {game::BannerPosition::NONE, "NONE"},
        {game::BannerPosition::Top, "Top"},
        {game::BannerPosition::Bottom, "Bottom"},
        {game::BannerPosition::TopLeft, "TopLeft"},
        {game::BannerPosition::TopRight, "TopRight"},
        {game::BannerPosition::BottomLeft, "BottomLeft"},
        {game::BannerPosition::BottomRight, "BottomRight"},
        {game::BannerPosition::Center, "Center"},
    };
};
// Has no row for 0, in keeping with the enumeration, so an unfilled size is printed as a number.
template <>
struct EnumNames<game::BannerSize> {
    static constexpr std::pair<game::BannerSize, std::string_view> values[] = {
        {game::BannerSize::NONE, "NONE"},
        {game::BannerSize::Banner, "Banner"},
        {game::BannerSize::MediumRectangle, "MediumRectangle"},
        {game::BannerSize::IABBanner, "IABBanner"},
        {game::BannerSize::Leaderboard, "Leaderboard"},
        {game::BannerSize::SmartBanner, "SmartBanner"},
    };
};
// The strings repeat the enumerators' spelling exactly; renaming an enumerator without its string
// would leave toString returning the old name.
template <>
struct EnumNames<game::PlaceholderName> {
    static constexpr std::pair<game::PlaceholderName, std::string_view> values[] = {
        {game::PlaceholderName::NONE, "NONE"},
        {game::PlaceholderName::MainMenuPlay, "MainMenuPlay"},
        {game::PlaceholderName::LvlSelectNext, "LvlSelectNext"},
        {game::PlaceholderName::ItemSelectNext, "ItemSelectNext"},
        {game::PlaceholderName::GamePlayComplete, "GamePlayComplete"},
        {game::PlaceholderName::GamePlayFail, "GamePlayFail"},
        {game::PlaceholderName::SettingsBtn, "SettingsBtn"},
        {game::PlaceholderName::HomeBtn, "HomeBtn"},
        {game::PlaceholderName::RetryBtn, "RetryBtn"},
        {game::PlaceholderName::PauseBtn, "PauseBtn"},
        {game::PlaceholderName::Location1, "Location1"},
        {game::PlaceholderName::Location2, "Location2"},
        {game::PlaceholderName::Location3, "Location3"},
        {game::PlaceholderName::Location4, "Location4"},
        {game::PlaceholderName::MainMenuRewarded, "MainMenuRewarded"},
        {game::PlaceholderName::LvlSelectionRewarded, "LvlSelectionRewarded"},
        {game::PlaceholderName::ItemSelectionRewarded, "ItemSelectionRewarded"},
        {game::PlaceholderName::LvlRetryRewarded, "LvlRetryRewarded"},
        {game::PlaceholderName::RewardedLocation1, "RewardedLocation1"},
        {game::PlaceholderName::RewardedLocation2, "RewardedLocation2"},
        {game::PlaceholderName::RewardedLocation3, "RewardedLocation3"},
    };
};
template <>
struct EnumNames<game::DomainName> {
    static constexpr std::pair<game::DomainName, std::string_view> values[] = {
        {game::DomainName::NONE, "NONE"},
        {game::DomainName::TARVIX_DOT_COM, "TARVIX_DOT_COM"},
        {game::DomainName::PLENZO_DOT_COM, "PLENZO_DOT_COM"},
        {game::DomainName::HALVEK_DOT_COM, "HALVEK_DOT_COM"},
        {game::DomainName::ZINTRA_DOT_COM, "ZINTRA_DOT_COM"},
    };
};
} // namespace engine
