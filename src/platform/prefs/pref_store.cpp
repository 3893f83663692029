#include "platform/prefs/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// "PopT": marks the file as this game's store, so another program's SQLite file is never
// mistaken for ours.
constexpr int32_t kApplicationId = 0x506F7054;
constexpr int kSchemaVersion = 1;
// SQLite keeps the text of a CREATE statement as written (less "IF NOT EXISTS"), so comparing it
// is the schema check.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// A set-aside file keeps the store's name with this suffix and a number.
constexpr const char* kAsideSuffix = ".corrupt-";

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindText = "text";

// Another copy of the game writing the same file holds its lock for microseconds; a lock held
// longer than this is someone else's long transaction, waited out by retrying.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kRetryBusyTimeoutMs = 20;
constexpr auto kRetryInterval = std::chrono::seconds(1);
// The exit status of a process ended by abort_before_commit, as a shell reports a SIGKILL.
constexpr int kAbortedStatus = 137;

}  // namespace

// Damage to the file's contents, a lock held by another process, or other trouble reaching the
// file (permissions, I/O).
PrefStore::Outcome PrefStore::outcome_of(int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT) return Outcome::Unusable;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Outcome::Busy;
  return Outcome::CannotWrite;
}

namespace {

std::string_view column_view(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  int size = sqlite3_column_bytes(stmt, column);
  return text ? std::string_view(text, static_cast<size_t>(size)) : std::string_view();
}

// A statement that lives for one scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return rc_ = sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// The text must outlive the step; every caller steps and resets before it returns.
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // An empty view may have no data pointer, which SQLite would bind as NULL instead of "".
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

void configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The file is outside input: no schema tricks, no writes to the schema table.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// "file:" URI of a path, for opening with URI parameters.
std::string file_uri(const fs::path& path) {
  std::string uri = "file:";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

std::string in_quotes(std::string_view key) {
  std::string out = "\"";
  out += key;
  out += '"';
  return out;
}

}  // namespace

PrefStore::PrefStore(Log& log) : log_(log) {}

void PrefStore::open_in_memory() {
  close();
  values_.clear();
  bad_values_reported_.clear();
  file_.clear();
  trouble_ = Trouble::None;
  unsaved_.clear();
  open_id_.reset();
  open_wal_id_.reset();
  read_id_.reset();
  commits_ = 0;
}

PrefStore::~PrefStore() { close(); }

void PrefStore::close() {
  if (!file_.empty()) {
    // A last chance for what could not be saved yet, with the full wait for a lock.
    if (trouble_ == Trouble::None && db_ && !still_at_path()) write_back_lost_file();
    if (trouble_ != Trouble::None) try_saving(kBusyTimeoutMs);
    if (trouble_ != Trouble::None && !unsaved_.empty()) {
      log_.error("prefs: cannot write " + file_.string() + " at the end of the session; " +
                 std::to_string(unsaved_.size()) + " changes of this session are not saved");
    }
  }
  close_db();
}

std::optional<PrefStore::FileId> PrefStore::id_of(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool PrefStore::open(const fs::path& file) {
  open_in_memory();
  file_ = file;
  const std::string name = file.string();

  if (file.empty() || !file.has_filename()) {
    file_.clear();
    log_.error("prefs: \"" + name + "\" is not a file name; keeping preferences in memory for this session");
    return false;
  }

  Map loaded;
  Attempt attempt = reopen(kBusyTimeoutMs, loaded);
  values_ = std::move(loaded);
  if (attempt.outcome == Outcome::Busy) {
    // Readers pass a writer's lock in WAL mode, so the values are normally in; when even reading
    // was locked out, the file as of its last checkpoint is the best there is.
    if (values_.empty()) load_read_only(file);
    enter_trouble(Trouble::Busy, "prefs: " + name + " is locked by another process (" + attempt.reason +
                                     "); keeping changes in memory and saving them as soon as it is free");
    return false;
  }
  if (attempt.outcome != Outcome::Ready) {
    if (values_.empty()) load_read_only(file);
    enter_trouble(Trouble::CannotWrite, "prefs: cannot write " + name + " (" + attempt.reason +
                                            "); keeping preferences in memory and saving them as soon as it can");
    return false;
  }
  log_.debug("prefs: opened " + name + " with " + std::to_string(values_.size()) + " keys");
  return true;
}

PrefStore::Attempt PrefStore::reopen(int busy_timeout_ms, Map& loaded) {
  const fs::path& file = file_;
  const std::string name = file.string();
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return {Outcome::CannotWrite, "cannot create its folder: " + ec.message()};

  Attempt attempt = try_open(file, busy_timeout_ms, loaded);
  if (attempt.outcome == Outcome::Unusable) {
    loaded.clear();
    std::optional<fs::path> aside = set_aside(file);
    if (!aside) {
      return {Outcome::CannotWrite, "not a usable preference store (" + attempt.reason +
                                        ") and it cannot be moved aside; the file is left as it is"};
    }
    log_.error("prefs: " + name + " is not a usable preference store (" + attempt.reason + "); moved it to " +
               aside->string() + " and started an empty store");
    attempt = try_open(file, busy_timeout_ms, loaded);
    if (attempt.outcome == Outcome::Unusable) attempt.outcome = Outcome::CannotWrite;
  }
  return attempt;
}

PrefStore::Attempt PrefStore::try_open(const fs::path& file, int busy_timeout_ms, Map& loaded) {
  // Always by URI, so no file name is taken for one of SQLite's special names (":memory:").
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) return {Outcome::CannotWrite, ec.message()};
  // Only a regular file (or none yet) is a store: SQLite would block on a FIFO and fail late
  // on a folder or a device.
  if (fs::exists(absolute, ec) && !fs::is_regular_file(absolute, ec)) {
    return {Outcome::CannotWrite, "it is not a regular file"};
  }
  int rc = sqlite3_open_v2(file_uri(absolute).c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    Attempt failed{Outcome::CannotWrite, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    close_db();
    return failed;
  }
  configure(db_);
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  Attempt attempt = check_and_load(loaded);
  if (attempt.outcome == Outcome::Ready) read_id_ = id_of(file);
  if (attempt.outcome == Outcome::Ready && sqlite3_db_readonly(db_, "main") == 1) {
    attempt = {Outcome::CannotWrite, "the file is read-only"};
  }
  if (attempt.outcome == Outcome::Ready) attempt = start_writing();
  if (attempt.outcome != Outcome::Ready) {
    close_db();
    return attempt;
  }
  open_id_ = id_of(file);
  open_wal_id_ = id_of(file.string() + "-wal");
  return attempt;
}

// A store that cannot be written may still be readable; a store in WAL mode in a read-only
// folder is not, the normal way, since readers need the shared-memory file beside it. Opened as
// immutable, SQLite reads the main file as it stands: everything up to the last checkpoint, which
// after a clean close is everything.
void PrefStore::load_read_only(const fs::path& file) {
  values_.clear();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) return;
  std::string uri = file_uri(absolute) + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    configure(db_);
    Map loaded;
    if (check_and_load(loaded).outcome == Outcome::Ready) {
      values_ = std::move(loaded);
      read_id_ = id_of(file);
      log_.debug("prefs: read " + std::to_string(values_.size()) + " keys from " + file.string() +
                 " without writing it");
    }
  }
  close_db();
}

PrefStore::Attempt PrefStore::check_and_load(Map& out) {
  auto failure = [this](int rc) { return Attempt{outcome_of(rc), sqlite3_errmsg(db_)}; };
  auto read_int = [&](const char* sql, int64_t& out) -> std::optional<Attempt> {
    Statement stmt(db_, sql);
    if (!stmt.ok() || stmt.step() != SQLITE_ROW) return failure(stmt.rc());
    out = sqlite3_column_int64(stmt.get(), 0);
    return std::nullopt;
  };

  int64_t application_id = 0;
  int64_t user_version = 0;
  if (auto f = read_int("PRAGMA application_id", application_id)) return *f;
  if (auto f = read_int("PRAGMA user_version", user_version)) return *f;

  std::vector<std::string> schema;
  {
    Statement stmt(db_, "SELECT type, name, sql FROM sqlite_schema");
    if (!stmt.ok()) return failure(stmt.rc());
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
      schema.push_back(std::string(column_view(stmt.get(), 0)) + " " + std::string(column_view(stmt.get(), 1)) + ": " +
                       std::string(column_view(stmt.get(), 2)));
    }
    if (rc != SQLITE_DONE) return failure(rc);
  }

  if (application_id == 0 && user_version == 0 && schema.empty()) {
    // A new (or empty) file: make it ours.
    if (sqlite3_db_readonly(db_, "main") == 1) return {Outcome::CannotWrite, "the file is read-only"};
    return create_schema();
  }
  if (application_id != kApplicationId) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "another program's database, application id 0x%08" PRIx32,
                  static_cast<uint32_t>(application_id));
    return {Outcome::Unusable, reason};
  }
  if (user_version != kSchemaVersion || schema.size() != 1 ||
      schema[0] != std::string("table prefs: ") + kCreateTable) {
    return {Outcome::Unusable, "unexpected tables or version"};
  }
  {
    // The full check, not the quick one: a store is a few pages, and rows out of key order pass
    // the quick check while lookups by key would miss them.
    Statement stmt(db_, "PRAGMA integrity_check");
    if (!stmt.ok()) return failure(stmt.rc());
    int rc = stmt.step();
    if (rc != SQLITE_ROW) return failure(rc);
    std::string_view verdict = column_view(stmt.get(), 0);
    if (verdict != "ok") return {Outcome::Unusable, "integrity check: " + std::string(verdict)};
  }

  Statement stmt(db_, "SELECT key, kind, value FROM prefs");
  if (!stmt.ok()) return failure(stmt.rc());
  Map loaded;
  size_t ignored = 0;
  std::string first_ignored;
  int rc;
  while ((rc = stmt.step()) == SQLITE_ROW) {
    sqlite3_stmt* row = stmt.get();
    std::string_view kind = column_view(row, 1);
    int type = sqlite3_column_type(row, 2);
    std::optional<Value> value;
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      int64_t v = sqlite3_column_int64(row, 2);
      if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      value = static_cast<float>(sqlite3_column_double(row, 2));
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      // SQLite stores NaN as NULL.
      value = std::nanf("");
    } else if (kind == kKindText && type == SQLITE_TEXT) {
      value = std::string(column_view(row, 2));
    }
    std::string key(column_view(row, 0));
    if (!value) {
      if (ignored++ == 0) first_ignored = key;
      continue;
    }
    loaded.insert_or_assign(std::move(key), std::move(*value));
  }
  if (rc != SQLITE_DONE) return failure(rc);
  out = std::move(loaded);
  if (ignored > 0) {
    log_.error("prefs: ignoring " + std::to_string(ignored) +
               " stored values of an unknown kind or out of range (first: " + in_quotes(first_ignored) + ")");
  }
  return {Outcome::Ready, {}};
}

PrefStore::Attempt PrefStore::create_schema() {
  auto exec = [this](const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); };
  // WAL first: the switch writes the file header outside of our transaction, and a file that
  // stops right after it is still "new" on the next open.
  int rc = exec("PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = exec("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    // Another copy of the game may have made it meanwhile; SQLite stores the same text either way.
    rc = exec(std::string(kCreateTable).insert(sizeof("CREATE TABLE"), "IF NOT EXISTS "));
    if (rc == SQLITE_OK) rc = exec("PRAGMA application_id=" + std::to_string(kApplicationId));
    if (rc == SQLITE_OK) rc = exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
      Attempt failed{outcome_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
      exec("ROLLBACK");
      return failed;
    }
  }
  if (rc != SQLITE_OK) return {outcome_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
  return {Outcome::Ready, {}};
}

PrefStore::Attempt PrefStore::start_writing() {
  auto fail = [this] { return Attempt{outcome_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)}; };
  {
    Statement stmt(db_, "PRAGMA journal_mode=WAL");
    if (!stmt.ok() || stmt.step() != SQLITE_ROW) return fail();
    if (column_view(stmt.get(), 0) != "wal") {
      // Without WAL (a file system without shared memory) the rollback journal with a full sync
      // on every commit keeps the same promise, only slower.
      log_.debug("prefs: WAL is not available here; syncing every commit");
      if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
      }
    } else if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return fail();
    }
  }
  // Taking the write lock once tells now, not at the first write, whether the file can be written.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Attempt failed = fail();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
  }
  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) != SQLITE_OK) {
    return fail();
  }
  return {Outcome::Ready, {}};
}

std::optional<fs::path> PrefStore::set_aside(const fs::path& file) {
  auto with = [](const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); };
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = fs::path(file.string() + kAsideSuffix + std::to_string(n));
    if (fs::exists(aside, ec) || fs::exists(with(aside, "-wal"), ec)) continue;
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    // The log belongs to the file set aside; left in place it would be replayed into the new store.
    if (fs::exists(with(file, "-wal"), ec)) fs::rename(with(file, "-wal"), with(aside, "-wal"), ec);
    if (fs::exists(with(file, "-journal"), ec)) fs::rename(with(file, "-journal"), with(aside, "-journal"), ec);
    fs::remove(with(file, "-shm"), ec);
    return aside;
  }
  return std::nullopt;
}

void PrefStore::close_db() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = nullptr;
  delete_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

const PrefStore::Value* PrefStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

namespace {

const char* kind_words(const std::variant<int, float, std::string>& v) {
  if (std::holds_alternative<int>(v)) return "an integer";
  if (std::holds_alternative<float>(v)) return "a float";
  return "text";
}

}  // namespace

template <class T>
T PrefStore::get_as(std::string_view key, T fallback, const char* kind) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (const T* value = std::get_if<T>(v)) return *value;
  report_bad_value(key, std::string("is ") + kind_words(*v) + ", not " + kind);
  return fallback;
}

int PrefStore::get_int(std::string_view key, int fallback) const { return get_as(key, fallback, "an integer"); }

float PrefStore::get_float(std::string_view key, float fallback) const { return get_as(key, fallback, "a float"); }

std::string PrefStore::get_text(std::string_view key, std::string_view fallback) const {
  return get_as(key, std::string(fallback), "text");
}

void PrefStore::set_int(std::string_view key, int value) { put(key, value); }
void PrefStore::set_float(std::string_view key, float value) { put(key, value); }
void PrefStore::set_text(std::string_view key, std::string_view value) { put(key, std::string(value)); }

bool PrefStore::has_key(std::string_view key) const { return find(key) != nullptr; }

PrefStore::Kind PrefStore::kind(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return Kind::Absent;
  if (std::holds_alternative<int>(*v)) return Kind::Int;
  if (std::holds_alternative<float>(*v)) return Kind::Float;
  return Kind::Text;
}

bool PrefStore::write_row(std::string_view key, const Value& value) {
  int rc = bind_text(upsert_, 1, key);
  if (const int* i = std::get_if<int>(&value)) {
    if (rc == SQLITE_OK) rc = bind_text(upsert_, 2, kKindInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    if (rc == SQLITE_OK) rc = bind_text(upsert_, 2, kKindFloat);
    if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    if (rc == SQLITE_OK) rc = bind_text(upsert_, 2, kKindText);
    if (rc == SQLITE_OK) rc = bind_text(upsert_, 3, std::get<std::string>(value));
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

bool PrefStore::delete_row(std::string_view key) {
  int rc = bind_text(delete_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
  return rc == SQLITE_DONE;
}

void PrefStore::put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.index() == value.index()) {
    // The same value again is already on disk. Floats compare by bits, so NaN and -0 count.
    bool same = std::holds_alternative<float>(value) ? std::bit_cast<uint32_t>(std::get<float>(value)) ==
                                                           std::bit_cast<uint32_t>(std::get<float>(it->second))
                                                     : value == it->second;
    if (same) return;
  }
  if (auto reported = bad_values_reported_.find(key); reported != bad_values_reported_.end()) {
    bad_values_reported_.erase(reported);
  }
  unsaved_.insert_or_assign(std::string(key), value);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  if (transaction_depth_ == 0) save();
}

void PrefStore::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  unsaved_.insert_or_assign(std::string(key), std::nullopt);
  values_.erase(it);
  if (transaction_depth_ == 0) save();
}

void PrefStore::save() {
  if (file_.empty()) {
    // A memory store has nowhere to save to.
    unsaved_.clear();
    return;
  }
  if (trouble_ != Trouble::None) {
    retry_pending();
    return;
  }
  if (unsaved_.empty()) return;
  if (!still_at_path()) {
    write_back_lost_file();
    return;
  }
  const Attempt attempt = commit_changes(false);
  if (attempt.outcome == Outcome::Ready) {
    unsaved_.clear();
    return;
  }
  // What failed stays unsaved, with everything after it, and goes in one transaction later.
  close_db();
  const bool busy = attempt.outcome == Outcome::Busy;
  enter_trouble(busy ? Trouble::Busy : Trouble::CannotWrite,
                "prefs: cannot write " + file_.string() + " (" + attempt.reason + ") while storing " +
                    in_quotes(unsaved_.begin()->first) + "; keeping changes in memory and saving them as soon as " +
                    (busy ? "it is free" : "it can"));
}

PrefStore::Attempt PrefStore::commit_changes(bool everything) {
  auto failed = [this] {
    Attempt a{outcome_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return a;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  if (everything) {
    if (sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    for (const auto& [key, value] : values_) {
      if (!write_row(key, value)) return failed();
    }
  } else {
    for (const auto& [key, value] : unsaved_) {
      if (!(value ? write_row(key, *value) : delete_row(key))) return failed();
    }
  }
  if (abort_countdown_ > 0 && --abort_countdown_ == 0) {
    // As a kill would: no destructor, no flush, no commit.
    std::_Exit(kAbortedStatus);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  ++commits_;
  return {Outcome::Ready, {}};
}

bool PrefStore::still_at_path() const {
  if (!open_id_) return true;
  if (id_of(file_) != open_id_) return false;
  return !open_wal_id_ || id_of(file_.string() + "-wal") == open_wal_id_;
}

void PrefStore::write_back_lost_file() {
  log_.error("prefs: " + file_.string() +
             " was deleted or replaced while the game ran; writing every preference back to a new file there");
  // Closing checkpoints into the lost file and removes its log, so none of it is replayed into
  // the new one.
  close_db();
  read_id_.reset();
  trouble_ = Trouble::CannotWrite;
  try_saving(kBusyTimeoutMs);
  if (trouble_ != Trouble::None) {
    log_.error("prefs: cannot make " + file_.string() +
               " again; keeping preferences in memory and saving them as soon as it can");
    next_retry_ = std::chrono::steady_clock::now() + kRetryInterval;
  }
}

void PrefStore::enter_trouble(Trouble trouble, const std::string& message) {
  trouble_ = trouble;
  next_retry_ = std::chrono::steady_clock::now() + kRetryInterval;
  log_.error(message);
}

void PrefStore::retry_pending() {
  if (file_.empty() || transaction_depth_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_retry_) return;
  next_retry_ = now + kRetryInterval;
  if (trouble_ == Trouble::None) {
    if (db_ && !still_at_path()) write_back_lost_file();
    return;
  }
  try_saving(kRetryBusyTimeoutMs);
}

void PrefStore::try_saving(int busy_timeout_ms) {
  const std::optional<FileId> known = read_id_;
  Map loaded;
  const Attempt attempt = reopen(busy_timeout_ms, loaded);
  if (attempt.outcome == Outcome::Busy) trouble_ = Trouble::Busy;
  if (attempt.outcome != Outcome::Ready) {
    // Still in trouble; the retry after the next says nothing more.
    if (attempt.outcome != Outcome::Busy) trouble_ = Trouble::CannotWrite;
    return;
  }
  // The file we read before: what it holds and the changes kept meanwhile make the state, and
  // only those changes need writing. Any other file (a new one, a replaced one) gets the whole
  // state.
  const bool same_file = known && read_id_ == known;
  if (same_file) {
    for (const auto& [key, value] : unsaved_) {
      if (value) {
        loaded.insert_or_assign(key, *value);
      } else if (auto it = loaded.find(key); it != loaded.end()) {
        loaded.erase(it);
      }
    }
    values_ = std::move(loaded);
  }
  const size_t kept = unsaved_.size();
  if (!same_file || !unsaved_.empty()) {
    const Attempt saved = commit_changes(!same_file);
    if (saved.outcome != Outcome::Ready) {
      close_db();
      trouble_ = saved.outcome == Outcome::Busy ? Trouble::Busy : Trouble::CannotWrite;
      return;
    }
  }
  read_id_ = id_of(file_);
  unsaved_.clear();
  trouble_ = Trouble::None;
  log_.debug("prefs: " + file_.string() + " can be written again; saved " +
             (same_file ? "the " + std::to_string(kept) + " changes kept meanwhile" : std::string("every preference")));
}

std::vector<PrefStore::Entry> PrefStore::dump() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry e{key, Kind::Absent, 0, 0.0f, {}};
    if (const int* i = std::get_if<int>(&value)) {
      e.kind = Kind::Int;
      e.int_value = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      e.kind = Kind::Float;
      e.float_value = *f;
    } else {
      e.kind = Kind::Text;
      e.text = std::get<std::string>(value);
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

void PrefStore::report_bad_value(std::string_view key, std::string_view problem) const {
  if (bad_values_reported_.find(key) != bad_values_reported_.end()) return;
  bad_values_reported_.emplace(key);
  log_.error("prefs: stored value of " + in_quotes(key) + " " + std::string(problem) + "; using the default");
}

}  // namespace engine
