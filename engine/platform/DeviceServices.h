#pragma once
// What the game asks of the device and the application: open an address in the browser or the store,
// quit, vibrate, the memory size, the platform, and the application's identifier and version.
// Headless, addresses are logged and recorded instead of opened, so tests can see them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

enum class Platform { DesktopLinux, Android, IPhone };

class DeviceServices {
public:
    struct Config {
        std::string identifier;
        std::string version;
        // When false, addresses are launched through the desktop's opener.
        bool headless = true;
        // The opener program, found on PATH; it receives the address as its only argument.
        std::string opener = "xdg-open";
    };

    explicit DeviceServices(Config config);
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // Makes a DeviceServices from the engine's settings (identifier, version) the engine's service.
    static DeviceServices& install(Engine& engine);

    // Only http:, https: and market: addresses are opened; anything else (file:, javascript:, ...)
    // is refused with a warning. The address is passed as one argument, never through a shell.
    bool openUrl(std::string_view address);
    // Schemes that openUrl accepts.
    static bool isOpenableUrl(std::string_view address);

    // Vibrates for about half a second: recorded, and forwarded to the rumble handler (a pad).
    void vibrate();
    void setRumbleHandler(std::function<void(float seconds)> handler) { rumble_ = std::move(handler); }

    // Physical memory in MB, from the operating system.
    static int systemMemoryMB();
    Platform platform() const { return Platform::DesktopLinux; }
    bool isMobile() const { return false; }
    const std::string& identifier() const { return config_.identifier; }
    const std::string& version() const { return config_.version; }

    // What was asked so far (tests and the developer overlay).
    const std::vector<std::string>& openedUrls() const { return opened_; }
    int vibrations() const { return vibrations_; }

private:
    void reapChildren();

    Config config_;
    std::function<void(float)> rumble_;
    std::vector<std::string> opened_;
    std::vector<int> children_;
    int vibrations_ = 0;
};

} // namespace engine
