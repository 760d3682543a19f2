// Cost of a durable preference write through the store, against a bare prepared upsert on the same
// table, with the same pragmas, in the same temporary folder: each one its own committed transaction.

#include "bench/BenchTiming.h"
#include "engine/platform/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The game writes a handful of progress keys again and again.
constexpr int KeyCount = 100;

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               fmt::format("k9prefsbench-{}-{}", ::getpid(),
                           std::chrono::steady_clock::now().time_since_epoch().count());
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < KeyCount; ++i) {
        keys.push_back(fmt::format("mission{}_best", i));
    }
    return keys;
}

// A bare connection upserting ints into a table made by the store itself, so both write the same rows.
class RawUpsert {
public:
    explicit RawUpsert(const fs::path& file) {
        { engine::PreferenceStore made(file); }
        check(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr));
        check(sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
                           nullptr));
        check(
            sqlite3_prepare_v3(db_,
                               "INSERT INTO prefs(key, kind, value) VALUES (?1, 0, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr));
    }
    ~RawUpsert() {
        sqlite3_finalize(upsert_);
        sqlite3_close_v2(db_);
    }
    RawUpsert(const RawUpsert&) = delete;
    RawUpsert& operator=(const RawUpsert&) = delete;

    void write(const std::string& key, std::int32_t value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            fail();
        }
        sqlite3_reset(upsert_);
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            fail();
        }
    }
    [[noreturn]] void fail() {
        fmt::print(stderr, "raw upsert: {}\n", sqlite3_errmsg(db_));
        std::abort();
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

void BM_PrefsSetInt(benchmark::State& state) {
    const std::vector<std::string> keys = makeKeys();
    TempFolder folder;
    engine::PreferenceStore store(folder.path / "prefs.db");
    if (!store.isOpen()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    RawUpsert raw(folder.path / "raw.db");
    for (int i = 0; i < KeyCount; ++i) {
        store.setInt(keys[i], i);
        raw.write(keys[i], i);
    }

    // Each store write is paired with a raw one of the same key, in alternating order: disk noise,
    // WAL growth and checkpoints then fall on both alike, which sequential runs of each do not give.
    using Clock = std::chrono::steady_clock;
    double storeSeconds = 0;
    double rawSeconds = 0;
    std::int32_t n = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(n % KeyCount)];
        const bool rawFirst = (n & 1) != 0;
        if (rawFirst) {
            const auto rawStart = Clock::now();
            raw.write(key, n);
            rawSeconds += bench::secondsSince(rawStart);
        }
        const auto start = Clock::now();
        store.setInt(key, n);
        const double seconds = bench::secondsSince(start);
        if (!rawFirst) {
            const auto rawStart = Clock::now();
            raw.write(key, n);
            rawSeconds += bench::secondsSince(rawStart);
        }
        storeSeconds += seconds;
        state.SetIterationTime(seconds);
        ++n;
    }
    state.counters["vs_raw"] = storeSeconds / rawSeconds;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SqliteRawUpsert(benchmark::State& state) {
    const std::vector<std::string> keys = makeKeys();
    TempFolder folder;
    RawUpsert raw(folder.path / "raw.db");
    std::int32_t n = 0;
    for (auto _ : state) {
        raw.write(keys[static_cast<std::size_t>(n % KeyCount)], n);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteRawUpsert)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
