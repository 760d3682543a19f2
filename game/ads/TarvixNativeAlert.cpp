/*
 * Forwards a message unchanged to the engine's native alert.
 */
#include "game/ads/TarvixNativeAlert.h"

#include "engine/sdk/NativeAlert.h"

namespace game {

void TarvixNativeAlert::showAlertBox(std::string_view msg) {
    engine::NativeAlert::show(msg);
}

} // namespace game
