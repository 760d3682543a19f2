// The preference store: values and types, keys from outside, durability across reopening and kill -9,
// damaged files, failing writes and the game's static view.

#include "engine/platform/PreferenceStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The tests drive PreferenceStore on a fresh folder each time, then judge the result by what a
// second store or a plain SQLite connection finds in the file, so values held only in memory
// cannot pass for saved ones. Expected failures are read from a log sink in the fixture. Trouble
// comes from four sources: a second connection holding the write lock, folder rights taken away, a
// SQLite file layer that refuses writes, and child processes killed while writing. Stores are
// closed by ending a block, so the braces decide what is on disk when the next step looks.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;

// A bare connection to the file, to look at it or hold its lock as another program would.
class RawDb {
public:
    // A missing file is created here, which lets the bad-file cases build databases from nothing
    // and lets the kill test look at a file its writer may not have made yet. SQLite hands back a
    // handle even when opening fails, so the message can be read from it and the destructor still
    // has to close it.
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
        // Waits up to two seconds for another connection's lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 2000);
    }
    // Closing rolls back a transaction still open. As the last connection in WAL mode it also
    // folds the journal into the main file and deletes it, which is why the cases that need a
    // leftover journal must prevent this or copy it first.
    ~RawDb() { sqlite3_close_v2(db_); }
    // As if the program were killed: its last writes stay in the journal beside the file.
    void keepJournalOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
    // A copy would close the same handle twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Takes several statements separated by semicolons and stops at the first that fails; those
    // before it stay in force. A failure is recorded without ending the test.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }
    // The first column of the first row, as text.
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        // Failures come back as text in angle brackets, so a comparison with the expected value
        // fails and shows the cause. Numbers are converted by SQLite: a count of 2 reads as "2".
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            out = std::string("<error: ") + sqlite3_errmsg(db_) + ">";
        } else if (sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // into `out` first.
            const unsigned char* t = sqlite3_column_text(statement, 0);
            out = t ? reinterpret_cast<const char*>(t) : "<null>";
        }
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A file that is missing or cannot be read gives an empty string, which callers use as "there is
// no journal".
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the function returns. Earlier contents are dropped, and empty `bytes` leave a file of
    // length zero.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name, process id and clock ticks together keep test processes that run side by side
        // out of each other's folders.
        dir = fs::temp_directory_path() /
              fmt::format("k9prefs-{}-{}-{}", info->name(), ::getpid(),
                          std::chrono::steady_clock::now().time_since_epoch().count());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // A test may leave the folder read-only, and then an ordinary user could not delete its
        // entries. The error-code overloads keep a failed cleanup from throwing out of the
        // teardown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Names in the folder other than the store and its journals.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // The prefix also matches a journal moved along with its file, so one bad file can
            // yield two names.
            if (name.starts_with("prefs.db.corrupt-")) {
                out.push_back(name);
            }
        }
        // Directory order is unspecified. Sorted, a name comes before the same name with "-wal"
        // added, so front() is the moved file itself and not its journal.
        std::sort(out.begin(), out.end());
        return out;
    }

    // No store is handed this sink, yet the messages of all of them are looked up here. Counts
    // therefore add up over every store a test opens until clear() is called.
    engine::CaptureSink log;
    fs::path dir;
    fs::path file;
};

// Values and types -----------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, EachTypeReadsBackAndOtherTypesReadAsTheDefault) {
    PreferenceStore store(file);
    ASSERT_TRUE(store.isOpen()) << log.text();
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getInt("missing", 4), 4);
    EXPECT_EQ(store.getString("missing", "none"), "none");
    EXPECT_FALSE(store.hasKey("missing"));

    store.setInt("i", 3);
    store.setFloat("f", 2.5f);
    store.setString("s", "dog");
    EXPECT_EQ(store.getInt("i"), 3);
    // Nothing is converted between types: the integer 3 read as a float gives the caller's 9, not
    // 3.0, and the string "dog" read as an integer gives 9, not 0.
    EXPECT_EQ(store.getFloat("i", 9), 9.0f);
    EXPECT_EQ(store.getString("i", "d"), "d");
    EXPECT_EQ(store.getFloat("f"), 2.5f);
    EXPECT_EQ(store.getInt("f", 9), 9);
    EXPECT_EQ(store.getString("s"), "dog");
    EXPECT_EQ(store.getInt("s", 9), 9);
    EXPECT_EQ(store.getFloat("s", 9), 9.0f);
    for (const char* key : {"i", "f", "s"}) {
        EXPECT_TRUE(store.hasKey(key)) << key;
    }
    EXPECT_TRUE(store.save());
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeReplacesValueAndTypeInTheFileToo) {
    {
        PreferenceStore store(file);
        store.setInt("a", 3);
        // The second write has to change the stored type along with the value. If only the value
        // changed, or a second row were added, the reopened store would still answer getInt("a")
        // or the row count would exceed 2.
        store.setFloat("a", 1.5f);
        EXPECT_EQ(store.getInt("a", 9), 9);
        EXPECT_EQ(store.getFloat("a"), 1.5f);
        store.setString("b", "text");
        store.setInt("b", 7);
        EXPECT_EQ(store.getString("b", "old"), "old");
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.getInt("a", 9), 9);
    EXPECT_EQ(again.getFloat("a"), 1.5f);
    EXPECT_EQ(again.getInt("b"), 7);
    EXPECT_EQ(again.getString("b", "old"), "old");
    EXPECT_EQ(again.size(), 2u);
    RawDb raw(file);
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "2");
}

TEST_F(PreferenceStoreTest, ExtremeValuesSurviveReopeningBitForBit) {
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // The values are picked for what a careless round trip loses: the sign of zero, the last bits
    // of 0.1f, a denormal rounded to zero, and NaN, which SQLite turns into NULL when it is bound
    // as a double.
    const float floats[] = {-0.0f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The explicit length 3 keeps the zero byte and the "b" behind it; built from the pointer
    // alone, the string would end after "a".
    const std::string strings[] = {"", std::string("a\0b", 3), "Hündin 警犬 🐕", std::string(200'000, 'x'),
                                   "'); DROP TABLE prefs; --"};
    {
        PreferenceStore store(file);
        for (std::size_t i = 0; i < std::size(ints); ++i) {
            store.setInt(fmt::format("int{}", i), ints[i]);
        }
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            store.setFloat(fmt::format("float{}", i), floats[i]);
        }
        for (std::size_t i = 0; i < std::size(strings); ++i) {
            store.setString(fmt::format("string{}", i), strings[i]);
        }
    }
    // The first store is gone by now, so these reads come from the file. The defaults 12345 and
    // "?" differ from every value written, so a lost entry cannot pass as a correct one.
    PreferenceStore store(file);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << log.text();
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(store.getInt(fmt::format("int{}", i), 12345), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float read = store.getFloat(fmt::format("float{}", i), 12345.0f);
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(read)) << read;
        } else {
            EXPECT_EQ(read, floats[i]);
            // -0.0f equals 0.0f under ==, so the sign bit is compared separately. NaN equals
            // nothing, itself included, and needs its own branch.
            EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << "float" << i;
        }
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(store.getString(fmt::format("string{}", i), "?"), strings[i]) << "string" << i;
    }
}

// Keys come from game code and, through it, from documents and players: none of them is SQL.
TEST_F(PreferenceStoreTest, AnyKeyIsItsOwnRowAndNeverSql) {
    // Each entry guards against a different mix-up: quotes that would end a literal, the LIKE
    // wildcards % and _, keys that differ only in case or a trailing space, and the empty key. The
    // two keys with a zero byte share their first three characters, so cutting at the zero would
    // merge them into one row.
    const std::string keys[] = {"a'; DROP TABLE prefs; --",
                                "\"; DELETE FROM prefs; --",
                                "%",
                                "_",
                                "coins",
                                "Coins",
                                "coins ",
                                "",
                                std::string("nul\0inside", 10),
                                std::string("nul\0other", 9),
                                "Straße",
                                "狗",
                                "🐕‍🦺",
                                "line\nbreak",
                                std::string(5000, 'k')};
    {
        PreferenceStore store(file);
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            store.setInt(keys[i], static_cast<int>(i));
        }
        // Used as a pattern, this key would match every row; as a plain key it removes one,
        // leaving 14 of 15.
        store.deleteKey("%");
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.size(), std::size(keys) - 1);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // The key at index 2 is the deleted "%", so it must read as the default -1. Any other key
        // must still hold its own index, which shows that no two of them shared a row.
        EXPECT_EQ(store.getInt(keys[i], -1), keys[i] == "%" ? -1 : static_cast<int>(i)) << "key " << i;
    }
    RawDb raw(file);
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), std::to_string(std::size(keys) - 1));
    // The table is the sole schema entry, so no key has created or dropped an object.
    EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_schema"), "1");
}

TEST_F(PreferenceStoreTest, DeletionsAreWrittenAtOnce) {
    {
        PreferenceStore store(file);
        store.setInt("keep", 1);
        store.setString("drop", "x");
        store.deleteKey("drop");
        // Deleting an absent key is no failure: the error count at the end of the test must still
        // be zero.
        store.deleteKey("never there");
        EXPECT_FALSE(store.hasKey("drop"));
        EXPECT_TRUE(store.hasKey("keep"));
    }
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.hasKey("drop"));
        EXPECT_EQ(store.getInt("keep"), 1);
        // The store stays usable after deleteAll(): "after" is written through the same connection
        // and is the single entry found on reopening.
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("keep"));
        EXPECT_EQ(store.size(), 0u);
        store.setInt("after", 2);
    }
    PreferenceStore store(file);
    EXPECT_FALSE(store.hasKey("keep"));
    EXPECT_EQ(store.getInt("after"), 2);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(PreferenceStoreTest, CreatesMissingFoldersAndKeepsTheFileInWalMode) {
    // Neither "a" nor "b" exists yet, so opening the store has to make both levels.
    const fs::path nested = dir / "a" / "b" / "prefs.db";
    {
        PreferenceStore store(nested);
        ASSERT_TRUE(store.isOpen()) << log.text();
        store.setInt("x", 1);
    }
    ASSERT_TRUE(fs::is_regular_file(nested));
    RawDb raw(nested);
    // WAL mode is recorded in the database file itself, so a new connection reports it without
    // having set it.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

// Damaged and foreign files ----------------------------------------------------------------------------

struct BadFile {
    const char* name;
    // Called on an emptied folder with the path at which the store will be opened next.
    std::function<void(const fs::path& file)> make;
    // Part of the warning's reason.
    const char* reason;
    // A folder has no bytes of its own to compare, so the check after the move reads inside.txt
    // within it instead.
    bool isFolder = false;
    // Permission cases mean nothing to root, who reads everything.
    bool needsNonRoot = false;
};

// The store is closed on return, which folds its journal into the main file, so callers can cut or
// overwrite that file directly. With 400 keys the values alone take 40,000 bytes and spread over
// many pages.
void makeStoreWith(const fs::path& file, int keys) {
    PreferenceStore store(file);
    for (int i = 0; i < keys; ++i) {
        store.setString(fmt::format("old{}", i), std::string(100, 'v'));
    }
}

TEST_F(PreferenceStoreTest, BadFilesAreMovedAsideAndAFreshStoreIsUsed) {
    const BadFile cases[] = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string bytes;
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 random(7);
             for (int i = 0; i < 8192; ++i) {
                 bytes += static_cast<char>(random());
             }
             writeBytes(f, bytes);
         },
         "not a SQLite database"},
        {"text file", [](const fs::path& f) { writeBytes(f, "coins=100\nlevel=3\n"); },
         "not a SQLite database"},
        {"truncated store",
         [](const fs::path& f) {
             makeStoreWith(f, 400);
             // The header at the start survives the cut, so the file still looks like SQLite and
             // the damage shows only when its pages are checked.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "malformed"},
        {"store with a zeroed page",
         [](const fs::path& f) {
             makeStoreWith(f, 400);
             std::string bytes = readBytes(f);
             // This clears the second 4096-byte block and leaves the first, with the SQLite
             // header, intact. Recognising the header is therefore not enough to accept the file.
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\0');
             writeBytes(f, bytes);
         },
         ""},
        {"another program's database",
         [](const fs::path& f) {
             RawDb raw(f);
             raw.exec("CREATE TABLE notes(x); INSERT INTO notes VALUES ('keep me')");
         },
         "another program's SQLite database, with the tables notes"},
        {"another program's database with its own id",
         [](const fs::path& f) {
             RawDb raw(f);
             // 1234 is 0x4d2 (4*256 + 13*16 + 2), the form in which the warning must name it.
             raw.exec("PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT, value)");
         },
         "application id 0x4d2"},
        {"a prefs table of another shape",
         [](const fs::path& f) {
             RawDb raw(f);
             // The table name matches but the columns do not: there is no kind and no primary key.
             // Its 'old0' row must not turn up as a preference.
             raw.exec("CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES ('old0', 'x')");
         },
         "another program's SQLite database, with the tables prefs"},
        {"a store of a later version",
         [](const fs::path& f) {
             makeStoreWith(f, 3);
             // The temporary connection closes at the end of the statement, so the new version
             // number is in the file before the test takes its copy of the bytes.
             RawDb(f).exec("PRAGMA user_version = 7");
         },
         "store version 7"},
        {"a store with a table added by hand",
         [](const fs::path& f) {
             makeStoreWith(f, 3);
             RawDb(f).exec("CREATE TABLE extra(x)");
         },
         "not the preference table"},
        {"garbage with a journal left beside it",
         [](const fs::path& f) {
             // A store killed with writes still in its journal, whose main file was then overwritten.
             {
                 RawDb raw(f);
                 raw.exec("PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, kind, value)");
                 raw.exec("INSERT INTO prefs VALUES ('old0', 2, 'x')");
                 // The journal is copied while the connection is open, because closing it would
                 // fold the journal in and delete it. The copy goes back under its proper name
                 // only after the main file has been overwritten.
                 fs::copy_file(f.string() + "-wal", f.string() + "-saved");
             }
             writeBytes(f, std::string(4096, 'G'));
             fs::rename(f.string() + "-saved", f.string() + "-wal");
         },
         "not a SQLite database"},
        {"another program's database with writes still in its journal",
         [](const fs::path& f) {
             RawDb raw(f);
             // With automatic checkpoints off and the fold at close suppressed, the notes table
             // exists only in the -wal file. The store has to read file and journal together to
             // name that table, and must move both.
             raw.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE notes(x)");
             raw.exec("INSERT INTO notes VALUES ('keep me')");
             raw.keepJournalOnClose();
         },
         "with the tables notes"},
        {"a folder in the way",
         [](const fs::path& f) {
             // SQLite cannot open a folder as a database, so this one has to be moved like a bad
             // file, with its contents.
             fs::create_directory(f);
             writeBytes(f / "inside.txt", "keep me");
         },
         "it is a folder", true},
        {"unreadable file",
         [](const fs::path& f) {
             makeStoreWith(f, 3);
             fs::permissions(f, fs::perms::none);
         },
         "cannot be opened", false, true},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) {
            continue;
        }
        // Every case starts from an empty folder, so the moved files found later belong to this
        // case alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        // Both copies are taken before the store sees the file, as they are what the moved files
        // are compared with. The log is cleared afterwards because making a bad file may itself
        // have opened a store.
        const std::string original = c.isFolder ? std::string() : readBytes(file);
        const std::string journal = readBytes(file.string() + "-wal");
        log.clear();

        {
            PreferenceStore store(file);
            EXPECT_TRUE(store.isOpen()) << log.text();
            EXPECT_EQ(store.size(), 0u) << "data of the bad file was reused";
            EXPECT_FALSE(store.hasKey("old0"));
            store.setInt("fresh", 1);
        }
        const std::vector<std::string> aside = asideFiles();
        // A case with a journal leaves two names, hence "at least one"; the sorted list puts the
        // main file first.
        ASSERT_GE(aside.size(), 1u) << log.text();
        const fs::path moved = dir / aside.front();
        // The whole name must match: eight digits, a dash and six digits. With nothing else in the
        // folder, the first moved file gets no further suffix.
        EXPECT_TRUE(std::regex_match(aside.front(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
            << aside.front();
        // Exactly one warning is allowed, so the three counts below prove that the same message
        // names the file, the place it went and the reason.
        ASSERT_EQ(log.count(LogLevel::Warning), 1) << log.text();
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning, file.string() + " is not a preference store"), 1)
            << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning, "moved it to " + moved.string()), 1) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 1) << log.text();
        if (c.isFolder) {
            EXPECT_EQ(readBytes(moved / "inside.txt"), "keep me");
        } else {
            EXPECT_TRUE(readBytes(moved) == original) << "the bad file must be kept as it was";
        }
        if (!journal.empty()) {
            EXPECT_TRUE(readBytes(moved.string() + "-wal") == journal) << "the journal must go with its file";
        }

        log.clear();
        // Opening once more shows that the replacement is a store the next start accepts. If it
        // were faulty, it would be moved aside too and a warning would appear.
        PreferenceStore again(file);
        EXPECT_EQ(again.getInt("fresh"), 1);
        EXPECT_EQ(again.size(), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.text();
    }
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsAFreshStoreWithoutComplaint) {
    // SQLite treats a file of length zero as an empty database, so there is nothing to move aside.
    writeBytes(file, "");
    PreferenceStore store(file);
    EXPECT_TRUE(store.isOpen());
    store.setInt("x", 1);
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(PreferenceStoreTest, ASecondBadFileInOneSecondGetsItsOwnName) {
    // The time in the moved name counts whole seconds, so two quick rounds usually want the same
    // name. A plain rename would then replace the first file by the second; finding both contents
    // shows that it did not. If the clock ticks over in between, the test still passes.
    for (int i = 0; i < 2; ++i) {
        writeBytes(file, fmt::format("bad file {}", i));
        PreferenceStore store(file);
        EXPECT_TRUE(store.isOpen());
    }
    const std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& name : aside) {
        contents.push_back(readBytes(dir / name));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"bad file 0", "bad file 1"}));
}

// Failing writes -------------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, AWriteBlockedPastTheTimeoutKeepsTheValueAndSaveRetriesIt) {
    // A timeout of 50 ms makes each blocked write give up quickly instead of waiting out the
    // default.
    PreferenceStore store(file, 50);
    store.setInt("before", 1);
    store.setInt("gone", 1);
    {
        RawDb other(file);
        // Takes the single write lock at once, without writing anything. In WAL mode readers are
        // not held up by it, but the store's writes are.
        other.exec("BEGIN IMMEDIATE");
        store.setInt("coins", 250);
        store.deleteKey("gone");
        // Both changes failed in the file but count in memory, so the game goes on with 250 coins
        // and without "gone".
        EXPECT_EQ(store.getInt("coins"), 250);
        EXPECT_FALSE(store.hasKey("gone"));
        EXPECT_EQ(log.count(LogLevel::Error, "cannot write preference \"coins\" to " + file.string()), 1)
            << log.text();
        EXPECT_EQ(log.count(LogLevel::Error, "\"gone\""), 1) << log.text();
        // save() retries the two pending changes and meets the same lock, so it has to report
        // failure.
        EXPECT_FALSE(store.save());
        other.exec("COMMIT");
    }
    // With the lock released, the retry writes "coins" and removes "gone". The second call finds
    // nothing left to do, which counts as success.
    EXPECT_TRUE(store.save()) << log.text();
    EXPECT_TRUE(store.save());
    PreferenceStore again(file);
    EXPECT_EQ(again.getInt("coins"), 250);
    EXPECT_EQ(again.getInt("before"), 1);
    EXPECT_FALSE(again.hasKey("gone"));
}

TEST_F(PreferenceStoreTest, AFailedDeleteAllLeavesTheFileAsMemoryAfterSave) {
    PreferenceStore store(file, 50);
    store.setInt("old", 1);
    {
        RawDb other(file);
        other.exec("BEGIN IMMEDIATE");
        // Memory is empty now while the file still holds "old", and the deletion is left pending.
        store.deleteAll();
        EXPECT_EQ(log.count(LogLevel::Error, "cannot delete the preferences in " + file.string()), 1)
            << log.text();
        other.exec("COMMIT");
    }
    // Written at once; the pending deleteAll must not take it along when it is retried.
    store.setInt("new", 2);
    // Retrying the deletion as "remove every row" would take "new" with it. The file must end up
    // as memory is: "old" gone, "new" at 2.
    EXPECT_TRUE(store.save()) << log.text();
    PreferenceStore again(file);
    EXPECT_FALSE(again.hasKey("old"));
    EXPECT_EQ(again.getInt("new"), 2);
}

TEST_F(PreferenceStoreTest, AWriterWaitsForAnotherCopyHoldingTheFileBriefly) {
    PreferenceStore store(file);
    std::mutex mutex;
    std::condition_variable changed;
    // The flag is set under the mutex after the insert, so the main thread cannot write before the
    // lock is taken. Waiting on the flag also covers a notification sent before the wait begins,
    // or a wake-up without one.
    bool locked = false;
    std::thread other([&] {
        RawDb db(file);
        db.exec("BEGIN IMMEDIATE");
        // The columns are key, kind and value. Kind 0 stands for an integer, as the
        // getInt("theirs") below shows by returning 5.
        db.exec("INSERT INTO prefs VALUES ('theirs', 0, 5)");
        {
            std::lock_guard lock(mutex);
            locked = true;
        }
        changed.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        db.exec("COMMIT");
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return locked; });
    }
    // This blocks inside the store until the other thread commits about 100 ms later, well within
    // the default timeout, so no error may be logged.
    store.setInt("mine", 7);
    other.join();
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
    PreferenceStore again(file);
    EXPECT_EQ(again.getInt("mine"), 7);
    EXPECT_EQ(again.getInt("theirs"), 5);
}

TEST_F(PreferenceStoreTest, WithoutAUsableFolderValuesLiveInMemoryAndEachWriteSaysSo) {
    // A regular file takes the place of the parent folder, so creating the folder fails for root
    // as well, which removed rights would not achieve.
    writeBytes(dir / "blocker", "a file where the folder should be");
    const fs::path inside = dir / "blocker" / "prefs.db";
    PreferenceStore store(inside);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(log.count(LogLevel::Error, (dir / "blocker").string()), 1) << log.text();
    store.setInt("coins", 3);
    store.setString("name", "Rex");
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_EQ(store.getString("name"), "Rex");
    EXPECT_EQ(log.count(LogLevel::Error, "\"coins\" to " + inside.string()), 1) << log.text();
    EXPECT_FALSE(store.save());
    // Clearing works on memory even though there is no file behind it.
    store.deleteAll();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(readBytes(dir / "blocker"), "a file where the folder should be");
}

// Unkind disks ---------------------------------------------------------------------------------------

// Runs `body` where the test's folder cannot be written: as the user "nobody" in a forked child when
// this runs as root (root writes into read-only folders), else in this process. `body` returns what
// went wrong, empty when nothing did.
void withoutWriteRights(const fs::path& dir, const std::function<std::string()>& body) {
    // Sets the folder to reading and entering only, for everybody. Callers have to restore the
    // rights themselves before they write there again.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) {
        const std::string problem = body();
        EXPECT_EQ(problem, "");
        return;
    }
    // The child must reach the folder: every folder above it must let others through.
    for (fs::path up = dir.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path()) {
        // Passing through a folder takes its execute right. One ancestor with mode 0700 would shut
        // the child out and make `body` fail for a reason unrelated to the store.
        if ((fs::status(up).permissions() & fs::perms::others_exec) == fs::perms::none) {
            GTEST_SKIP() << up << " is closed to other users, so no unprivileged user can reach the test folder";
        }
    }
    // A failed expectation in the child would be noted only in the child's copy of the test state
    // and lost. Hence `body` returns text, which travels through this pipe to be judged in the
    // parent.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        ::close(ends[0]);
        std::string problem;
        constexpr uid_t nobody = 65534;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The first failing call ends the chain, so errno belongs to it.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            problem = std::string("skip: cannot drop to the user nobody: ") + std::strerror(errno);
        } else {
            problem = body();
        }
        // The child leaves by _exit right after this, so it does not return into the test and run
        // the fixture's teardown on the parent's folder.
        [[maybe_unused]] const auto written = ::write(ends[1], problem.data(), problem.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string problem;
    char buffer[4096];
    // read() returns 0 only when all write ends are closed, so the parent has to close its own
    // first or wait forever. Reading also comes before waitpid, as a child stuck on a full pipe
    // would not exit.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        problem.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed sends no text, which would look like success; the exit status tells the
    // two apart.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged child did not finish";
    // The prefix is six characters long, and substr(6) leaves the reason alone.
    if (problem.starts_with("skip: ")) {
        GTEST_SKIP() << problem.substr(6);
    }
    EXPECT_EQ(problem, "");
}

TEST_F(PreferenceStoreTest, AReadOnlyFolderLoadsTheSavedProgressAndKeepsThisRunsChangesInMemory) {
    makeStoreWith(file, 3);
    {
        PreferenceStore store(file);
        store.setInt("coins", 250);
    }
    // Taken after the store has closed, so the comparison at the end covers a file with its
    // journal already folded in.
    const std::string before = readBytes(file);
    withoutWriteRights(dir, [this] {
        std::string problems;
        // Collects failures as text, since this code may run in the forked child where gtest's own
        // checks would not reach the parent.
        const auto check = [&problems](bool ok, const std::string& what) {
            if (!ok) {
                problems += what + "\n";
            }
        };
        PreferenceStore store(file);
        check(store.getInt("coins") == 250, "the saved coins were not loaded");
        check(store.getString("old2") == std::string(100, 'v'), "the saved strings were not loaded");
        check(!store.readOnlyReason().empty(), "no reason was given");
        // The four values are old0, old1, old2 and coins.
        check(log.count(LogLevel::Warning, "is read-only for this user. The saved progress was loaded (4 values)") == 1,
              "no plain warning at open: " + log.text());
        // "not an error" is SQLite's text for its success code, which appears when a message is
        // asked for although no SQLite call has failed.
        check(!log.contains("not an error"), "the message is SQLite's: " + log.text());
        store.setInt("coins", 300);
        store.setString("name", "Rex");
        store.deleteKey("old0");
        check(store.getInt("coins") == 300 && store.getString("name") == "Rex" && !store.hasKey("old0"),
              "this run's changes do not read back");
        // Two writes and one deletion go unsaved, but only the first is reported; otherwise a game
        // that saves often would flood the log.
        check(log.count(LogLevel::Error, "cannot save preference \"coins\"") == 1 && log.count(LogLevel::Error) == 1,
              "the unsaved changes are not reported exactly once: " + log.text());
        check(!store.save(), "save() claims the changes are in the file");
        return problems;
    });
    // Without this an ordinary user could not make the journal files here, and the store opened
    // below would be read-only as well.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readBytes(file), before);
    PreferenceStore again(file);
    EXPECT_EQ(again.getInt("coins"), 250);
    EXPECT_TRUE(again.hasKey("old0"));
}

// A disk that fills up under the store, injected below SQLite: writes to the chosen files fail as a
// full disk fails them (SQLITE_FULL from a write, ENOSPC from growing the shared-memory index).
class FullDisk {
public:
    // Everything refuses writes to all files and the growth of the shared-memory index.
    // TheStoreItself refuses only the main database file, so the -wal file still accepts changes
    // and only folding them in fails.
    enum class Refuse { Nothing, Everything, TheStoreItself };

    // Registers a copy of the platform's file layer as SQLite's default, so stores that open by
    // path alone go through it. Only connections opened afterwards are affected, so the object has
    // to exist before the store and outlive it.
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "k9-full-disk";
        // SQLite allocates this many bytes per open file: the wrapper first, then room for the
        // platform's own file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        // An injected refusal makes no system call, so no matching errno exists. After a refusal
        // this answers ENOSPC, from which a caller can tell a full disk from other errors.
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            auto* self = static_cast<FullDisk*>(v->pAppData);
            return self->failed_ ? ENOSPC : self->real_->xGetLastError(self->real_, n, out);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Gives the default back to the platform's layer. No file opened through this object may still
    // be open, because each holds a pointer to it.
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void refuse(Refuse what) {
        refuse_ = what;
        // Forgets earlier refusals, so errors after the switch are again explained by the real
        // layer.
        failed_ = false;
    }

private:
    struct File {
        // Has to stay the first member: SQLite's sqlite3_file pointer and the File pointer are the
        // same address, and of() casts between them.
        sqlite3_file base;
        FullDisk* disk;
        bool mainDb;
        // The platform's file object starts right behind this one, in the extra space requested
        // through szOsFile.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    bool refuses(const File* f) {
        const bool no = refuse_ == Refuse::Everything || (refuse_ == Refuse::TheStoreItself && f->mainDb);
        // Stays set after one refusal until refuse() is called, so the cause can still be asked
        // for several calls later.
        failed_ = failed_ || no;
        return no;
    }

    static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(v->pAppData);
        File* file = of(f);
        file->disk = self;
        file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // The real function gets real_, not the copy, because pAppData in the copy points to this
        // object and the platform's layer may need its own.
        const int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
        // SQLite calls xClose only when pMethods is set, so a failed open has to leave it null.
        file->base.pMethods = rc == SQLITE_OK ? &self->methodsFor(file->real()->pMethods) : nullptr;
        return rc;
    }

    // One table serves all files and is filled again at each open. That works because the
    // functions find the real methods through the file they are given. They capture nothing, as
    // SQLite takes plain function pointers, so their state comes from the File as well.
    const sqlite3_io_methods& methodsFor(const sqlite3_io_methods* real) {
        realMethods_ = real;
        methods_ = *real;
        methods_.xClose = [](sqlite3_file* f) { return of(f)->real()->pMethods->xClose(of(f)->real()); };
        methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return of(f)->real()->pMethods->xRead(of(f)->real(), b, n, o);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            // The refusal comes before the real write, so no byte of it reaches the disk.
            return of(f)->disk->refuses(of(f)) ? SQLITE_FULL : of(f)->real()->pMethods->xWrite(of(f)->real(), b, n, o);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return of(f)->real()->pMethods->xTruncate(of(f)->real(), n);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return of(f)->real()->pMethods->xSync(of(f)->real(), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return of(f)->real()->pMethods->xFileSize(of(f)->real(), n);
        };
        methods_.xLock = [](sqlite3_file* f, int l) { return of(f)->real()->pMethods->xLock(of(f)->real(), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
        };
        methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            // A fresh index is made by growing its file, which a full disk refuses.
            if (extend && of(f)->disk->refuse_ == Refuse::Everything) {
                of(f)->disk->failed_ = true;
                return SQLITE_IOERR_SHMSIZE;
            }
            return of(f)->real()->pMethods->xShmMap(of(f)->real(), page, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int o, int n, int flags) {
            return of(f)->real()->pMethods->xShmLock(of(f)->real(), o, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); };
        methods_.xShmUnmap = [](sqlite3_file* f, int drop) {
            return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), drop);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
            return of(f)->real()->pMethods->xFetch(of(f)->real(), o, n, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return of(f)->real()->pMethods->xUnfetch(of(f)->real(), o, p);
        };
        return methods_;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods* realMethods_ = nullptr;
    sqlite3_io_methods methods_{};
    Refuse refuse_ = Refuse::Nothing;
    bool failed_ = false;
};

TEST_F(PreferenceStoreTest, AFullDiskLoadsTheSavedProgressAndFailsOnlyTheWrites) {
    makeStoreWith(file, 2);
    {
        PreferenceStore store(file);
        store.setInt("coins", 250);
    }
    // Declared ahead of the store so that it is destroyed after it. The saved values were written
    // and folded in before the disk filled up.
    FullDisk disk;
    disk.refuse(FullDisk::Refuse::Everything);
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.getInt("coins"), 250);
        EXPECT_EQ(store.readOnlyReason(), "the disk is full");
        EXPECT_EQ(log.count(LogLevel::Warning, "cannot be written: the disk is full. The saved progress was loaded"), 1)
            << log.text();
        EXPECT_FALSE(log.contains("disk I/O error")) << log.text();
        // Both writes fail and memory ends at 270, yet one error stands for the two. The count
        // after the block shows that closing adds none.
        store.setInt("coins", 260);
        store.setInt("coins", 270);
        EXPECT_EQ(store.getInt("coins"), 270);
        EXPECT_EQ(log.count(LogLevel::Error, "cannot save preference \"coins\"") , 1) << log.text();
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
    disk.refuse(FullDisk::Refuse::Nothing);
    // With room again the file still holds 250: neither 260 nor 270 was partly written.
    EXPECT_EQ(PreferenceStore(file).getInt("coins"), 250);
}

TEST_F(PreferenceStoreTest, ANearlyFullDiskThatRefusesTheFoldAtQuitSaysSoAndTheNextStartFoldsIt) {
    makeStoreWith(file, 1);
    FullDisk disk;
    {
        // Opened while writes still work, so the journal and its index are in place before the
        // refusals start.
        PreferenceStore store(file);
        // The changes reach the -wal file; folding them into the store itself needs room it lacks.
        disk.refuse(FullDisk::Refuse::TheStoreItself);
        store.setInt("coins", 250);
        // The setter succeeds because the -wal file takes the change; the trouble starts only when
        // the store closes.
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
    }
    EXPECT_EQ(log.count(LogLevel::Warning, "cannot fold this run's changes into " + file.string() +
                                                " at quit: the disk is full; they are safe in " + file.string() +
                                                "-wal"),
              1)
        << log.text();
    EXPECT_TRUE(fs::exists(file.string() + "-wal"));
    disk.refuse(FullDisk::Refuse::Nothing);
    {
        PreferenceStore store(file);
        // The main file has no 250 yet, so this value comes out of the journal left by the
        // previous run. Closing this store then folds it in and removes the journal.
        EXPECT_EQ(store.getInt("coins"), 250);
    }
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "folded at the next quit";
    EXPECT_EQ(RawDb(file).text("SELECT value FROM prefs WHERE key = 'coins'"), "250");
}

TEST_F(PreferenceStoreTest, ASaveThatFailsAtQuitAndAgainAtCloseIsReportedOnce) {
    FullDisk disk;
    {
        // The user data folder is the test folder, so the installed store uses the same prefs.db
        // path as the fixture.
        engine::Engine engine(engine::EngineConfig{.userDataDir = dir});
        PreferenceStore& store = PreferenceStore::install(engine);
        disk.refuse(FullDisk::Refuse::Everything);
        store.setInt("coins", 5);
        // Shutting down tries to save and fails; leaving the block closes the store, which meets
        // the same full disk. The message may still appear only once.
        engine.shutdown();
    }
    EXPECT_EQ(log.count(LogLevel::Error, "cannot save the preferences to " + (dir / "prefs.db").string() +
                                              ": the disk is full"),
              1)
        << log.text();
}

// Other processes --------------------------------------------------------------------------------------

struct Writer {
    // Both members stay -1 when the program could not be started, and the kill test checks for
    // that.
    pid_t pid = -1;
    int output = -1;
};

// Starts the writer program on `file` with a first number and a count, its standard output tied to
// a pipe. The kill test passes a count of 0 and relies on such a writer not stopping by itself.
Writer startWriter(const fs::path& file, long long first, long long count) {
    int pipeEnds[2];
    // Close-on-exec leaves the child with nothing but the copy made as its standard output. A
    // second writer therefore does not hold the first one's pipe open, and the end of output
    // arrives when that writer ends.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // argv needs writable characters, so each argument gets a string of its own that lives until
    // the call returns.
    std::string program = K9_PREFS_WRITER;
    std::string path = file.string();
    std::string from = std::to_string(first);
    std::string many = std::to_string(count);
    char* argv[] = {program.data(), path.data(), from.data(), many.data(), nullptr};
    Writer writer;
    const int error = posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
        ::close(pipeEnds[0]);
        return {};
    }
    writer.output = pipeEnds[0];
    return writer;
}

// Reads the numbers the writer reported until `deadline` (or its end of output); returns false at end.
bool readReports(Writer& writer, std::string& pending, std::vector<long long>& reported,
                 std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{writer.output, POLLIN, 0};
        // Less than a millisecond left would round down to 0 and make the loop spin, so the wait
        // is at least 1 ms.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 1)));
        if (ready <= 0) {
            // Nothing came in time, which means only that the writer is quiet, not that it has
            // ended.
            return true;
        }
        const ssize_t n = ::read(writer.output, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // Only whole lines are parsed; a partial one waits in `pending` for the next call. If
        // "12\n1" arrives and then "3\n", the reports are 12 and 13, not 12, 1 and 3.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            reported.push_back(std::stoll(pending.substr(0, end)));
        }
    }
    return true;
}

// Waits for the process, so that it does not linger as a zombie, and returns the raw status for
// the WIF macros to decode.
int finish(Writer& writer) {
    ::close(writer.output);
    int status = 0;
    ::waitpid(writer.pid, &status, 0);
    return status;
}

TEST_F(PreferenceStoreTest, KillNineLosesNoWriteWhoseSetterReturned) {
    constexpr int Trials = 24;
    // The seed changes from run to run and is shown on failure, so the same delays can be drawn
    // again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 random(seed);
    // One trial in four is killed within 10 ms of its start, while the store is being made or opened;
    // the others up to 30 ms after their first returned write, whatever the start-up took.
    std::uniform_int_distribution<int> killAfterUs(0, 30'000);
    std::uniform_int_distribution<int> earlyKillAfterUs(0, 10'000);

    std::vector<long long> reported;
    long long next = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        SCOPED_TRACE(fmt::format("trial {}", trial));
        // Every trial continues on the same file, so damage from one kill would also show in later
        // trials.
        Writer writer = startWriter(file, next, 0);
        ASSERT_GT(writer.pid, 0);
        std::string pending;
        bool running = true;
        bool wroteBeforeKill = true;
        // Six of the 24 trials take this path: 0, 4, 8 and so on up to 20. No report is required
        // here, since the kill may come before the first write.
        if (trial % 4 == 0) {
            running = readReports(writer, pending, reported,
                                  std::chrono::steady_clock::now() +
                                      std::chrono::microseconds(earlyKillAfterUs(random)));
        } else {
            const std::size_t before = reported.size();
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Polls in steps of 1 ms so that the random delay starts close to the first report,
            // and gives up after ten seconds if none comes.
            while (running && reported.size() == before && std::chrono::steady_clock::now() < giveUp) {
                running = readReports(writer, pending, reported,
                                      std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
            }
            wroteBeforeKill = reported.size() > before;
            running = running && readReports(writer, pending, reported,
                                             std::chrono::steady_clock::now() +
                                                 std::chrono::microseconds(killAfterUs(random)));
        }
        ::kill(writer.pid, SIGKILL);
        // Reports already in the pipe were written after their setter returned: they count.
        while (readReports(writer, pending, reported,
                           std::chrono::steady_clock::now() + std::chrono::seconds(5))) {
        }
        const int status = finish(writer);
        // `running` was settled before the kill; false would mean that the output had ended
        // already and the kill tested nothing.
        ASSERT_TRUE(running) << "the writer stopped by itself";
        ASSERT_TRUE(wroteBeforeKill) << "no write returned within 10 s";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        if (!reported.empty()) {
            // Continues after the last reported number. A write that landed without being reported
            // is simply made again under the same key with the same value.
            next = reported.back() + 1;
        }

        {
            std::error_code ec;
            RawDb raw(file);
            // A writer killed very early may leave no content at all, and the connection above may
            // just have created the file, so an empty one is skipped. On error file_size returns a
            // huge number, hence the test of `ec` as well.
            if (fs::file_size(file, ec) > 0 && !ec) {
                ASSERT_EQ(raw.text("PRAGMA integrity_check"), "ok");
            }
        }
        log.clear();
        PreferenceStore store(file);
        ASSERT_TRUE(store.isOpen()) << log.text();
        ASSERT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << log.text();
        // Checks the numbers of all trials so far, so a later recovery that dropped older writes
        // would be noticed too.
        for (const long long n : reported) {
            ASSERT_EQ(store.getInt(fmt::format("k{}", n), -1), n) << "a returned write was lost";
        }
    }
    RecordProperty("reported_writes", static_cast<int>(reported.size()));
}

TEST_F(PreferenceStoreTest, TwoCopiesWritingAtOnceBothLand) {
    constexpr int Count = 300;
    Writer a = startWriter(file, 0, Count);
    // The ranges 0 to 299 and 100000 to 100299 do not overlap, so all 600 keys must be present at
    // the end.
    Writer b = startWriter(file, 100'000, Count);
    std::vector<long long> reported;
    std::string pendingA;
    std::string pendingB;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool aRuns = true;
    bool bRuns = true;
    // The two pipes are drained in turn, 5 ms each, so that neither writer stalls for long on a
    // full pipe. The deadline limits how long reports are read.
    while ((aRuns || bRuns) && std::chrono::steady_clock::now() < deadline) {
        const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        aRuns = aRuns && readReports(a, pendingA, reported, slice);
        bRuns = bRuns && readReports(b, pendingB, reported, slice);
    }
    const int statusA = finish(a);
    const int statusB = finish(b);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
    EXPECT_EQ(reported.size(), 2u * Count);

    PreferenceStore store(file);
    EXPECT_EQ(store.size(), 2u * Count);
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(store.getInt(fmt::format("k{}", i), -1), i);
        EXPECT_EQ(store.getInt(fmt::format("k{}", 100'000 + i), -1), 100'000 + i);
    }
    RawDb raw(file);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

// The game's view -------------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, TheStaticViewUsesTheInstalledStoreInThePlayersFolder) {
    const fs::path playerDir = dir / "player" / "data";
    {
        engine::Engine engine(engine::EngineConfig{"data", playerDir, 1, true});
        // The short timeout lets the blocked write further down fail after 50 ms.
        PreferenceStore& store = PreferenceStore::install(engine, 50);
        EXPECT_EQ(store.path(), playerDir / "prefs.db");
        // The static functions take no store and reach the installed one, as the reopened file
        // confirms at the end.
        engine::Preferences::setInt("level", 4);
        engine::Preferences::setFloat("volume", 0.5f);
        engine::Preferences::setString("dog", "Rex");
        EXPECT_EQ(engine::Preferences::getInt("level"), 4);
        EXPECT_EQ(engine::Preferences::getFloat("volume"), 0.5f);
        EXPECT_EQ(engine::Preferences::getString("dog"), "Rex");
        EXPECT_EQ(engine::Preferences::getInt("dog", 9), 9);
        engine::Preferences::deleteKey("dog");
        EXPECT_FALSE(engine::Preferences::hasKey("dog"));
        EXPECT_TRUE(engine::Preferences::save());

        // A write that failed while another copy held the file reaches it when the game quits.
        {
            RawDb other(playerDir / "prefs.db");
            other.exec("BEGIN IMMEDIATE");
            // Fails after the timeout and stays in memory as a pending change. No save() follows,
            // so the 90 found after reopening must have been written on quitting.
            engine::Preferences::setInt("coins", 90);
            other.exec("COMMIT");
        }
        EXPECT_EQ(engine::Preferences::getInt("coins"), 90);
        engine.step(1.0 / 60);
        engine.shutdown();
    }
    PreferenceStore store(playerDir / "prefs.db");
    EXPECT_EQ(store.getInt("level"), 4);
    EXPECT_EQ(store.getFloat("volume"), 0.5f);
    EXPECT_EQ(store.getInt("coins"), 90);
    EXPECT_FALSE(store.hasKey("dog"));
}

TEST_F(PreferenceStoreTest, TheStaticViewWithoutAStoreReturnsDefaultsAndSaysWhy) {
    // Makes seven calls, and the getters must return the caller's defaults: 7, not the 5 just set,
    // because the write was dropped and not kept somewhere else.
    const auto useIt = [&] {
        engine::Preferences::setInt("coins", 5);
        EXPECT_EQ(engine::Preferences::getInt("coins", 7), 7);
        EXPECT_EQ(engine::Preferences::getFloat("coins", 1.5f), 1.5f);
        EXPECT_EQ(engine::Preferences::getString("coins", "x"), "x");
        EXPECT_FALSE(engine::Preferences::hasKey("coins"));
        engine::Preferences::deleteAll();
        EXPECT_FALSE(engine::Preferences::save());
    };
    // The first round runs with no engine at all.
    useIt();
    EXPECT_EQ(log.count(LogLevel::Error, "setInt(\"coins\") ignored: the preference store is not installed"),
              1)
        << log.text();
    EXPECT_EQ(log.count(LogLevel::Error, "deleteAll() ignored"), 1) << log.text();
    log.clear();
    // An engine alone is not enough, as install() was not called for it. Each of the seven calls
    // has to say so, which makes seven errors.
    engine::Engine engine;
    useIt();
    EXPECT_EQ(log.count(LogLevel::Error, "not installed"), 7) << log.text();
}

} // namespace
