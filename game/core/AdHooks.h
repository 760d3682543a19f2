#pragma once
// The banner and native-rectangle hooks that the level controller, the HUD and the menus share. Each
// is skipped when there is no ads manager; the native rectangle travels with the cross-promotion
// banner, which is skipped when absent.

namespace game {

void BannerShowHook();
void BannerHideHook();
void NativeBannerShowHook();
void NativeBannerHideHook();

} // namespace game
