/*
 * Passes its fixed test message to the native alert helper.
 */
#include "game/ads/TarvixNativePopup_Example.h"

#include "game/ads/TarvixNativeAlert.h"

namespace game {

void TarvixNativePopup_Example::showPopup() {
    TarvixNativeAlert::showAlertBox(Message);
}

} // namespace game
