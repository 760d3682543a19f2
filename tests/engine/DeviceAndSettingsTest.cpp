// Settings, device services and text resources.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The process id keeps test processes that run at the same time apart, and whatever an earlier run
// left under this path is deleted first. Callers delete the directory themselves at the end, so a
// test that stops early leaves it behind.
fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("k9device-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Settings, TheShippedFileLoads) {
    const engine::Settings s = engine::Settings::load(fs::path(K9_CONTENT_DIR) / "settings.json");
    EXPECT_TRUE(engine::Settings::isApplicationIdentifier(s.application().identifier));
    EXPECT_FALSE(s.application().version.empty());
    EXPECT_TRUE(s.section("input").is_object());
    EXPECT_TRUE(s.section("configServers").contains("domains"));
}

struct BadSettings {
    const char* document;
    const char* fragment;
};

TEST(Settings, MalformedFilesNameTheKey) {
    // Each document is well-formed JSON, so the refusal comes from the settings checks and not
    // from the parser. A numeric version, for example, gets as far as the type check of
    // "application.version".
    const BadSettings cases[] = {
        {R"([])", "a JSON object of sections"},
        {R"({"input": {}})", "needs an \"application\" section"},
        {R"({"application": {"identifier": "com.k9", "version": "1"}, "graphics": {}})",
         "unknown section \"graphics\""},
        {R"({"application": {"identifier": "com.k9", "version": "1"}, "input": []})",
         "section \"input\" must be an object"},
        {R"({"application": {"version": "1"}})", "field \"application.identifier\": missing"},
        {R"({"application": {"identifier": "com/evil", "version": "1"}})",
         "is not an application identifier"},
        {R"({"application": {"identifier": "com.k9", "version": 3}})",
         "field \"application.version\": expected a string"},
        {R"({"application": {"identifier": "com.k9", "version": "1", "colour": "red"}})",
         "field \"application.colour\": unknown key"},
    };
    for (const BadSettings& c : cases) {
        SCOPED_TRACE(c.document);
        try {
            engine::Settings::fromJson(Json::parse(c.document), "settings.json");
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("settings.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

TEST(DeviceServices, OnlyWebAndStoreAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    // The scheme is compared without regard to case, while a space or line break is enough to
    // refuse an address even after an accepted scheme.
    const Case cases[] = {
        {"https://example.org/page?id=1", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.k9patrol.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nsecond", false},
        {"ftp://example.org", false},
        {"-https://x", false},
    };
    engine::DeviceServices device({"com.k9patrol.game", "1.0", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A new sink for each address makes the count belong to that address alone.
        engine::CaptureSink log;
        EXPECT_EQ(device.openUrl(c.address), c.opened);
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "refused"), c.opened ? 0 : 1);
    }
    // Refused addresses are not recorded, and accepted ones keep their order and spelling, as the
    // upper-case scheme shows.
    EXPECT_EQ(device.openedUrls(),
              (std::vector<std::string>{"https://example.org/page?id=1", "HTTP://example.org",
                                        "market://details?id=com.k9patrol.game"}));
}

TEST(DeviceServices, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    const fs::path dir = scratchDir("opener");
    const fs::path opener = dir / "opener.sh";
    const fs::path out = dir / "argument.txt";
    // The script writes the number of its arguments, a bar and the first argument. The temporary
    // stream closes the file at the end of this statement, before the script is launched.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path marker = dir / "injected";
    // Carries a semicolon, $(...) and backquotes, with ${IFS} in place of spaces because an
    // address with a space is refused. If a shell interpreted it, touch would create the marker
    // file.
    const std::string address = "https://example.org/?a=1;touch${IFS}" + marker.string() +
                                "&b=$(touch${IFS}" + marker.string() + ")|`id`";

    engine::DeviceServices::Config config{"com.k9patrol.game", "1.0", false, opener.string()};
    engine::DeviceServices device(config);
    ASSERT_TRUE(device.openUrl(address));
    // openUrl may return before the opener has finished, so this polls for up to 200 x 10 ms = 2
    // s.
    for (int i = 0; i < 200 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the output file before printf fills it, so its existence alone does not
    // mean the text is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_EQ(text.str(), "1|" + address);
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(dir);
}

TEST(DeviceServices, VibrationIsRecordedAndReachesThePad) {
    engine::DeviceServices device({"id", "1", true});
    float rumbled = 0;
    device.setRumbleHandler([&](float seconds) { rumbled = seconds; });
    device.vibrate();
    EXPECT_EQ(device.vibrations(), 1);
    EXPECT_GT(rumbled, 0.0f);
    EXPECT_GT(engine::DeviceServices::systemMemoryMB(), 0);
}

TEST(Application, StaticViewUsesTheInstalledServices) {
    engine::Engine engine({K9_CONTENT_DIR, {}, 1, true});
    {
        // The enclosing block ends this sink before the services are installed, so the expected
        // error does not mix with later messages.
        engine::CaptureSink log;
        EXPECT_FALSE(engine::Application::openURL("https://example.org"));
        EXPECT_EQ(log.count(engine::LogLevel::Error, "not installed"), 1);
    }
    engine::Settings::install(engine, K9_CONTENT_DIR);
    engine::DeviceServices::install(engine);
    engine::CaptureSink log;
    EXPECT_TRUE(engine::Application::openURL("https://example.org"));
    EXPECT_EQ(engine::Application::identifier(),
              engine.service<engine::Settings>()->application().identifier);
    EXPECT_FALSE(engine::Application::isMobilePlatform());
    // Returns normally and leaves a request on the engine, which is read next.
    engine::Application::quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(Resources, TextByNameOrAbsent) {
    const fs::path dir = scratchDir("resources");
    fs::create_directories(dir / "resources");
    std::ofstream(dir / "resources" / "AdsData.json") << R"({"ads": true})";
    engine::Engine engine({dir, {}, 1, true});
    engine::SceneLoader::install(engine, dir);
    const auto found = engine::Resources::loadText("AdsData");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(), R"({"ads": true})");
    EXPECT_FALSE(engine::Resources::loadText("Missing"));
    engine::CaptureSink log;
    // The three lookups end differently: a text that is found, a missing one that just gives an
    // empty result, and a name with path parts, which is also logged as an error. Names are given
    // without ".json".
    EXPECT_FALSE(engine::Resources::loadText("../settings"));
    EXPECT_EQ(log.count(engine::LogLevel::Error, "not a valid text resource name"), 1);
    fs::remove_all(dir);
}

} // namespace
