/*
 * Gives the ad enumerations their text form by searching the EnumNames tables of the header.
 */
#include "game/ads/AdsEnums.h"

namespace game {
namespace {

// Returns the first matching row's name; BannerSize 0 has no row, so it comes out as "0".
template <class E>
std::string nameOf(E value) {
    for (const auto& [v, name] : engine::EnumNames<E>::values) {
        if (v == value) {
            return std::string(name);
        }
    }
    return std::to_string(static_cast<long long>(value));
}

} // namespace

std::string toString(AdNetworkName value) {
    return nameOf(value);
}
std::string toString(BannerPosition value) {
    return nameOf(value);
}
std::string toString(BannerSize value) {
    return nameOf(value);
}
std::string toString(PlaceholderName value) {
    return nameOf(value);
}
std::string toString(DomainName value) {
    return nameOf(value);
}

} // namespace game
