/*
 * Checks how base URLs for the configuration domains are chosen: from built-in defaults, from the
 * configServers section of the settings, or from one override that replaces them for every known
 * domain. Settings go through fromJson(), which rejects bad input with a LoadError naming the file
 * and the key, while install() makes the result a service of an engine. The command-line tests
 * cover the flag that supplies the override. Nothing here sends a request.
 */
#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/platform/ConfigServers.h"
#include "engine/platform/HttpClient.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nettest {
namespace {

using engine::ConfigServers;
using engine::Json;

// The .invalid top-level domain is reserved and never resolves, so a build without its own
// settings cannot reach a real host.
TEST(ConfigServers, ShippedDefaultsNeverLeaveTheMachine) {
    const ConfigServers servers;
    for (std::string_view domain : ConfigServers::DomainNames) {
        const std::string url = servers.baseUrl(domain);
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(url.ends_with(".invalid/")) << url;
    }
    // An unknown name yields an empty string and no exception, so callers have to check for it.
    EXPECT_EQ(servers.baseUrl("NONE"), "");
    EXPECT_EQ(servers.baseUrl("tarvix_dot_com"), "") << "names are exact";
}

TEST(ConfigServers, TheShippedSettingsFileReadsAndStaysOffline) {
    const engine::Settings settings = engine::Settings::load(std::string(K9_CONTENT_DIR) + "/settings.json");
    const ConfigServers servers = ConfigServers::fromJson(settings.section("configServers"), settings.file());
    for (std::string_view domain : ConfigServers::DomainNames) {
        EXPECT_TRUE(servers.baseUrl(domain).ends_with(".invalid/")) << domain;
    }
    // These values pin the shipped file: 10 seconds, and 1048576 bytes, which is 1024 * 1024.
    EXPECT_EQ(servers.timeoutSeconds(), 10.0);
    EXPECT_EQ(servers.maxDocumentBytes(), 1048576u);
}

// Each case is a whole section on its own. Both an unknown key and a bad value are errors, so a
// misspelt "domain" is reported instead of being ignored.
TEST(ConfigServers, SectionIsReadStrictly) {
    struct Case {
        const char* json;
        const char* error; // empty: valid
    };
    const std::vector<Case> cases = {
        {R"({})", ""},
        {R"({"domains": {"PLENZO_DOT_COM": "http://127.0.0.1:8080/"}, "timeoutSeconds": 0.5})", ""},
        {R"({"domain": {}})", "configServers.domain: unknown key"},
        {R"({"domains": {"EXAMPLE_DOT_COM": "https://a/"}})", "configServers.domains.EXAMPLE_DOT_COM: unknown domain"},
        {R"({"domains": {"TARVIX_DOT_COM": 5}})", "expected a base URL string"},
        {R"({"domains": {"TARVIX_DOT_COM": "ftp://a/"}})", "absolute http:// or https://"},
        {R"({"domains": {"TARVIX_DOT_COM": "https://a"}})", "ends in \"/\""},
        {R"({"domains": {"TARVIX_DOT_COM": "https:///x/"}})", "names no host"},
        {R"({"domains": {"TARVIX_DOT_COM": "https://a b/"}})", "space"},
        {R"({"domains": {"TARVIX_DOT_COM": "https://a/?x=1/"}})", "no query"},
        {R"({"timeoutSeconds": 0})", "timeoutSeconds"},
        {R"({"timeoutSeconds": "10"})", "timeoutSeconds"},
        {R"({"maxDocumentBytes": -1})", "maxDocumentBytes"},
        {R"({"caFile": "/etc/ssl/studio.pem"})", ""},
        {R"({"caFile": ""})", "configServers.caFile: expected the path of a PEM file"},
        {R"({"caFile": 3})", "configServers.caFile: expected the path of a PEM file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json section = Json::parse(c.json);
        // An empty error text marks a valid section, which just has to load.
        if (!*c.error) {
            EXPECT_NO_THROW(ConfigServers::fromJson(section, "settings.json"));
            continue;
        }
        try {
            ConfigServers::fromJson(section, "settings.json");
            // Reached when fromJson() did not throw; without it a wrongly accepted section would
            // pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            const std::string what = e.what();
            // The message begins with the file name passed in, which tells the reader which file
            // to correct.
            EXPECT_TRUE(what.starts_with("settings.json: ")) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

TEST(ConfigServers, TheCaFileIsReadBesideTheSettingsAndAnUnusableOneStopsTheStart) {
    // A relative path is resolved against the folder of the settings file and not the working
    // directory: certs/ca.pem beside /games/k9/settings.json becomes /games/k9/certs/ca.pem.
    EXPECT_EQ(ConfigServers::fromJson(Json::parse(R"({"caFile": "certs/ca.pem"})"), "/games/k9/settings.json").caFile(),
              "/games/k9/certs/ca.pem");
    engine::Engine engine(engine::EngineConfig{});
    engine::HttpClient::install(engine);
    // Starts from the shipped settings and changes a single value, so the error below can be put
    // down to the authority file.
    Json shipped = Json::parse(std::ifstream(std::filesystem::path(K9_SOURCE_DIR) / "data/settings.json"));
    shipped["configServers"]["caFile"] = "/nonexistent/ca.pem";
    // The settings must be registered before ConfigServers::install(), which reads its section
    // from them.
    engine.setService(std::make_unique<engine::Settings>(engine::Settings::fromJson(shipped, "settings.json")));
    try {
        ConfigServers::install(engine);
        ADD_FAILURE() << "a missing authority file was accepted";
    } catch (const engine::LoadError& e) {
        EXPECT_STREQ(e.what(),
                     "settings.json: configServers.caFile: cannot read the certificate authority file /nonexistent/ca.pem");
    }
}

TEST(ConfigServers, OneOverrideAnswersForEveryDomain) {
    {
        engine::Engine engine;
        // The engine of this attempt lives in its own block and is gone before the next one is
        // created.
        EXPECT_THROW(ConfigServers::install(engine, std::string("127.0.0.1:8080")), engine::LoadError)
            << "a scheme is required";
    }
    engine::Engine engine;
    ConfigServers& servers = ConfigServers::install(engine, std::string("http://127.0.0.1:8080"));
    EXPECT_EQ(ConfigServers::current(), &servers);
    for (std::string_view domain : ConfigServers::DomainNames) {
        // An override may leave out the final slash and gets it added, whereas a domain in the
        // settings file must already end in one.
        EXPECT_EQ(servers.baseUrl(domain), "http://127.0.0.1:8080/");
    }
    EXPECT_EQ(servers.baseUrl("NONE"), "") << "no domain stays no domain";
    servers.clearOverride();
    // Clearing the override brings back the per-domain addresses; they were covered, not
    // overwritten.
    EXPECT_TRUE(servers.baseUrl("ZINTRA_DOT_COM").ends_with(".invalid/"));
    // setOverride() reports a refusal through its returned text, which is empty on success, while
    // install() throws.
    EXPECT_FALSE(servers.setOverride("javascript:alert(1)").empty());
}

// Both spellings of the flag are accepted, and the value is kept as typed: the second case has no
// final slash and gets none here.
TEST(ConfigServers, CommandLineFlag) {
    using app::CommandLine;
    const auto parse = [](std::vector<std::string_view> args) { return CommandLine::parse(args); };
    EXPECT_EQ(parse({"--config-server", "http://127.0.0.1:9000/"}).options.configServer, "http://127.0.0.1:9000/");
    EXPECT_EQ(parse({"--config-server=https://dev.example.invalid"}).options.configServer,
              "https://dev.example.invalid");
    // The option is unset without the flag, which keeps "no override" apart from an empty one.
    EXPECT_FALSE(parse({}).options.configServer);
    EXPECT_NE(parse({"--config-server"}).error.find("--config-server needs a value"), std::string::npos);
    // A following flag is not swallowed as the value, so --headless here still leaves
    // --config-server without one.
    EXPECT_NE(parse({"--config-server", "--headless"}).error.find("needs a value"), std::string::npos);
    EXPECT_NE(parse({"--config-server", "file:///etc"}).error.find("http:// or https://"), std::string::npos);
    EXPECT_NE(CommandLine::usage().find("--config-server URL"), std::string::npos);
}

} // namespace
} // namespace nettest
