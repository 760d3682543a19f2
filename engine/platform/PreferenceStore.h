#pragma once
// The player's preferences and progress: int, float and string values by key, in one SQLite file.
//
// Every setter is its own committed transaction (WAL, synchronous=NORMAL): once it returns, the value
// survives a crash or kill of the process (a power cut may lose the last few writes, never the file).
// Reads come from an in-memory copy loaded at open, so they see writes at once and cost no I/O.
//
// Nothing here throws or crashes on a bad file. A file that is not a store of ours (garbage, damaged,
// another program's database, a folder, unreadable) is moved aside to "<file>.corrupt-YYYYmmdd-HHMMSS"
// with a warning naming both paths, and a fresh store is used. A store that can be read but not written
// (a read-only folder or file, a full disk) is loaded as it is and this run's changes stay in memory;
// a warning says why in plain words and the first change that cannot be saved says so once. When no
// file can be used at all, the store keeps values in memory for the run and logs an error. A write
// that fails on an open store (disk full, the file locked by another copy of the game past the busy
// timeout) logs an error naming the key and the file, keeps the value in memory and is retried by
// save(). At close the changes are folded from the -wal file into the store; when that fails (a nearly
// full disk) a warning says they stay safe in the -wal file until the next start.
//
// Main thread only. Two processes may share one file: writes wait for each other up to the busy
// timeout and never corrupt it; each process reads its own copy loaded at open, and the last write of
// a key wins.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Engine;

class PreferenceStore {
public:
    // The file's name inside the player's data folder.
    static constexpr std::string_view fileName = "prefs.db";
    // How long a write waits for another process holding the file, in milliseconds.
    static constexpr int defaultBusyTimeoutMs = 2000;

    // Opens the store at `file`, creating its folder and the file when missing. `busyTimeoutMs` >= 0.
    explicit PreferenceStore(std::filesystem::path file, int busyTimeoutMs = defaultBusyTimeoutMs);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens <userDataDir>/prefs.db as the engine's service and saves it when the engine quits.
    static PreferenceStore& install(Engine& engine, int busyTimeoutMs = defaultBusyTimeoutMs);

    // Keys are case-sensitive byte strings (empty and any UTF-8 allowed). Keys and string values are
    // limited only by SQLite's 1,000,000,000-byte value limit; a longer one fails like a full disk.
    // Writing a key with another type replaces both its value and its type.
    void setInt(std::string_view key, std::int32_t value);
    // Any float, NaN and infinities included.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // Several ints in one committed transaction: after a crash or kill the file holds all of them or
    // none (a purchase's price and its unlock). A failed write keeps them in memory and save() retries
    // them together.
    void setInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);

    // The default when the key is missing or holds another type.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // True whatever the type.
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every change is already written; this only retries the writes that failed. Cheap when none did.
    // True when everything in memory is also in the file.
    bool save();

    const std::filesystem::path& path() const { return path_; }
    // False when no file could be used and values live in memory only. A file that is open may still
    // refuse single writes (read-only, full).
    bool isOpen() const { return db_ != nullptr; }
    // Non-empty when the values were loaded from a file this run cannot write: why, in plain words.
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct Verdict;

    void open();
    Verdict tryOpen();
    Verdict checkSchema();
    Verdict initialise();
    Verdict loadValues();
    void close();
    bool moveAside(std::filesystem::path& aside);
    // Why the file cannot be written, from the failed SQLite call and the state of the disk.
    std::string unwritableReason(int code, int systemErrno) const;
    // Loads the values from a file that cannot be opened for writing; false when it cannot be read.
    bool loadReadOnly();
    void foldJournal();

    void set(std::string_view key, Value value);
    // Writes one key's in-memory state (its value, or its absence) to the file.
    int writeKey(std::string_view key);
    int runStatement(sqlite3_stmt* statement);
    void writeFailed(std::string_view key);
    template <class T>
    const T* find(std::string_view key) const;

    std::filesystem::path path_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    Map values_;
    // Writes that failed, retried by save(): keys whose in-memory state is not in the file yet, and
    // whether a deleteAll still has to reach it.
    std::set<std::string, std::less<>> unsaved_;
    bool clearUnsaved_ = false;
    std::string readOnlyReason_;
    // One report per cause: the first unsaved change of a read-only run, and a save that keeps failing.
    bool reportedReadOnlyWrite_ = false;
    bool saveFailureReported_ = false;
};

} // namespace engine
