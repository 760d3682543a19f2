/*
 * Keeps int, float and string preferences in a map in memory and mirrors each change to a
 * one-table SQLite file. Reads are answered from the map, which is filled once when the store
 * opens; a set or delete changes the map first and then writes that key through from it. Keys
 * whose write failed are remembered in unsaved_, and a failed delete-all in clearUnsaved_, for
 * save() to retry in one transaction at quit or destruction. Opening checks that the file is
 * really this store, creates it when blank, moves a foreign or damaged one aside once, and
 * otherwise falls back to a read-only load or to memory alone. A null db_ is what the write paths
 * take as "memory only".
 */
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>

namespace engine {

namespace fs = std::filesystem;

namespace {

// "K9PR" in the file header: tells our store from any other SQLite file.
constexpr int ApplicationId = 0x4B395052;
// Stored as the file's user_version and compared for equality in checkSchema(). A file with
// another number counts as no store and is moved aside, so raising this without adding a
// conversion makes players with an existing file start from empty preferences.
constexpr int SchemaVersion = 1;

// One row per key. The type travels with the value so that a key written with another type replaces
// both; the checks keep hand-edited rows from reaching the game in a shape it cannot read. A float
// NaN is stored as NULL, since SQLite turns NaN into NULL anyway. No rowid: the key is the only index.
constexpr const char* CreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL CHECK (typeof(key) = 'text'), kind INTEGER NOT NULL, "
    "value, CHECK ((kind = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 1 AND typeof(value) IN ('real', 'null')) OR (kind = 2 AND typeof(value) = 'text'))) "
    "WITHOUT ROWID";

// These numbers are stored in the file and must equal the position of each type in the Value
// variant: writeKey() stores the variant's index() as the kind, while loadValues() compares the
// kind with these names. Reordering either side would make saved rows load as the wrong type or be
// skipped.
enum Kind { IntKind = 0, FloatKind = 1, StringKind = 2 };

// Keys longer than this are cut in log messages.
constexpr std::size_t LoggedKeyLength = 200;

// The cut counts bytes; a shorter key comes back whole, since substr clamps the length.
std::string_view shown(std::string_view key) {
    return key.substr(0, LoggedKeyLength);
}

// SQLite reads a null pointer as SQL NULL, and an empty string_view may hold one.
const char* textOf(std::string_view text) {
    // Without this an empty key would be bound as NULL and break the key's NOT NULL rule, and an
    // empty string value would fail the check that kind 2 holds text.
    return text.data() ? text.data() : "";
}

// Tells a file whose content is wrong, which may be moved aside, from one that is merely locked,
// full or unreadable, which must stay where it is. The mask drops SQLite's extended part:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Local time as eight digits, a dash and six digits: 15 characters and the terminator, well inside
// the buffer. Two calls within one second give the same text, which is why moveAside() also tries
// numbered names.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the file's first bytes tell before SQLite touches it: SQLite would replay a journal left beside
// a file that is not its own into it, and overwrite that file when it closes.
std::optional<std::string> headerProblem(const fs::path& file) {
    // Read access is what matters here: a file that can be read but not written stays in place, and
    // its writes fail one by one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fmt::format("it cannot be opened: {}", std::strerror(errno));
    }
    unsigned char header[100];
    const ssize_t got = ::read(fd, header, sizeof header);
    // Saved before close(), which may overwrite errno.
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        return fmt::format("it cannot be read: {}", std::strerror(readError));
    }
    // A file of zero bytes is what SQLite itself treats as a new database, so it passes here and
    // is later filled by initialise().
    if (got == 0) {
        return std::nullopt;
    }
    // The array's size includes the terminating zero, so memcmp compares 16 bytes, the full length
    // of SQLite's magic. A file of 1 to 99 bytes cannot hold the header and is refused by the
    // length test.
    static constexpr char magic[] = "SQLite format 3";
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, magic, sizeof magic) != 0) {
        return "it is not a SQLite database";
    }
    // The application id is a big-endian number at offset 68. The bytes 4B 39 50 52 give
    // 0x4B395052, our own id. Zero is let through because the id of a newly made store may still
    // sit in its -wal file; checkSchema() decides such cases with SQLite's view of both files.
    const std::uint32_t application = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                                      (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
    if (application != 0 && application != static_cast<std::uint32_t>(ApplicationId)) {
        return fmt::format("it is another program's SQLite database (application id {:#x})", application);
    }
    return std::nullopt;
}

} // namespace

// The outcome steers open(): Ok ends it, NotAStore allows the file to be moved aside, and
// Unavailable leaves the file in place and tries a read-only load. Fresh means a blank database
// and is used up inside tryOpen(), which answers it with initialise(). The reason is worded to be
// put into a log message.
struct PreferenceStore::Verdict {
    enum Outcome { Ok, Fresh, NotAStore, Unavailable } outcome = Ok;
    std::string reason;
};

// A failed open is logged rather than passed to the caller; the object then works from memory. A
// negative timeout counts as 0, which means no waiting for locks.
PreferenceStore::PreferenceStore(std::filesystem::path file, int busyTimeoutMs)
    : path_(std::move(file)), busyTimeoutMs_(busyTimeoutMs < 0 ? 0 : busyTimeoutMs) {
    open();
}

// The order matters: the last retry commits into the -wal file, the fold then carries that into
// the main file, and the connection must still be open for both.
PreferenceStore::~PreferenceStore() {
    if (db_ && (clearUnsaved_ || !unsaved_.empty())) {
        save();
    }
    foldJournal();
    close();
}

// Calling it again returns the store already registered and ignores the new timeout, so the quit
// system is not added twice.
PreferenceStore& PreferenceStore::install(Engine& engine, int busyTimeoutMs) {
    if (PreferenceStore* existing = engine.service<PreferenceStore>()) {
        return *existing;
    }
    PreferenceStore& store = engine.setService(
        std::make_unique<PreferenceStore>(engine.config().userDataDir / fs::path(fileName), busyTimeoutMs));
    // The service is looked up again when quit runs instead of capturing the store, so a store
    // that was removed or replaced in the meantime is not touched through a stale reference. The
    // engine is captured by reference and must outlive the system.
    engine.addSystem(SystemPhase::Quit, SystemRank::Preferences, "preferences", [&engine] {
        if (PreferenceStore* current = engine.service<PreferenceStore>()) {
            current->save();
        }
    });
    return store;
}

// Opening ------------------------------------------------------------------------------------------

void PreferenceStore::open() {
    const fs::path folder = path_.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::error("cannot create the folder {} for the preference store: {}; preferences are kept in "
                       "memory only for this run",
                       folder.string(), ec.message());
            return;
        }
    }
    // Taken once, before the first attempt, so that all lock retries together share one busy
    // timeout.
    const auto started = std::chrono::steady_clock::now();
    for (int attempt = 0;; ++attempt) {
        const Verdict verdict = tryOpen();
        if (verdict.outcome == Verdict::Ok) {
            return;
        }
        // Another copy of the game creating the same new store holds a lock the busy handler does not
        // cover (switching to WAL): wait for it, within the busy timeout.
        const int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_OK;
        const int extendedCode = db_ ? sqlite3_extended_errcode(db_) : SQLITE_OK;
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        close();
        // A load that failed half way may have left rows behind; the next attempt, or a run from
        // memory, must start without them.
        values_.clear();
        if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) &&
            std::chrono::steady_clock::now() - started < std::chrono::milliseconds(busyTimeoutMs_)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Cancels the loop's increment, so waiting for a lock does not use up the one chance
            // to move a file aside: attempt 0 goes to -1 and back to 0. With a timeout of 0 the
            // elapsed time is never below the limit and no wait happens.
            --attempt;
            continue;
        }
        // Only on attempt 0: if the fresh file is refused as well, moving again could go on
        // forever, so the second refusal ends in the error at the bottom of the loop.
        if (verdict.outcome == Verdict::NotAStore && attempt == 0) {
            fs::path aside;
            if (!moveAside(aside)) {
                Log::error("{} is not a preference store ({}) and cannot be moved aside to {}; preferences "
                           "are kept in memory only for this run",
                           path_.string(), verdict.reason, aside.string());
                return;
            }
            Log::warning("{} is not a preference store ({}); moved it to {} and started a fresh store",
                         path_.string(), verdict.reason, aside.string());
            continue;
        }
        // A store that can be read is loaded even when it cannot be written: the player keeps the
        // saved progress.
        std::string reason = unwritableReason(extendedCode, systemErrno);
        // Just for Unavailable: a file judged to be no store must not have its rows loaded as
        // preferences.
        if (verdict.outcome == Verdict::Unavailable && fs::is_regular_file(path_, ec) && loadReadOnly()) {
            readOnlyReason_ = reason.empty() ? verdict.reason : reason;
            Log::warning("the preference store {} cannot be written: {}. The saved progress was loaded ({} "
                         "values); this run's changes are kept in memory only",
                         path_.string(), readOnlyReason_, values_.size());
            return;
        }
        Log::error(
            "cannot open the preference store {}: {}; preferences are kept in memory only for this run",
            path_.string(), reason.empty() ? verdict.reason : reason);
        return;
    }
}

// Leaves db_ and any prepared statements as they are on failure, because open() still reads the
// error codes from the handle and then calls close().
PreferenceStore::Verdict PreferenceStore::tryOpen() {
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    // A path that does not exist passes both tests and is created by the SQLite open below.
    // Something that exists but is not a regular file is refused before any open, since opening a
    // pipe, for example, could block.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return {Verdict::NotAStore, fs::is_directory(status) ? "it is a folder" : "it is not a regular file"};
    }
    if (fs::is_regular_file(status)) {
        if (std::optional<std::string> problem = headerProblem(path_)) {
            return {Verdict::NotAStore, std::move(*problem)};
        }
    }
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails, and its message is the more exact
    // one; with no handle the text comes from the code alone.
    if (rc != SQLITE_OK) {
        return {Verdict::Unavailable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    }
    // With extended codes on, a result may carry more than its low byte, which is why comparisons
    // with primary codes elsewhere mask with 0xff first.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // Until the file is known to be ours, closing must leave it and its journal as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // A blank file is created and then checked again in full, so a store made here, or by another
    // process that got the lock first, must pass the same tests as an old one before it is used.
    Verdict verdict = checkSchema();
    if (verdict.outcome == Verdict::Fresh) {
        verdict = initialise();
        if (verdict.outcome == Verdict::Ok) {
            verdict = checkSchema();
        }
    }
    if (verdict.outcome != Verdict::Ok) {
        return verdict;
    }
    // Durable against a crash of the process at one write per commit; FULL would add an fsync to each.
    if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return {Verdict::Unavailable, sqlite3_errmsg(db_)};
    }
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&upsert_, "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&clear_, "DELETE FROM prefs"},
    };
    // Prepared after the schema check because preparing needs the prefs table to exist. They are
    // kept for the whole life of the connection and released in close().
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) !=
            SQLITE_OK) {
            return {Verdict::Unavailable, sqlite3_errmsg(db_)};
        }
    }
    verdict = loadValues();
    // Once the rows are loaded the file is accepted, and folding the -wal file on close is allowed
    // again.
    if (verdict.outcome == Verdict::Ok) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return verdict;
}

namespace {

// The first column of the first row, or the error code of the query.
struct Answer {
    int code = SQLITE_OK;
    std::string text;
    long long number = 0;
};

// Runs the first step of a query and turns both "a row" and "no row" into SQLITE_OK, so callers
// test for one value. No row, or a NULL column, leaves the text empty and the number 0. A
// statement that failed to prepare is null, which sqlite3_finalize accepts.
Answer ask(sqlite3* db, const char* sql) {
    Answer answer;
    sqlite3_stmt* statement = nullptr;
    answer.code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (answer.code == SQLITE_OK) {
        answer.code = sqlite3_step(statement);
        if (answer.code == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(statement, 0)) {
                answer.text = reinterpret_cast<const char*>(text);
            }
            answer.number = sqlite3_column_int64(statement, 0);
            answer.code = SQLITE_OK;
        } else if (answer.code == SQLITE_DONE) {
            answer.code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return answer;
}

} // namespace

// Goes from the cheapest and most general test to the most exact: blank, whose file, which
// version, which tables, then the integrity of the content. Fresh requires the table count and
// both header numbers to be 0, so a database with no tables but a foreign id or version is not
// filled in as ours.
PreferenceStore::Verdict PreferenceStore::checkSchema() {
    const auto failed = [this](int code) {
        return Verdict{isDamage(code) ? Verdict::NotAStore : Verdict::Unavailable, sqlite3_errmsg(db_)};
    };
    // One read transaction, so another copy of the game creating the store at this moment is seen
    // either not at all or whole, never as a table without its header fields.
    const bool snapshot = sqlite3_exec(db_, "BEGIN; SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
    const Answer objects = ask(db_, "SELECT count(*) FROM sqlite_schema");
    const Answer application = ask(db_, "PRAGMA application_id");
    const Answer version = ask(db_, "PRAGMA user_version");
    // BEGIN may have succeeded even though the SELECT after it failed; autocommit is 0 while a
    // transaction is open, and that one must be ended too.
    if (snapshot || sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (objects.code != SQLITE_OK) {
        return failed(objects.code);
    }
    if (application.code != SQLITE_OK || version.code != SQLITE_OK) {
        return failed(application.code != SQLITE_OK ? application.code : version.code);
    }
    if (objects.number == 0 && application.number == 0 && version.number == 0) {
        return {Verdict::Fresh, {}};
    }
    if (application.number != ApplicationId) {
        const Answer tables =
            ask(db_, "SELECT group_concat(name, ', ') FROM sqlite_schema WHERE type = 'table'");
        return {
            Verdict::NotAStore,
            tables.text.empty()
                ? std::string("it is another program's SQLite database")
                : fmt::format("it is another program's SQLite database, with the tables {}", tables.text)};
    }
    if (version.number != SchemaVersion) {
        return {Verdict::NotAStore, fmt::format("it has store version {}; this game reads version {}",
                                                version.number, SchemaVersion)};
    }
    const Answer schema =
        ask(db_, "SELECT group_concat(type || ' ' || name || ': ' || sql, '; ') FROM sqlite_schema");
    if (schema.code != SQLITE_OK) {
        return failed(schema.code);
    }
    // SQLite keeps the CREATE TABLE text as it was written, so this is an exact comparison: the
    // answer must be "table prefs: " followed by CreateTable, and an added table or index
    // lengthens it. Even a changed space in CreateTable makes existing stores fail here and be
    // moved aside.
    if (schema.text != fmt::format("table prefs: {}", CreateTable)) {
        return {Verdict::NotAStore, "its tables are not the preference table"};
    }
    // The argument stops the check at the first problem. A sound file answers with the single row
    // "ok"; anything else is the description of the damage.
    const Answer check = ask(db_, "PRAGMA integrity_check(1)");
    if (check.code != SQLITE_OK) {
        return failed(check.code);
    }
    if (check.text != "ok") {
        return {Verdict::NotAStore, fmt::format("it is damaged: {}", check.text)};
    }
    // Kept from creation; asked again in case a tool switched it back.
    const Answer mode = ask(db_, "PRAGMA journal_mode = WAL");
    // Switching the mode can fail on a lock, which open() waits out; an answer naming another mode
    // is just logged, since the store still works in it.
    if (mode.code != SQLITE_OK) {
        return failed(mode.code);
    }
    if (mode.text != "wal") {
        Log::warning("the preference store {} runs in journal mode {} instead of wal", path_.string(),
                     mode.text);
    }
    return {Verdict::Ok, {}};
}

// Turns an SQLite failure into words a player can act on, or returns an empty string when no cause
// is found, in which case callers use SQLite's own message. What the failed call reported is tried
// before what the disk and the permissions show now.
std::string PreferenceStore::unwritableReason(int code, int systemErrno) const {
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    if ((code & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT) {
        return "the disk is full";
    }
    struct statvfs disk {};
    const bool known = ::statvfs(folder.c_str(), &disk) == 0;
    if (systemErrno == EROFS || (known && (disk.f_flag & ST_RDONLY) != 0)) {
        return fmt::format("the disk holding {} is mounted read-only", folder.string());
    }
    // The folder counts as well as the file, because SQLite creates the -wal and -shm files beside
    // the store.
    if (::access(folder.c_str(), W_OK) != 0) {
        return fmt::format("the folder {} is read-only for this user", folder.string());
    }
    std::error_code ec;
    if (fs::exists(path_, ec) && ::access(path_.c_str(), W_OK) != 0) {
        return "the file is read-only for this user";
    }
    // Last, because no free blocks now is weaker evidence than an error code or a missing
    // permission.
    if (known && disk.f_bavail == 0) {
        return "the disk is full";
    }
    return {};
}

bool PreferenceStore::loadReadOnly() {
    // SQLite's URI form; the path's own '%', '?' and '#' must not read as URI syntax.
    std::string uri = "file:";
    // For example "a#b" becomes "a%23b"; left as it is, the '#' would end the path and SQLite
    // would open "a".
    for (const char c : path_.string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    // Read-only first, which still reads changes left in the -wal file; immutable where even the
    // index of those changes cannot be made (nothing beside the file can be created).
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        // Drops rows the first mode may have loaded before it failed.
        values_.clear();
        if (sqlite3_open_v2((uri + mode).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            const Answer application = ask(db_, "PRAGMA application_id");
            const Answer objects = ask(db_, "SELECT count(*) FROM sqlite_schema");
            // A database without tables or an id is a store whose creation never finished. It
            // counts as loaded with no values, since loadValues() would fail for want of the prefs
            // table.
            const bool empty = application.code == SQLITE_OK && objects.code == SQLITE_OK &&
                               application.number == 0 && objects.number == 0;
            if (empty || (application.code == SQLITE_OK && application.number == ApplicationId &&
                          loadValues().outcome == Verdict::Ok)) {
                // The connection is closed on success too. With db_ null, later writes end in
                // writeFailed(), which reports readOnlyReason_ once and keeps the values in
                // memory.
                close();
                return true;
            }
        }
        close();
    }
    values_.clear();
    return false;
}

void PreferenceStore::foldJournal() {
    if (!db_) {
        return;
    }
    // Closing folds the -wal file into the store without reporting anything; done here first, a
    // failure can be told. Another copy of the game still reading the file is no failure: it folds
    // them when it closes.
    int logFrames = 0;
    int copied = 0;
    // A passive checkpoint copies what it can without waiting for readers or writers, so quitting
    // is not held up.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    const int primary = rc & 0xff;
    if (rc == SQLITE_OK || primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return;
    }
    const std::string reason = unwritableReason(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
    // Keeps close() from attempting the same fold again after it has just failed.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Log::warning("cannot fold this run's changes into {} at quit: {}; they are safe in {}-wal and are folded "
                 "in at the next start",
                 path_.string(), reason.empty() ? std::string(sqlite3_errmsg(db_)) : reason, path_.string());
}

PreferenceStore::Verdict PreferenceStore::initialise() {
    // WAL can only be switched on outside a transaction; the rest is one transaction, so a crash
    // leaves either an empty file (made again next time) or a whole store.
    const Answer mode = ask(db_, "PRAGMA journal_mode = WAL");
    if (mode.code != SQLITE_OK) {
        return {isDamage(mode.code) ? Verdict::NotAStore : Verdict::Unavailable, sqlite3_errmsg(db_)};
    }
    // Takes the write lock at once, so the table count read next cannot be changed by another
    // process before the commit.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // Another copy of the game may have made it while this one waited for the lock.
        const Answer objects = ask(db_, "SELECT count(*) FROM sqlite_schema");
        rc = objects.code;
        if (rc == SQLITE_OK && objects.number == 0) {
            // Both numbers live in the database header and are written under the same transaction
            // as the table, so they commit or roll back with it. If the count was not 0 this step
            // is skipped, an empty transaction commits, and tryOpen() checks what the other
            // process made.
            const std::string sql = fmt::format("{}; PRAGMA application_id = {}; PRAGMA user_version = {}",
                                                CreateTable, ApplicationId, SchemaVersion);
            rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        // The message is copied before ROLLBACK, which would replace it.
        Verdict failed{isDamage(rc) ? Verdict::NotAStore : Verdict::Unavailable, sqlite3_errmsg(db_)};
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    return {Verdict::Ok, {}};
}

// Also used on the read-only connection, so it relies on nothing but db_ and the prefs table. If
// preparing fails, the loop is skipped and the code is reported at the end; SQLITE_DONE is the one
// result that means all rows were read.
PreferenceStore::Verdict PreferenceStore::loadValues() {
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows);
        if (rc != SQLITE_ROW) {
            break;
        }
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        // The length comes from SQLite and not from a terminator, so a key with a zero byte inside
        // is kept whole. The text is fetched first because the byte count refers to that UTF-8
        // form.
        std::string name(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
        // The table's checks hold these shapes; a row that breaks them anyway is left out.
        const int kind = sqlite3_column_int(rows, 1);
        const int type = sqlite3_column_type(rows, 2);
        if (kind == IntKind && type == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(rows, 2);
            // The value is tested as 64 bits before the cast; 2147483648 would otherwise change
            // its value when narrowed.
            if (number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max()) {
                values_.insert_or_assign(std::move(name), static_cast<std::int32_t>(number));
            }
        } else if (kind == FloatKind && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            // Undoes writeKey()'s mapping: NULL becomes NaN again, and a double that came from a
            // float narrows back to the same float.
            values_.insert_or_assign(
                std::move(name), type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                     : static_cast<float>(sqlite3_column_double(rows, 2)));
        } else if (kind == StringKind && type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            values_.insert_or_assign(
                std::move(name),
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(rows, 2))));
        }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) {
        return {isDamage(rc) ? Verdict::NotAStore : Verdict::Unavailable, sqlite3_errstr(rc)};
    }
    return {Verdict::Ok, {}};
}

// Can be called in any state, also after a half-finished open, because finalizing a null statement
// does nothing. Statements go first, since SQLite keeps a connection alive while it has some left.
// The map is not touched: loadReadOnly() closes and keeps what it loaded.
void PreferenceStore::close() {
    for (sqlite3_stmt** statement : {&upsert_, &remove_, &clear_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Sets the target name even when it fails, because open() names it in its message.
bool PreferenceStore::moveAside(std::filesystem::path& aside) {
    // The journal files go with it: left beside a fresh store, SQLite would replay them into it.
    static constexpr const char* companions[] = {"-wal", "-shm", "-journal"};
    // A store "x" becomes "x.corrupt-" plus the time, and if that is taken, the same name with
    // "-2", then "-3". A name counts as taken when a companion file has it too, so no old journal
    // ends up beside the moved store.
    const std::string base = fmt::format("{}.corrupt-{}", path_.string(), timestamp());
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
        // symlink_status looks at the link itself, so a link pointing nowhere also counts as
        // taken; rename would replace it.
        bool taken = fs::exists(fs::symlink_status(aside, ec));
        for (const char* suffix : companions) {
            taken = taken || fs::exists(fs::symlink_status(aside.string() + suffix, ec));
        }
        if (!taken) {
            break;
        }
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        return false;
    }
    for (const char* suffix : companions) {
        const fs::path companion = path_.string() + suffix;
        if (fs::exists(fs::symlink_status(companion, ec))) {
            fs::rename(companion, aside.string() + suffix, ec);
            if (ec) {
                Log::error("cannot move {} aside: {}", companion.string(), ec.message());
                // The main file has already moved, but this still counts as failure: open() then
                // stops instead of creating a fresh store beside the journal left behind.
                return false;
            }
        }
    }
    return true;
}

// Values -------------------------------------------------------------------------------------------

template <class T>
const T* PreferenceStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    // get_if yields null when the key holds another type, so a wrong type reads like a missing
    // key.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// No conversion between types takes place: after setFloat("v", 1.0f), getInt("v", 7) returns 7,
// although hasKey("v") is true.
std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    const std::int32_t* value = find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    set(key, Value(value));
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    set(key, Value(value));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    set(key, Value(std::string(value)));
}

// The map must change before writeKey() runs, because that takes the value from the map. A write
// that succeeds also removes the key from unsaved_, as the file now holds the newest value.
void PreferenceStore::set(std::string_view key, Value value) {
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    const int rc = writeKey(key);
    if (rc != SQLITE_DONE) {
        writeFailed(key);
    } else if (!unsaved_.empty()) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) {
            unsaved_.erase(it);
        }
    }
}

// On the file the pairs land together or not at all, while in memory they change in any case. A
// key listed twice ends with its last value: for a=1, a=2 the map holds 2 before writing starts,
// so both writes store 2.
void PreferenceStore::setInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    for (const auto& [key, value] : values) {
        if (auto it = values_.find(key); it != values_.end()) {
            it->second = value;
        } else {
            values_.emplace(std::string(key), Value(value));
        }
    }
    // The starting value covers the case without a database: it is not SQLITE_DONE, so the last
    // loop hands each key to writeFailed().
    int rc = SQLITE_CANTOPEN;
    if (db_) {
        // sqlite3_exec reports success as SQLITE_OK and writeKey() as SQLITE_DONE; mapping the
        // first to the second lets one test serve the whole sequence.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE
                                                                                        : SQLITE_BUSY;
        for (auto it = values.begin(); rc == SQLITE_DONE && it != values.end(); ++it) {
            rc = writeKey(it->first);
        }
        if (rc == SQLITE_DONE && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            rc = SQLITE_ERROR;
        }
        if (rc != SQLITE_DONE) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    for (const auto& entry : values) {
        if (rc != SQLITE_DONE) {
            // save() writes every unsaved key in one transaction, so they still land together.
            writeFailed(entry.first);
        } else if (auto it = unsaved_.find(entry.first); it != unsaved_.end()) {
            unsaved_.erase(it);
        }
    }
}

// A failed delete puts the key into unsaved_ while the map no longer has it. That combination
// stands for a pending delete, and writeKey() turns it into one when save() retries.
void PreferenceStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    // Written even when this copy never saw the key: another copy of the game may have stored it.
    const int rc = writeKey(key);
    if (rc != SQLITE_DONE) {
        writeFailed(key);
    } else if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        unsaved_.erase(it);
    }
}

// The single-key retries can be dropped because a failed clear sets clearUnsaved_, and save() then
// empties the table and rewrites the whole map, including values set after this call.
void PreferenceStore::deleteAll() {
    values_.clear();
    unsaved_.clear();
    const int rc = db_ ? runStatement(clear_) : SQLITE_CANTOPEN;
    if (rc != SQLITE_DONE) {
        clearUnsaved_ = true;
        Log::error("cannot delete the preferences in {}: {}", path_.string(),
                   db_                        ? fmt::format("{}; retried on save", sqlite3_errmsg(db_))
                   : !readOnlyReason_.empty() ? readOnlyReason_
                                              : std::string("the store could not be opened"));
    }
}

// Makes the file match the map for one key: an upsert if the map has it, a delete if not. Returns
// SQLITE_DONE on success. Deleting a key the file lacks is a success as well. It opens no
// transaction, so callers can group several calls in their own.
int PreferenceStore::writeKey(std::string_view key) {
    if (!db_) {
        return SQLITE_CANTOPEN;
    }
    const auto it = values_.find(key);
    if (it == values_.end()) {
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. That holds because
        // runStatement() steps the statement and clears its bindings before this method returns.
        sqlite3_bind_text64(remove_, 1, textOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        return runStatement(remove_);
    }
    sqlite3_bind_text64(upsert_, 1, textOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(it->second.index()));
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&it->second)) {
        if (std::isnan(*f)) {
            sqlite3_bind_null(upsert_, 3);
        } else {
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        }
    } else {
        const std::string& s = std::get<std::string>(it->second);
        sqlite3_bind_text64(upsert_, 3, textOf(s), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return runStatement(upsert_);
}

// The step's code is the result; SQLITE_DONE means success for these statements, which return no
// rows. The reset is needed before the statement can be bound again, and clearing the bindings
// drops pointers to text that may soon be gone.
int PreferenceStore::runStatement(sqlite3_stmt* statement) {
    // Outside an explicit transaction each statement commits on its own before step returns.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

// Records the key for save() and then picks the message by what can still happen: a retry when a
// connection exists, memory only when none does. A store loaded read-only reports its first failed
// write and stays silent after that.
void PreferenceStore::writeFailed(std::string_view key) {
    unsaved_.emplace(key);
    if (!db_ && !readOnlyReason_.empty()) {
        if (!reportedReadOnlyWrite_) {
            reportedReadOnlyWrite_ = true;
            Log::error("cannot save preference \"{}\" to {}: {}; this and later changes of this run are kept "
                       "in memory only",
                       shown(key), path_.string(), readOnlyReason_);
        }
        return;
    }
    if (db_) {
        Log::error(
            "cannot write preference \"{}\" to {}: {}; the value is kept in memory and retried on save",
            shown(key), path_.string(), sqlite3_errmsg(db_));
    } else {
        Log::error("cannot write preference \"{}\" to {}: the store could not be opened; the value is kept "
                   "in memory for this run only",
                   shown(key), path_.string());
    }
}

// Returns true when nothing is pending or all of it was committed, false when changes still exist
// only in memory. Without a database it returns at once, as writeFailed() or deleteAll() has
// already logged the failure.
bool PreferenceStore::save() {
    if (!clearUnsaved_ && unsaved_.empty()) {
        return true;
    }
    if (!db_) {
        return false;
    }
    std::size_t written = 0;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE
                                                                                          : SQLITE_BUSY;
    if (rc == SQLITE_DONE && clearUnsaved_) {
        // The file may hold anything now: it gets exactly what memory holds.
        rc = runStatement(clear_);
        for (auto it = values_.begin(); rc == SQLITE_DONE && it != values_.end(); ++it, ++written) {
            rc = writeKey(it->first);
        }
    } else {
        // The keys come from unsaved_ and the values from the map as it is now, so a key that
        // failed several times is written once with its latest value.
        for (auto it = unsaved_.begin(); rc == SQLITE_DONE && it != unsaved_.end(); ++it, ++written) {
            rc = writeKey(*it);
        }
    }
    if (rc == SQLITE_DONE && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        Log::info("saved {} preferences that had failed to write to {}", written, path_.string());
        // The pending marks are dropped after the commit and not before; on a failure they stay,
        // and the next save() repeats the whole batch.
        unsaved_.clear();
        clearUnsaved_ = false;
        saveFailureReported_ = false;
        return true;
    }
    // Saving again at close after a failed save at quit says nothing new.
    if (!saveFailureReported_) {
        saveFailureReported_ = true;
        // Read before ROLLBACK, which would replace the error codes this depends on.
        const std::string reason = unwritableReason(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
        Log::error("cannot save the preferences to {}: {}; they are kept in memory", path_.string(),
                   reason.empty() ? std::string(sqlite3_errmsg(db_)) : reason);
    }
    // Ends the transaction, so that later single-key writes commit on their own again. If BEGIN
    // itself failed, there is nothing to undo and the result is ignored.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace engine
