// The preference store: everything the game remembers between runs, as integer, float and text
// values by key, kept in one SQLite file.
//
//   engine::PrefStore prefs(log);
//   prefs.open(data_dir / "prefs.db");          // false: not saving for now (logged once)
//   int coins = prefs.get_int("coinsValue", 200);
//   prefs.set_int("coinsValue", coins + 10);     // on disk when the call returns
//   {
//     engine::PrefStore::Transaction one_save(prefs);   // a purchase: both or neither
//     prefs.set_int("coinsValue", coins - 100);
//     prefs.set_int("U2-5", 1);
//   }                                                   // on disk here, in one commit
//
// Reads come from an in-memory map, so they are cheap enough to do every frame. Every set and
// delete is written through to the file in its own transaction before the call returns, or, inside
// a Transaction, all of them in one when the outermost Transaction ends. The file is in WAL mode
// with synchronous=NORMAL: a commit has been handed to the operating system when the call
// returns, so killing the process at any moment loses no answered write and cannot corrupt the
// file (WAL frames without their commit record are ignored on the next open). Only a power cut
// can lose the last few commits, and even that leaves a consistent store; that is the trade we
// take for writes that cost microseconds instead of an fsync each.
//
// A file that is not a store of ours (garbage, truncated, corrupt, another program's SQLite file)
// is renamed aside as "<name>.corrupt-<n>" and a fresh store takes its place. A store that cannot
// be written for now (a read-only folder, a full disk, a lock another process holds past the busy
// timeout) is reported once; its changes are kept in memory and saved, all in one transaction, as
// soon as a retry can write them (retry_pending(), called every frame and by every write, tries
// once a second; closing the store tries once more with the full timeout). A store file deleted
// or replaced while the game runs is noticed (the file at the path is no longer the one open) and
// the whole state is written back to a new file there. Not thread-safe: the game uses it from the
// main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/core/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore {
 public:
  enum class Kind { Absent, Int, Float, Text };
  struct Entry {
    std::string key;
    Kind kind;
    int int_value;
    float float_value;
    std::string text;
  };

  // Changes made while one lives are saved together, in one commit, when the outermost one ends:
  // a process killed in between leaves none of them in the file. Reads see each change at once.
  class Transaction {
   public:
    explicit Transaction(PrefStore& store) : store_(store) { ++store_.transaction_depth_; }
    ~Transaction() {
      if (--store_.transaction_depth_ == 0) store_.save();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PrefStore& store_;
  };

  explicit PrefStore(Log& log);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (creating) the store file and its folder, replacing whatever was open. A corrupt,
  // truncated or foreign file is renamed aside with an error-log line and a fresh empty store is
  // made. A store that cannot be written (read-only folder, full disk, locked) is reported once
  // and the game keeps running on what is in memory until a retry can save it. Returns false
  // only when the file cannot be written now.
  bool open(const std::filesystem::path& file);
  // A store that lives in memory only (tests and tools); writable() is false.
  void open_in_memory();

  // A read of another kind than the one stored returns the fallback.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_text(std::string_view key, std::string_view fallback = {}) const;

  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_text(std::string_view key, std::string_view value);

  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  Kind kind(std::string_view key) const;
  // Every entry, sorted by key.
  std::vector<Entry> dump() const;

  // True while writes reach the store file.
  bool writable() const { return db_ != nullptr && trouble_ == Trouble::None; }
  // True while another process holds the file's lock and changes wait in memory.
  bool waiting() const { return trouble_ == Trouble::Busy; }
  // True while answered changes cannot reach the file (locked, read-only, full disk): what the
  // player does now is kept in memory and saved once a retry succeeds.
  bool cannot_save() const { return trouble_ != Trouble::None; }
  // Saves the changes kept while the file could not be written, if it can be now, and checks
  // that the file at the path is still the one open; at most once a second, cheap to call often.
  void retry_pending();
  // A fault for crash tests: the process ends at once, as if killed, right before the nth commit
  // from now (the rows written, the commit not); 0 disarms it.
  void abort_before_commit(int n) { abort_countdown_ = n; }
  // Commits made since the store was opened.
  int64_t commits() const { return commits_; }
  // The file given to open(), empty for a memory store.
  const std::filesystem::path& file() const { return file_; }

  // For readers that interpret a stored value (dates): logs an error line about a value that
  // cannot be used, once per key until the key is written again, so a reader that runs every
  // frame does not flood the log.
  void report_bad_value(std::string_view key, std::string_view problem) const;

 private:
  using Value = std::variant<int, float, std::string>;
  // The value at `key` when it is a T; else `fallback`, a wrong kind reported as not `kind`.
  template <class T>
  T get_as(std::string_view key, T fallback, const char* kind) const;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  enum class Outcome { Ready, Unusable, CannotWrite, Busy };
  enum class Trouble { None, Busy, CannotWrite };
  // Which file a path names, so that one deleted or replaced behind our back is noticed.
  struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
  };
  struct Attempt {
    Outcome outcome;
    std::string reason;
  };

  static Outcome outcome_of(int sqlite_rc);
  static std::optional<FileId> id_of(const std::filesystem::path& file);
  Attempt try_open(const std::filesystem::path& file, int busy_timeout_ms, Map& loaded);
  // try_open, and a file found unusable is set aside and made afresh.
  Attempt reopen(int busy_timeout_ms, Map& loaded);
  void try_saving(int busy_timeout_ms);
  // Writes what is unsaved (or, with `everything`, the whole state over whatever the file holds)
  // in one transaction.
  Attempt commit_changes(bool everything);
  void save();
  bool still_at_path() const;
  void write_back_lost_file();
  void enter_trouble(Trouble trouble, const std::string& message);
  void close();
  bool write_row(std::string_view key, const Value& value);
  bool delete_row(std::string_view key);
  void load_read_only(const std::filesystem::path& file);
  Attempt check_and_load(Map& loaded);
  Attempt create_schema();
  Attempt start_writing();
  std::optional<std::filesystem::path> set_aside(const std::filesystem::path& file);
  void close_db();
  const Value* find(std::string_view key) const;
  void put(std::string_view key, Value value);

  Log& log_;
  Map values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  Trouble trouble_ = Trouble::None;
  std::chrono::steady_clock::time_point next_retry_;
  // Answered changes not yet in the file, by key: a value, or nullopt for a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> unsaved_;
  int transaction_depth_ = 0;
  // The file (and its log) that the open connection writes, and the file whose contents values_
  // was last read from or written to in full.
  std::optional<FileId> open_id_;
  std::optional<FileId> open_wal_id_;
  std::optional<FileId> read_id_;
  int abort_countdown_ = 0;
  int64_t commits_ = 0;
  mutable std::unordered_set<std::string, Hash, std::equal_to<>> bad_values_reported_;
};

}  // namespace engine
