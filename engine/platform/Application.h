#pragma once
// The game's view of the application and the device, on the current engine.

#include "engine/platform/DeviceServices.h"

#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    // See DeviceServices::openUrl; false when refused or when the module is not installed.
    static bool openURL(std::string_view address);
    // Ends the run in order: the frame finishes, then quit notifications and shutdown.
    static void quit();
    static void vibrate();
    static Platform platform();
    static bool isMobilePlatform();
    static int systemMemorySize();
    static std::string identifier();
    static std::string version();
};

} // namespace engine
