// The preference store: everything the game remembers between runs, as integer, float and text
// values by key, kept in one SQLite file.
//
//   engine::PrefStore prefs(log);
//   prefs.open(data_dir / "prefs.db");          // false: running on memory only (logged once)
//   int coins = prefs.get_int("coinsValue", 200);
//   prefs.set_int("coinsValue", coins + 10);     // on disk when the call returns
//
// Reads come from an in-memory map, so they are cheap enough to do every frame. Every set and
// delete is written through to the file in its own transaction before the call returns. The file
// is in WAL mode with synchronous=NORMAL: a commit has been handed to the operating system when
// the call returns, so killing the process at any moment loses no answered write and cannot
// corrupt the file (WAL frames without their commit record are ignored on the next open). Only a
// power cut can lose the last few commits, and even that leaves a consistent store; that is the
// trade we take for writes that cost microseconds instead of an fsync each.
//
// A file that is not a store of ours (garbage, truncated, corrupt, another program's SQLite file)
// is renamed aside as "<name>.corrupt-<n>" and a fresh store takes its place. A store that cannot
// be written is reported once and the game goes on with what is in memory. A store whose lock
// another process holds past the busy timeout is reported once; its changes are kept in memory
// and saved, all in one transaction, as soon as a retry finds it free (retry_pending(), called
// every frame and by every write, tries once a second; closing the store tries once more with
// the full timeout). Not thread-safe: the game uses it from the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <filesystem>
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

  explicit PrefStore(Log& log);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (creating) the store file and its folder, replacing whatever was open. A corrupt,
  // truncated or foreign file is renamed aside with an error-log line and a fresh empty store is
  // made. A store that cannot be written (read-only folder, full disk) is reported once and the
  // game keeps running on what is in memory. Returns false only when it had to fall back to
  // memory.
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
  bool writable() const { return db_ != nullptr; }
  // True while another process holds the file's lock and changes wait in memory.
  bool waiting() const { return waiting_; }
  // Saves the changes kept while the file was locked, if it is free now; cheap to call often.
  void retry_pending();
  // The file given to open(), empty for a memory store.
  const std::filesystem::path& file() const { return file_; }

  // For readers that interpret a stored value (dates): logs an error line about a value that
  // cannot be used, once per key until the key is written again, so a reader that runs every
  // frame does not flood the log.
  void report_bad_value(std::string_view key, std::string_view problem) const;

 private:
  using Value = std::variant<int, float, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  enum class Outcome { Ready, Unusable, CannotWrite, Busy };
  struct Attempt {
    Outcome outcome;
    std::string reason;
  };

  static Outcome outcome_of(int sqlite_rc);
  Attempt try_open(const std::filesystem::path& file, int busy_timeout_ms);
  void try_saving(int busy_timeout_ms);
  bool write_row(std::string_view key, const Value& value);
  bool delete_row(std::string_view key);
  void load_read_only(const std::filesystem::path& file);
  Attempt check_and_load();
  Attempt create_schema();
  Attempt start_writing();
  std::optional<std::filesystem::path> set_aside(const std::filesystem::path& file);
  void close_db();
  const Value* find(std::string_view key) const;
  void put(std::string_view key, Value value);
  void write_failed(std::string_view action, std::string_view key);

  Log& log_;
  Map values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool write_failure_reported_ = false;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point next_retry_;
  // Changes made while waiting for the lock, by key: a value, or nullopt for a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> unsaved_;
  mutable std::unordered_set<std::string, Hash, std::equal_to<>> bad_values_reported_;
};

}  // namespace engine
