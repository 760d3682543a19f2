// A purchase killed at a random point (kill -9 of a process buying in a loop) never leaves the coins
// gone without the item, nor the item without the coins.
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Sixty times over, the test gives a child process a new store with coins for every item, kills it
// after a random delay and reopens the store from this process. The child's standard output is a
// pipe, so the item numbers it printed before dying are a lower bound for what the store must
// hold. The balance is then checked against the unlocks. The order is fixed: kill, drain the pipe,
// reap, and only then read the store.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int Items = 400;
constexpr int Price = 7;
// Pays for all 400 items with 3 coins over: 400 * 7 + 3 = 2803, so a run that buys everything ends
// at 3.
constexpr int StartCash = Items * Price + 3;

struct Buyer {
    pid_t pid = -1;
    int output = -1;
};

Buyer startBuyer(const fs::path& dir) {
    int ends[2];
    // Close-on-exec drops both original ends in the child, while the dup2 copy on its standard
    // output survives. Once the parent closes its own write end, the child's copy is what keeps
    // the pipe open, so the child's death ends the read in lastReported.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::string program = K9_PURCHASE_BUYER;
    std::string path = dir.string();
    std::string count = std::to_string(Items);
    std::string price = std::to_string(Price);
    char* argv[] = {program.data(), path.data(), count.data(), price.data(), nullptr};
    Buyer buyer;
    const int error = posix_spawn(&buyer.pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
        ::close(ends[0]);
        return {};
    }
    buyer.output = ends[0];
    return buyer;
}

// The last item the buyer reported as bought before it died.
int lastReported(int fd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        all.append(buffer, static_cast<std::size_t>(n));
    }
    int last = 0;
    // Only text ended by a newline is parsed, so a number cut short by the kill is ignored:
    // "12\n13\n1" gives 13. Without a complete line the result is 0.
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        last = std::stoi(all.substr(start, end - start));
    }
    return last;
}

TEST(PurchaseCrash, KillNineNeverSplitsAPurchase) {
    constexpr int Trials = 60;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 40'000);
    const fs::path base = fs::temp_directory_path() / ("k9-purchase-" + std::to_string(::getpid()));
    int interrupted = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path dir = base / std::to_string(trial);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            // The scope ends before the buyer starts, so this store object is gone before another
            // process works in the same directory.
            engine::PreferenceStore store(dir / engine::PreferenceStore::fileName);
            store.setInt("CASH", StartCash);
            store.setInt("GUNS0", 10);
        }
        Buyer buyer = startBuyer(dir);
        ASSERT_GT(buyer.pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        ::kill(buyer.pid, SIGKILL);
        const int reported = lastReported(buyer.output);
        ::close(buyer.output);
        int status = 0;
        ::waitpid(buyer.pid, &status, 0);
        // A buyer that finished before the signal arrived exits normally and does not count as
        // interrupted.
        if (WIFSIGNALED(status)) {
            ++interrupted;
        }

        engine::PreferenceStore store(dir / engine::PreferenceStore::fileName);
        int owned = 0;
        for (int item = 1; item <= Items; ++item) {
            if (store.getInt("GUNS" + std::to_string(item)) != 0) {
                ++owned;
                EXPECT_EQ(owned, item) << "items are bought in order";
            }
        }
        EXPECT_EQ(store.getInt("CASH"), StartCash - owned * Price)
            << owned << " items owned; coins and unlocks disagree";
        // More may be owned than reported, because the kill can fall between storing an item and
        // printing its line.
        EXPECT_GE(owned, reported) << "a purchase that returned was lost";
    }
    // Most trials must really cut a run short, or the test proves nothing.
    EXPECT_GE(interrupted, Trials / 2);
    std::error_code ec;
    fs::remove_all(base, ec);
}

} // namespace
