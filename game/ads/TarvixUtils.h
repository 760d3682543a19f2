#pragma once
// Conversions between the configuration document's texts, the SDK's enumerations and the banner
// SDK's own types. Stateless.
#include "game/ads/AdsEnums.h"

#include "engine/sdk/MobileAds.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

struct TarvixUtils {
    // Exact, case-sensitive; anything else (a missing value included) gives NONE.
    static AdNetworkName GetNetworkNameEnumFromString(std::optional<std::string_view> text);
    // The exact enumeration name gives that value; anything else NONE.
    static PlaceholderName GetPlaceholderNameEnumFromString(std::optional<std::string_view> text);
    // "TopCentre", "TopLeft", ... ; anything else gives Top (no text gives Center).
    static BannerPosition GetBannerPositionEnumFromString(std::optional<std::string_view> text);
    // Anything that is not one of the five size names gives Banner.
    static BannerSize GetBannerSizeEnumFromString(std::optional<std::string_view> text);
    // The configured base URL of the domain; NONE and any other value give "".
    static std::string GetDomainStringFromEnum(DomainName domain);
    // No size (empty) for anything but the five sizes.
    static std::optional<engine::AdSize> GetAdmobBannerSizeFromTarvixBannerSize(BannerSize size);
    // Top..BottomRight keep their number; anything else gives top-right.
    static engine::AdPosition GetAdmobBannerPosFromTarvixBannerPos(BannerPosition position);

    // The application's package identifier and version text (from the settings).
    static std::string packageIdentifier();
    static std::string versionText();
    // The request URL of a configuration document: base + folder + package + ".json?random=" + a
    // number drawn uniformly from 0..100, written as a single-precision number.
    static std::string randomQuery();
};

} // namespace game
