/*
 * Looks up the server addresses by name at each call, so callers get the settings current at that
 * moment.
 */
#include "game/ads/TarvixConstants.h"

#include "engine/platform/ConfigServers.h"

namespace game {
namespace {

// Callers must allow for an empty result: a path appended to it is not an absolute URL.
std::string baseUrlOf(std::string_view domain) {
    const engine::ConfigServers* servers = engine::ConfigServers::current();
    return servers ? servers->baseUrl(domain) : std::string();
}

} // namespace

std::string TarvixConstants::KEY_TARVIX_DOT_COM() {
    return baseUrlOf("TARVIX_DOT_COM");
}
std::string TarvixConstants::KEY_PLENZO_DOT_COM() {
    return baseUrlOf("PLENZO_DOT_COM");
}
std::string TarvixConstants::KEY_HALVEK_DOT_COM() {
    return baseUrlOf("HALVEK_DOT_COM");
}
std::string TarvixConstants::KEY_ZINTRA_DOT_COM() {
    return baseUrlOf("ZINTRA_DOT_COM");
}

} // namespace game
