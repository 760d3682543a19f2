/*
 * Holds what the video ad and banner calls share between calls and timers, so that state belongs
 * to one runtime and ends with it.
 */
#pragma once
// The video network stand-in's state inside SdkRuntime (internal to engine/sdk).

#include "engine/sdk/SdkRuntime.h"
#include "engine/sdk/VideoAds.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct SdkRuntime::VideoState {
    struct Placement {
        bool ready = false;
        bool loading = false;
        std::uint64_t generation = 0;
    };
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    std::vector<VideoAdsListener*> listeners;
    // The transparent comparator lets isReady look up a string_view without building a
    // std::string.
    std::map<std::string, Placement, std::less<>> placements;
    bool showing = false;
    VideoBannerPosition bannerPosition = VideoBannerPosition::BottomCenter;
    bool bannerVisible = false;
    std::string bannerPlacement;
};

} // namespace engine
