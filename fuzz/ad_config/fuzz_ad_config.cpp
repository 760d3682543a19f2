// Arbitrary bytes as an ad configuration document: parsed, applied, and the networks it configures
// brought up and exercised once.
#include "fuzz/FuzzSdk.h"

#include "game/ads/AdMediationServerController.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsdk::World& w = fuzzsdk::world();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::RezidaDuvManager& m = *w.ads;
    game::AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(text, m);
    m.ShowInterstitial(game::PlaceholderName::Location2);
    m.ShowRewardedVideo(game::PlaceholderName::Location1, m, [](const std::string&, const std::string&) {});
    m.showBanner();
    m.hideBanner2();
    m.showNativeRect();
    w.engine->step(0.02);
    return 0;
}
