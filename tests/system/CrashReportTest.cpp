// A crash as a player meets it: the program is made to fail on purpose (a bad pointer, an abort, an
// exception nobody catches); the terminal says where the report is, the report names the version, the
// build, the scene, what happened, the stack with source lines and the last log lines, and the next
// start mentions it once.

#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using systemtest::freshDir;
using systemtest::Outcome;
using systemtest::readFile;
using systemtest::runGame;

namespace fs = std::filesystem;

std::vector<fs::path> reports(const fs::path& data) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "crashes", ec)) {
        if (e.path().extension() == ".txt" && e.path().filename().string().starts_with("crash-")) {
            out.push_back(e.path());
        }
    }
    return out;
}

struct CrashCase {
    const char* kind;
    const char* what;
};

class CrashReport : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReport, IsWrittenNamedOnTheTerminalAndMentionedOnceNextTime) {
    const CrashCase c = GetParam();
    const auto dir = freshDir(std::string("crash-") + c.kind);
    const auto data = dir / "player";
    ::setenv("K9_TEST_CRASH", c.kind, 1);
    const Outcome crashed = runGame({"--frames", "30", "--seed", "4", "--data-dir", data.string()}, dir / "crash.log");
    ::unsetenv("K9_TEST_CRASH");
    EXPECT_NE(crashed.status, 0) << crashed.output;
    EXPECT_FALSE(crashed.timedOut);

    const auto found = reports(data);
    ASSERT_EQ(found.size(), 1u) << crashed.output;
    EXPECT_TRUE(crashed.has("a crash report is in " + found[0].string())) << crashed.output;
    const std::string report = readFile(found[0]);
    EXPECT_TRUE(report.starts_with("k9patrol 0.1.0 crash report\n")) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("\nbuild: \\S+ build \\((debug|optimised)\\), (GCC|Clang) \\d")))
        << report;
    EXPECT_NE(report.find("\nscene: 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("\nwhat: ") + c.what), std::string::npos) << report;
    // Symbolised: the function that failed and the loop that called it, with their source lines.
    EXPECT_TRUE(std::regex_search(report, std::regex("app::CrashReporter::crashIfAsked\\(\\) at \\S*CrashReporter\\.cpp:\\d+")))
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("app::App::run\\(.*\\) at \\S*App\\.cpp:\\d+"))) << report;
    EXPECT_NE(report.find("info: seed 4"), std::string::npos) << "the last log lines:\n" << report;
    EXPECT_NE(report.find("crashing on purpose"), std::string::npos) << report;

    const Outcome next = runGame({"--frames", "3", "--data-dir", data.string()}, dir / "next.log");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(next.has("an earlier run crashed; its report is " + found[0].string())) << next.output;
    EXPECT_TRUE(next.problems().empty()) << next.output;
    const Outcome after = runGame({"--frames", "3", "--data-dir", data.string()}, dir / "after.log");
    EXPECT_FALSE(after.has("an earlier run crashed")) << "mentioned once only:\n" << after.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashReport,
                         ::testing::Values(CrashCase{"segv", "signal 11 (Segmentation fault) at address"},
                                           CrashCase{"abort", "signal 6 (Aborted)"},
                                           CrashCase{"exception", "uncaught exception std::runtime_error: a test exception nobody catches"}),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace
