// Arbitrary bytes as settings.json: read as the program reads it at start-up, the file first and then
// each module's own section (key bindings, configuration servers, SDK stand-ins). A file that cannot
// be used must be a LoadError; every base URL that is accepted must pass the URL check.
#include "fuzz/FuzzSupport.h"

#include "engine/core/Serialization.h"
#include "engine/data/Settings.h"
#include "engine/input/InputSettings.h"
#include "engine/platform/ConfigServers.h"
#include "engine/sdk/SdkRuntime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const auto file = fuzzsupport::scratchDir() / "settings.json";
    fuzzsupport::writeFile(file, fuzzsupport::text(data, size));
    try {
        const engine::Settings settings = engine::Settings::load(file);
        if (!engine::Settings::isApplicationIdentifier(settings.application().identifier)) {
            std::abort();
        }
        (void)engine::InputSettings::fromJson(settings.section("input"), settings.file());
        const engine::ConfigServers servers =
            engine::ConfigServers::fromJson(settings.section("configServers"), settings.file());
        for (const std::string_view domain : engine::ConfigServers::DomainNames) {
            const std::string url = servers.baseUrl(domain);
            if (!url.empty() && !engine::ConfigServers::checkBaseUrl(url).empty()) {
                std::abort();
            }
        }
        engine::SdkRuntime::Config config;
        engine::SdkRuntime::readSection(settings.section("sdk"), settings.file(), config);
    } catch (const engine::LoadError&) {
    }
    return 0;
}
