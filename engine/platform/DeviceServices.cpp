/*
 * Implements the device requests on a POSIX desktop. An address is checked, recorded, and then
 * either logged (headless) or handed to the opener program as a child process. Process ids are
 * kept in children_ and collected without blocking, before the next launch and on destruction.
 * Vibration is counted and passed to the rumble handler if one is set.
 */
#include "engine/platform/DeviceServices.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Settings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

namespace {
constexpr std::size_t MaxAddressLength = 4096;

// Ignores case in the address only, so `scheme` must be given in lower case.
bool startsWithScheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}
} // namespace

DeviceServices::DeviceServices(Config config) : config_(std::move(config)) {}

DeviceServices::~DeviceServices() {
    reapChildren();
}

DeviceServices& DeviceServices::install(Engine& engine) {
    if (DeviceServices* existing = engine.service<DeviceServices>()) {
        return *existing;
    }
    Config config;
    config.headless = engine.config().headless;
    // Identifier and version are copied once, here, so Settings must be installed first; otherwise
    // both stay empty.
    if (const Settings* settings = engine.service<Settings>()) {
        config.identifier = settings->application().identifier;
        config.version = settings->application().version;
    }
    return engine.setService(std::make_unique<DeviceServices>(std::move(config)));
}

bool DeviceServices::isOpenableUrl(std::string_view address) {
    if (address.empty() || address.size() > MaxAddressLength) {
        return false;
    }
    // Control characters and spaces have no place in an address and could confuse the opener.
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
        return false;
    }
    return startsWithScheme(address, "https:") || startsWithScheme(address, "http:") ||
           startsWithScheme(address, "market:");
}

bool DeviceServices::openUrl(std::string_view address) {
    if (!isOpenableUrl(address)) {
        Log::warning("refused to open \"{}\": only http, https and market addresses are opened",
                     address.substr(0, 200));
        return false;
    }
    std::string url(address);
    // Recorded before the launch, so openedUrls() also lists headless requests and launches that
    // failed.
    opened_.push_back(url);
    if (config_.headless) {
        Log::info("open address (headless, not launched): {}", url);
        return true;
    }
    reapChildren();
    std::string program = config_.opener;
    // argv needs writable strings and a closing null, hence the local copies of both texts.
    char* argv[] = {program.data(), url.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::error("cannot open \"{}\": starting {} failed: {}", url, program, std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DeviceServices::reapChildren() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running and stays listed. Its pid (finished) or
        // -1 (nothing to wait for) removes the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void DeviceServices::vibrate() {
    ++vibrations_;
    if (rumble_) {
        rumble_(0.5f);
    }
}

int DeviceServices::systemMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when a value is unavailable; the result is then 0.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Multiplied as long long before dividing: 4194304 pages of 4096 bytes give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

} // namespace engine
