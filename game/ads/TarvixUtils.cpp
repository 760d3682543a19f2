/*
 * Turns configuration texts into enumeration values, and those into the banner SDK's own types,
 * and supplies the application texts used in store links, requests and analytics events. The text
 * conversions never fail: a missing or unknown text ends in a fixed fallback value. The
 * application texts depend on the running engine and are empty without one.
 */
#include "game/ads/TarvixUtils.h"

#include "game/ads/TarvixConstants.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/math/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceServices.h"

#include <fmt/format.h>

namespace game {

using C = TarvixConstants;

AdNetworkName TarvixUtils::GetNetworkNameEnumFromString(std::optional<std::string_view> text) {
    // A missing text must leave here, because the optional is dereferenced just below.
    if (!text) {
        return AdNetworkName::NONE;
    }
    const std::string_view t = *text;
    if (t == C::KEY_Admob) {
        return AdNetworkName::ADMOB;
    }
    if (t == C::KEY_Unity) {
        return AdNetworkName::UNITY;
    }
    if (t == C::KEY_RezidaDuv) {
        return AdNetworkName::REZIDADUV;
    }
    if (t == C::KEY_Applovin) {
        return AdNetworkName::APPLOVIN;
    }
    if (t == C::KEY_Facebook) {
        return AdNetworkName::FACEBOOK;
    }
    if (t == C::KEY_IronSource) {
        return AdNetworkName::IRONSOURCE;
    }
    if (t == C::KEY_Vungle) {
        return AdNetworkName::VUNGLE;
    }
    if (t == C::KEY_Mopub) {
        return AdNetworkName::MOPUB;
    }
    return AdNetworkName::NONE;
}

PlaceholderName TarvixUtils::GetPlaceholderNameEnumFromString(std::optional<std::string_view> text) {
    if (!text) {
        return PlaceholderName::NONE;
    }
    // Searches the enumeration's name table, so a value listed there needs no branch of its own
    // here. NONE is skipped, yet its own name still gives NONE through the final return.
    for (const auto& [value, name] : engine::EnumNames<PlaceholderName>::values) {
        if (value != PlaceholderName::NONE && name == *text) {
            return value;
        }
    }
    return PlaceholderName::NONE;
}

BannerPosition TarvixUtils::GetBannerPositionEnumFromString(std::optional<std::string_view> text) {
    if (!text) {
        return BannerPosition::Top;
    }
    const std::string_view t = *text;
    if (t == C::KEY_BannerPos_TopLeft) {
        return BannerPosition::TopLeft;
    }
    if (t == C::KEY_BannerPos_TopRight) {
        return BannerPosition::TopRight;
    }
    // The configuration's bottom-centre text maps to the value named plain Bottom, as the
    // top-centre one maps to Top.
    if (t == C::KEY_BannerPos_BottomCentre) {
        return BannerPosition::Bottom;
    }
    if (t == C::KEY_BannerPos_BottomLeft) {
        return BannerPosition::BottomLeft;
    }
    if (t == C::KEY_BannerPos_BottomRight) {
        return BannerPosition::BottomRight;
    }
    // "TopCentre" and everything else.
    return BannerPosition::Top;
}

BannerSize TarvixUtils::GetBannerSizeEnumFromString(std::optional<std::string_view> text) {
    if (!text) {
        return BannerSize::Banner;
    }
    const std::string_view t = *text;
    if (t == C::KEY_BannerSize_MediumRectangle) {
        return BannerSize::MediumRectangle;
    }
    if (t == C::KEY_BannerSize_IABBanner) {
        return BannerSize::IABBanner;
    }
    if (t == C::KEY_BannerSize_Leaderboard) {
        return BannerSize::Leaderboard;
    }
    if (t == C::KEY_BannerSize_SmartBanner) {
        return BannerSize::SmartBanner;
    }
    // The standard banner has no comparison of its own: its name and an unknown text both end
    // here.
    return BannerSize::Banner;
}

std::string TarvixUtils::GetDomainStringFromEnum(DomainName domain) {
    switch (domain) {
    case DomainName::TARVIX_DOT_COM:
        return C::KEY_TARVIX_DOT_COM();
    case DomainName::PLENZO_DOT_COM:
        return C::KEY_PLENZO_DOT_COM();
    case DomainName::HALVEK_DOT_COM:
        return C::KEY_HALVEK_DOT_COM();
    case DomainName::ZINTRA_DOT_COM:
        return C::KEY_ZINTRA_DOT_COM();
    default:
        return {};
    }
}

// Maps by name, so the two size enumerations need not share numbers. A caller must check for an
// empty result before using the size.
std::optional<engine::AdSize> TarvixUtils::GetAdmobBannerSizeFromTarvixBannerSize(BannerSize size) {
    switch (size) {
    case BannerSize::Banner:
        return engine::AdSize::Banner;
    case BannerSize::MediumRectangle:
        return engine::AdSize::MediumRectangle;
    case BannerSize::IABBanner:
        return engine::AdSize::IABBanner;
    case BannerSize::Leaderboard:
        return engine::AdSize::Leaderboard;
    case BannerSize::SmartBanner:
        return engine::AdSize::SmartBanner;
    default:
        return std::nullopt;
    }
}

engine::AdPosition TarvixUtils::GetAdmobBannerPosFromTarvixBannerPos(BannerPosition position) {
    const int n = static_cast<int>(position);
    // The number is carried over by a cast, so both position enumerations must agree on 0 to 5.
    // For example 4 stays 4, while 6 or -1 falls through to TopRight.
    if (n >= 0 && n <= 5) {
        return static_cast<engine::AdPosition>(n);
    }
    return engine::AdPosition::TopRight;
}

namespace {

// The device's view of the application when it is installed, else the settings it comes from.
template <class FromDevice, class FromSettings>
std::string applicationText(FromDevice fromDevice, FromSettings fromSettings) {
    // Order matters: without an engine there are no services to ask, and the device's answer wins
    // over the settings. Only the chosen callable runs, so Application is not queried unless
    // DeviceServices is installed. With neither service the text is empty.
    engine::Engine* e = engine::Engine::currentOrNull();
    if (!e) {
        return {};
    }
    if (e->service<engine::DeviceServices>()) {
        return fromDevice();
    }
    if (const auto* settings = e->service<engine::Settings>()) {
        return fromSettings(settings->application());
    }
    return {};
}

} // namespace

// Both application texts share applicationText and differ only in the call and the settings field
// they pass, so the fallback order is the same for both.
std::string TarvixUtils::packageIdentifier() {
    return applicationText([] { return engine::Application::identifier(); },
                           [](const engine::ApplicationSettings& a) { return a.identifier; });
}

std::string TarvixUtils::versionText() {
    return applicationText([] { return engine::Application::version(); },
                           [](const engine::ApplicationSettings& a) { return a.version; });
}

std::string TarvixUtils::randomQuery() {
    const float n = engine::Random::range(0.0f, 100.0f);
    // Builds only the query part, to be appended to an address. The number is written in its
    // shortest exact form, so 42.5 gives "?random=42.5".
    return "?random=" + fmt::format("{}", n);
}

} // namespace game
