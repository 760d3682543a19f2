/*
 * Static calls that forward to the current engine's DeviceServices, looked up afresh each time.
 * Without that service, the calls that need it log an error and return false or an empty string,
 * or do nothing.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
DeviceServices* device() {
    Engine* engine = Engine::currentOrNull();
    DeviceServices* d = engine ? engine->service<DeviceServices>() : nullptr;
    if (!d) {
        Log::error("device services are not installed");
    }
    return d;
}
} // namespace

bool Application::openURL(std::string_view address) {
    DeviceServices* d = device();
    return d && d->openUrl(address);
}

void Application::quit() {
    // Needs a current engine but not the device services, unlike the calls that go through
    // device().
    Engine::current().requestQuit();
}

void Application::vibrate() {
    if (DeviceServices* d = device()) {
        d->vibrate();
    }
}

Platform Application::platform() {
    return Platform::DesktopLinux;
}
bool Application::isMobilePlatform() {
    return false;
}
int Application::systemMemorySize() {
    // Static query, so it works without an installed service.
    return DeviceServices::systemMemoryMB();
}

std::string Application::identifier() {
    DeviceServices* d = device();
    return d ? d->identifier() : std::string();
}

std::string Application::version() {
    DeviceServices* d = device();
    return d ? d->version() : std::string();
}

} // namespace engine
