#pragma once
// One promoted application of the maker: its store link, package identifier and icon.
#include "engine/core/Asset.h"
#include "engine/ui/Sprite.h"

#include <string>

namespace game {

struct AppDetails {
    AppDetails() = default;
    AppDetails(std::string url_, engine::AssetRef<engine::Sprite> icon_, std::string packageName_)
        : url(std::move(url_)), packageName(std::move(packageName_)), icon(std::move(icon_)) {}

    std::string url;
    std::string packageName;
    engine::AssetRef<engine::Sprite> icon;
};

} // namespace game
