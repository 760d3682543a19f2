// Arbitrary bytes as a picture file (PNG or JPEG), decoded as the engine decodes textures and
// downloaded pictures: the size check from the header, then SDL2_image. A picture that cannot be
// used must be a LoadError; what decodes must match its header size and stay inside the limits,
// the tighter ones of the cross-promotion pictures (icon, interstitial, banner) included.
#include "fuzz/FuzzSupport.h"

#include "engine/core/Serialization.h"
#include "engine/render/Texture.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    try {
        const auto texture = engine::Texture::decode(std::span(data, size), "Fuzz", "fuzz picture");
        const auto w = static_cast<std::int64_t>(texture->width());
        const auto h = static_cast<std::int64_t>(texture->height());
        if (w < 1 || h < 1 || w > engine::Texture::MaxSide || h > engine::Texture::MaxSide ||
            w * h > engine::Texture::MaxPixels ||
            static_cast<std::int64_t>(texture->pixels().size()) != w * h * 4) {
            std::abort();
        }
    } catch (const engine::LoadError&) {
    }
    using C = game::CrossPromotionServerController;
    for (const C::PictureKind* kind : {&C::IconKind, &C::InterstitialKind, &C::BannerKind}) {
        if (size > kind->maxBytes) {
            continue; // the download would have been refused
        }
        try {
            const auto t =
                engine::Texture::decode(std::span(data, size), "Fuzz", "fuzz promo picture", kind->maxPixels);
            if (static_cast<std::int64_t>(t->width()) * t->height() > kind->maxPixels) {
                std::abort();
            }
        } catch (const engine::LoadError&) {
        }
    }
    return 0;
}
