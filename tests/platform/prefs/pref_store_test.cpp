#include "platform/prefs/pref_store.h"

#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>

#include "prefs_fixture.h"
#include "support/file_size_limit.h"

namespace prefs_test {
namespace {

using engine::PrefStore;
using Kind = PrefStore::Kind;

// The dump of a store, compared field by field; floats by bits so NaN and -0 count.
void expect_same_entries(const std::vector<PrefStore::Entry>& got, const std::vector<PrefStore::Entry>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("key " + want[i].key);
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].int_value, want[i].int_value);
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i].float_value), std::bit_cast<uint32_t>(want[i].float_value));
    EXPECT_EQ(got[i].text, want[i].text);
  }
}

TEST_F(PrefsTest, AbsentKeysReadTheirFallbacks) {
  PrefStore prefs(log);
  prefs.open_in_memory();
  EXPECT_EQ(prefs.get_int("coinsValue"), 0);
  EXPECT_EQ(prefs.get_int("coinsValue", 200), 200);
  EXPECT_EQ(prefs.get_float("P0-1"), 0.0f);
  EXPECT_EQ(prefs.get_float("P0-1", 2.5f), 2.5f);
  EXPECT_EQ(prefs.get_text("GameVersion"), "");
  EXPECT_EQ(prefs.get_text("GameVersion", "1.0"), "1.0");
  EXPECT_FALSE(prefs.has_key("coinsValue"));
  EXPECT_EQ(prefs.kind("coinsValue"), Kind::Absent);
  EXPECT_TRUE(prefs.dump().empty());
  EXPECT_FALSE(prefs.writable());
}

// Each kind reads back as itself; read as another kind it yields the reader's fallback.
TEST_F(PrefsTest, ReadsOfAnotherKindReturnTheFallback) {
  PrefStore prefs(log);
  prefs.open_in_memory();
  prefs.set_int("i", 7);
  prefs.set_float("f", 1.5f);
  prefs.set_text("t", "12");

  struct Case {
    const char* key;
    Kind kind;
    int as_int;
    float as_float;
    const char* as_text;
  };
  const Case cases[] = {
      {"i", Kind::Int, 7, -1.0f, "fallback"},
      {"f", Kind::Float, -1, 1.5f, "fallback"},
      {"t", Kind::Text, -1, -1.0f, "12"},  // text that looks like a number is still text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.kind(c.key), c.kind);
    EXPECT_TRUE(prefs.has_key(c.key));
    EXPECT_EQ(prefs.get_int(c.key, -1), c.as_int);
    EXPECT_EQ(prefs.get_float(c.key, -1.0f), c.as_float);
    EXPECT_EQ(prefs.get_text(c.key, "fallback"), c.as_text);
  }
  // Each key's mismatch is said once, in words, and the stored values stay as they were.
  size_t said = 0;
  for (const auto& line : log.all()) said += line.level == engine::LogLevel::Error;
  EXPECT_EQ(said, 3u);
  EXPECT_TRUE(log.contains("prefs: stored value of \"t\" is text, not an integer; using the default"));
  EXPECT_EQ(prefs.get_int("t", -1), -1);
  EXPECT_EQ(prefs.kind("t"), Kind::Text);
  for (const auto& line : log.all()) said -= line.level == engine::LogLevel::Error;
  EXPECT_EQ(said, 0u) << "not said twice";
}

TEST_F(PrefsTest, DumpIsSortedByKey) {
  PrefStore prefs(log);
  prefs.open_in_memory();
  for (const char* key : {"U1-2", "Ads3", "coinsValue", "RemoveAds", "removeAds", "Ads10"}) prefs.set_int(key, 1);
  std::vector<std::string> keys;
  for (const auto& e : prefs.dump()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Ads10", "Ads3", "RemoveAds", "U1-2", "coinsValue", "removeAds"}));
}

// Overwrites, kind changes and deletes all reach the file: a second store opened on the same
// file while the first is still open sees them, and so does a reopen after closing.
TEST_F(PrefsTest, EveryWriteIsInTheFileWhenTheCallReturns) {
  PrefStore prefs(log);
  ASSERT_TRUE(prefs.open(store_file()));
  EXPECT_TRUE(prefs.writable());
  prefs.set_int("coinsValue", 200);
  prefs.set_int("coinsValue", 260);
  prefs.set_int("GameVersion", 1);
  prefs.set_text("GameVersion", "1.0");  // same key, new kind
  prefs.set_int("NewModel-6-3", 0);
  prefs.set_int("NewModel-6-4", 1);
  prefs.delete_key("NewModel-6-4");
  prefs.delete_key("never-there");

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "while the writer is open" : "after it closed");
    engine::Log other_log;
    other_log.set_echo(false);
    PrefStore other(other_log);
    ASSERT_TRUE(other.open(store_file()));
    EXPECT_EQ(other.get_int("coinsValue"), 260);
    EXPECT_EQ(other.kind("GameVersion"), Kind::Text);
    EXPECT_EQ(other.get_text("GameVersion"), "1.0");
    EXPECT_TRUE(other.has_key("NewModel-6-3"));  // presence counts, not the value
    EXPECT_FALSE(other.has_key("NewModel-6-4"));
    EXPECT_EQ(other.dump().size(), 3u);
    EXPECT_EQ(error_lines(other_log), 0u);
    if (pass == 0) prefs.open_in_memory();  // closes the file
  }
  EXPECT_EQ(error_lines(log), 0u);
  EXPECT_EQ(integrity_check(store_file()), "ok");
}

// Values at the edges of each kind, and keys that would break SQL built from text, come back
// exactly after a reopen.
TEST_F(PrefsTest, EdgeValuesSurviveAReopen) {
  const std::string long_text(64 * 1024, 'x');
  const std::string with_nul("a\0b", 3);
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    prefs.set_int("int-min", INT_MIN);
    prefs.set_int("int-max", INT_MAX);
    prefs.set_float("float-max", FLT_MAX);
    prefs.set_float("float-denormal", std::numeric_limits<float>::denorm_min());
    prefs.set_float("float-minus-zero", -0.0f);
    prefs.set_float("float-minus-inf", -std::numeric_limits<float>::infinity());
    prefs.set_float("float-nan", std::numeric_limits<float>::quiet_NaN());
    prefs.set_float("float-third", 1.0f / 3.0f);
    prefs.set_text("text-empty", "");
    prefs.set_text("text-nul", with_nul);
    prefs.set_text("text-utf8", "Pop \xE2\x9C\xA8 toy");
    prefs.set_text("text-long", long_text);
    prefs.set_int("", 1);
    prefs.set_int(with_nul, 2);
    prefs.set_int("x'); DROP TABLE prefs; --", 3);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<PrefStore::Entry> want = {
      {"", Kind::Int, 1, 0, {}},
      {with_nul, Kind::Int, 2, 0, {}},
      {"float-denormal", Kind::Float, 0, std::numeric_limits<float>::denorm_min(), {}},
      {"float-max", Kind::Float, 0, FLT_MAX, {}},
      {"float-minus-inf", Kind::Float, 0, -std::numeric_limits<float>::infinity(), {}},
      {"float-minus-zero", Kind::Float, 0, -0.0f, {}},
      {"float-nan", Kind::Float, 0, nan, {}},
      {"float-third", Kind::Float, 0, 1.0f / 3.0f, {}},
      {"int-max", Kind::Int, INT_MAX, 0, {}},
      {"int-min", Kind::Int, INT_MIN, 0, {}},
      {"text-empty", Kind::Text, 0, 0, ""},
      {"text-long", Kind::Text, 0, 0, long_text},
      {"text-nul", Kind::Text, 0, 0, with_nul},
      {"text-utf8", Kind::Text, 0, 0, "Pop \xE2\x9C\xA8 toy"},
      {"x'); DROP TABLE prefs; --", Kind::Int, 3, 0, {}},
  };
  PrefStore reopened(log);
  ASSERT_TRUE(reopened.open(store_file()));
  expect_same_entries(reopened.dump(), want);
  EXPECT_EQ(error_lines(log), 0u);
}

// Whatever sits at the store's path that is not our store is renamed aside untouched, the game
// starts from an empty store, and that store keeps what is written next.
TEST_F(PrefsTest, AFileThatIsNotOurStoreIsSetAside) {
  // A real store big enough to span many pages, to be cut short or damaged below.
  const fs::path good = dir.path() / "good.db";
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(good));
    for (int i = 0; i < 300; ++i) prefs.set_text("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
  }
  const std::string store = read_file(good);
  ASSERT_GT(store.size(), 40000u);
  std::string damaged = store;
  for (size_t i = 20000; i < 23000; ++i) damaged[i] = char(i * 131 % 251);

  // Two rows out of key order: a swap of the first two cell pointers of the table's one page
  // (page 2, after the schema), which a quick check does not look at.
  const fs::path small = dir.path() / "small.db";
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(small));
    for (const char* key : {"a", "b", "c"}) prefs.set_int(key, 1);
  }
  std::string unordered = read_file(small);
  const size_t page =
      static_cast<size_t>(static_cast<unsigned char>(unordered[16]) << 8 | static_cast<unsigned char>(unordered[17]));
  ASSERT_EQ(unordered[page], '\x0a') << "one leaf page";
  std::swap_ranges(unordered.begin() + static_cast<std::ptrdiff_t>(page + 8),
                   unordered.begin() + static_cast<std::ptrdiff_t>(page + 10),
                   unordered.begin() + static_cast<std::ptrdiff_t>(page + 10));

  const fs::path foreign = dir.path() / "foreign.db";
  exec_sql(foreign, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');");
  const fs::path lookalike = dir.path() / "lookalike.db";  // our id, someone else's tables
  exec_sql(lookalike, "PRAGMA application_id=1349480532; PRAGMA user_version=1; CREATE TABLE prefs (k, v);");
  const fs::path other_id = dir.path() / "other-id.db";  // an empty database another program claimed
  exec_sql(other_id, "PRAGMA application_id=1234;");

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage", std::string(5000, '\x5a')},
      {"a text file", "coinsValue=200\nIsSoundOn=1\n"},
      {"a store cut to its header", store.substr(0, 60)},
      {"a store cut in half", store.substr(0, store.size() / 2)},
      {"a store cut mid-page", store.substr(0, 4096 * 3 + 1000)},
      {"a store with a damaged page", damaged},
      {"a store with rows out of key order", unordered},
      {"another program's database", read_file(foreign)},
      {"a database with our id and other tables", read_file(lookalike)},
      {"an empty database of another program", read_file(other_id)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const fs::path file = scratch.path() / "prefs.db";
    write_file(file, c.bytes);
    engine::Log case_log;
    case_log.set_echo(false);
    {
      PrefStore prefs(case_log);
      EXPECT_TRUE(prefs.open(file));
      EXPECT_TRUE(prefs.writable());
      EXPECT_TRUE(prefs.dump().empty());
      ASSERT_EQ(error_lines(case_log), 1u);
      EXPECT_TRUE(case_log.contains("is not a usable preference store"));
      EXPECT_TRUE(case_log.contains("moved it to " + file.string() + ".corrupt-1"));
      prefs.set_int("coinsValue", 230);
    }
    EXPECT_EQ(read_file(scratch.path() / "prefs.db.corrupt-1"), c.bytes);
    PrefStore reopened(case_log);
    EXPECT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.get_int("coinsValue"), 230);
    EXPECT_EQ(error_lines(case_log), 1u);
  }
}

// A bad file takes the next free number, and nothing of it (its log included) stays beside the
// fresh store.
TEST_F(PrefsTest, SettingAsideNumbersOnwardsAndLeavesNothingBehind) {
  write_file(store_file(), "not a database");
  write_file(dir.path() / "prefs.db-wal", "old log");
  write_file(dir.path() / "prefs.db.corrupt-1", "an earlier one");
  {
    PrefStore prefs(log);
    EXPECT_TRUE(prefs.open(store_file()));
    EXPECT_TRUE(log.contains("moved it to " + store_file().string() + ".corrupt-2"));
    prefs.set_int("coinsValue", 230);
  }
  EXPECT_EQ(read_file(dir.path() / "prefs.db.corrupt-2"), "not a database");
  EXPECT_EQ(read_file(dir.path() / "prefs.db.corrupt-1"), "an earlier one");
  EXPECT_NE(read_file(dir.path() / "prefs.db-wal"), "old log");
  PrefStore reopened(log);
  EXPECT_TRUE(reopened.open(store_file()));
  EXPECT_EQ(reopened.dump().size(), 1u);
  EXPECT_EQ(error_lines(log), 1u);
}

// A file of zero bytes (a store that was created but never written, or an empty database) is a
// new store, not a damaged one.
TEST_F(PrefsTest, AnEmptyFileIsANewStore) {
  write_file(store_file(), "");
  {
    PrefStore prefs(log);
    EXPECT_TRUE(prefs.open(store_file()));
    prefs.set_int("IsSoundOn", 1);
  }
  PrefStore reopened(log);
  EXPECT_TRUE(reopened.open(store_file()));
  EXPECT_EQ(reopened.get_int("IsSoundOn", 0), 1);
  EXPECT_EQ(error_lines(log), 0u);
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.corrupt-1"));
}

// Rows our code never writes (edited by hand, or by a later format) are skipped with one log
// line; the rest of the store loads and the file is kept.
TEST_F(PrefsTest, StoredValuesOfTheWrongShapeAreIgnored) {
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    prefs.set_int("coinsValue", 260);
  }
  exec_sql(store_file(),
           "INSERT INTO prefs VALUES ('bogus-kind', 'date', 1);"
           "INSERT INTO prefs VALUES ('int-as-text', 'int', 'seven');"
           "INSERT INTO prefs VALUES ('int-too-big', 'int', 4294967296);"
           "INSERT INTO prefs VALUES ('text-as-int', 'text', 5);");
  PrefStore prefs(log);
  EXPECT_TRUE(prefs.open(store_file()));
  EXPECT_EQ(prefs.get_int("coinsValue"), 260);
  for (const char* key : {"bogus-kind", "int-as-text", "int-too-big", "text-as-int"}) {
    EXPECT_FALSE(prefs.has_key(key)) << key;
  }
  EXPECT_EQ(error_lines(log), 1u);
  EXPECT_TRUE(log.contains("ignoring 4 stored values"));
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.corrupt-1"));
  // Writing such a key replaces the bad row.
  prefs.set_int("int-as-text", 7);
  PrefStore reopened(log);
  EXPECT_TRUE(reopened.open(store_file()));
  EXPECT_EQ(reopened.get_int("int-as-text"), 7);
}

// A store whose folder cannot be made (a file stands where a folder should be; that holds for
// root too) runs on memory, says so once, and keeps every value for the session.
TEST_F(PrefsTest, AStoreThatCannotBeCreatedRunsOnMemory) {
  write_file(dir.path() / "not-a-folder", "x");
  PrefStore prefs(log);
  EXPECT_FALSE(prefs.open(dir.path() / "not-a-folder" / "prefs.db"));
  EXPECT_FALSE(prefs.writable());
  for (int i = 0; i < 5; ++i) prefs.set_int("coinsValue", 200 + i);
  prefs.set_text("GameVersion", "1.0");
  prefs.delete_key("GameVersion");
  EXPECT_EQ(prefs.get_int("coinsValue"), 204);
  EXPECT_FALSE(prefs.has_key("GameVersion"));
  EXPECT_EQ(error_lines(log), 1u);
  EXPECT_TRUE(log.contains("keeping preferences in memory"));
}

void wait_for_retry() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

// An existing store in a folder that cannot be written: its values are readable, writes are
// answered and kept in memory, the player's notice is up, and the file is left as it was; once
// the folder can be written a retry saves what was kept.
TEST_F(PrefsTest, AReadOnlyStoreSavesWhatItKeptOnceItCanBeWritten) {
  as_unprivileged(dir.path(), [&] {
    {
      PrefStore prefs(log);
      ASSERT_TRUE(prefs.open(store_file()));
      prefs.set_int("coinsValue", 260);
    }
    auto read_only = [&] {
      fs::permissions(store_file(), fs::perms::owner_read);
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    };
    auto writable = [&] {
      fs::permissions(dir.path(), fs::perms::owner_all);
      fs::permissions(store_file(), fs::perms::owner_read | fs::perms::owner_write);
    };
    read_only();
    {
      // A session that ends while the folder is still read-only loses its changes, says so,
      // and leaves the file as it was.
      PrefStore prefs(log);
      EXPECT_FALSE(prefs.open(store_file()));
      EXPECT_TRUE(prefs.cannot_save());
      EXPECT_EQ(prefs.get_int("coinsValue"), 260) << log.all().back().text;
      prefs.set_int("coinsValue", 300);
      EXPECT_EQ(prefs.get_int("coinsValue"), 300);
      EXPECT_EQ(error_lines(log), 1u);
    }
    EXPECT_EQ(error_lines(log), 2u);
    EXPECT_TRUE(log.contains("changes of this session are not saved"));
    {
      PrefStore prefs(log);
      EXPECT_FALSE(prefs.open(store_file()));
      prefs.set_int("coinsValue", 310);
      prefs.set_int("IsMusicOn", 1);
      prefs.delete_key("coinsValue");
      prefs.set_int("coinsValue", 320);
      writable();
      wait_for_retry();
      prefs.retry_pending();
      EXPECT_FALSE(prefs.cannot_save());
      EXPECT_TRUE(prefs.writable());
      prefs.set_int("after", 7);
      PrefStore other(log);
      ASSERT_TRUE(other.open(store_file()));
      EXPECT_EQ(other.get_int("coinsValue"), 320);
      EXPECT_EQ(other.get_int("IsMusicOn"), 1);
      EXPECT_EQ(other.get_int("after"), 7) << "writes go straight to the file again";
    }
    EXPECT_EQ(error_lines(log), 3u) << "one line for the second session";
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.corrupt-1"));
  });
}

// A full disk during play, made with a file-size limit (which binds root too): the first failed
// write is logged once, every later one is answered, the file keeps everything answered before,
// and once there is room a retry writes all that was kept.
TEST_F(PrefsTest, AFullDiskKeepsTheStoreSoundAndSavesOnceThereIsRoom) {
  PrefStore prefs(log);
  ASSERT_TRUE(prefs.open(store_file()));
  prefs.set_int("coinsValue", 260);
  prefs.set_text("GameVersion", "1.0");

  std::error_code ec;
  FileSizeLimit full(static_cast<rlim_t>(fs::file_size(dir.path() / "prefs.db-wal", ec)));
  prefs.set_text("big", std::string(20000, 'b'));
  prefs.set_int("coinsValue", 300);
  prefs.delete_key("GameVersion");
  wait_for_retry();
  prefs.retry_pending();  // still full
  EXPECT_TRUE(prefs.cannot_save());
  {
    PrefStore reader(log);
    EXPECT_FALSE(reader.open(store_file())) << "no room for a reader's own log either";
    EXPECT_EQ(reader.get_int("coinsValue"), 260);
    EXPECT_EQ(reader.get_text("GameVersion"), "1.0");
  }
  full.lift();
  EXPECT_EQ(integrity_check(store_file()), "ok");

  EXPECT_FALSE(prefs.writable());
  EXPECT_TRUE(log.contains("while storing \"big\""));
  EXPECT_EQ(prefs.get_int("coinsValue"), 300);
  EXPECT_EQ(prefs.get_text("big").size(), 20000u);
  EXPECT_FALSE(prefs.has_key("GameVersion"));

  wait_for_retry();
  prefs.retry_pending();
  EXPECT_TRUE(prefs.writable());
  EXPECT_FALSE(prefs.cannot_save());
  PrefStore reopened(log);
  EXPECT_TRUE(reopened.open(store_file()));
  EXPECT_EQ(reopened.get_int("coinsValue"), 300);
  EXPECT_EQ(reopened.get_text("big").size(), 20000u);
  EXPECT_FALSE(reopened.has_key("GameVersion"));
  EXPECT_EQ(error_lines(log), 2u) << "the store's line and the reader's";
}

// Closing the store is its last retry: a disk full at start, with room again by the end of the
// session, keeps everything.
TEST_F(PrefsTest, ClosingTheStoreSavesWhatAFullDiskHeldBack) {
  {
    PrefStore prefs(log);
    FileSizeLimit full(0);
    EXPECT_FALSE(prefs.open(store_file()));
    prefs.set_int("coinsValue", 210);
    full.lift();
    EXPECT_TRUE(prefs.cannot_save());
    EXPECT_EQ(error_lines(log), 1u);
  }
  PrefStore reopened(log);
  EXPECT_TRUE(reopened.open(store_file()));
  EXPECT_EQ(reopened.get_int("coinsValue"), 210);
  EXPECT_EQ(error_lines(log), 1u);
}

// The store's file deleted, or replaced by another store, while the game runs: the store
// notices (at the next write, or at its once-a-second check) and writes its whole state to the
// file now at the path, so the next start finds everything.
TEST_F(PrefsTest, AStoreFileDeletedOrReplacedWhileRunningIsWrittenBackInFull) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    ScratchDir scratch;
    const fs::path file = scratch.path() / "prefs.db";
    engine::Log run_log;
    run_log.set_echo(false);
    PrefStore prefs(run_log);
    ASSERT_TRUE(prefs.open(file));
    prefs.set_int("coinsValue", 260);
    prefs.set_text("GameVersion", "1.0");
    if (replaced) {
      const fs::path other = scratch.path() / "other.db";
      {
        PrefStore stranger(run_log);
        ASSERT_TRUE(stranger.open(other));
        stranger.set_int("coinsValue", 5);
        stranger.set_int("strangers", 1);
      }
      fs::rename(other, file);
      wait_for_retry();
      prefs.retry_pending();
    } else {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
      prefs.set_int("IsMusicOn", 1);
    }
    EXPECT_TRUE(prefs.writable());
    EXPECT_TRUE(run_log.contains("was deleted or replaced while the game ran"));
    prefs.set_int("after", 7);
    PrefStore next(run_log);
    ASSERT_TRUE(next.open(file));
    EXPECT_EQ(next.get_int("coinsValue"), 260);
    EXPECT_EQ(next.get_text("GameVersion"), "1.0");
    EXPECT_EQ(next.get_int("IsMusicOn"), replaced ? 0 : 1);
    EXPECT_EQ(next.get_int("after"), 7);
    EXPECT_FALSE(next.has_key("strangers")) << "the file holds the game's state, nothing else";
    EXPECT_EQ(error_lines(run_log), 1u);
  }
}

// Changes in one Transaction are one commit, saved when the outermost one ends; reads see them
// at once.
TEST_F(PrefsTest, ATransactionSavesItsChangesInOneCommit) {
  PrefStore prefs(log);
  ASSERT_TRUE(prefs.open(store_file()));
  prefs.set_int("gone", 1);
  const int64_t before = prefs.commits();
  {
    PrefStore::Transaction outer(prefs);
    prefs.set_int("coinsValue", 100);
    {
      PrefStore::Transaction inner(prefs);
      prefs.set_int("U2-5", 1);
      prefs.delete_key("gone");
    }
    EXPECT_EQ(prefs.commits(), before) << "the inner end saves nothing yet";
    EXPECT_EQ(prefs.get_int("U2-5"), 1);
    PrefStore other(log);
    ASSERT_TRUE(other.open(store_file()));
    EXPECT_FALSE(other.has_key("coinsValue"));
  }
  EXPECT_EQ(prefs.commits(), before + 1);
  PrefStore other(log);
  ASSERT_TRUE(other.open(store_file()));
  EXPECT_EQ(other.get_int("coinsValue"), 100);
  EXPECT_EQ(other.get_int("U2-5"), 1);
  EXPECT_FALSE(other.has_key("gone"));
}

// A process that ends right before the transaction's commit leaves none of it; one that ends
// before the next commit after it, all of it.
TEST_F(PrefsTest, AProcessKilledAtATransactionLeavesAllOrNothing) {
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    prefs.set_int("coinsValue", 200);
    prefs.set_int("gone", 1);
  }
  for (const int commit : {1, 2}) {
    SCOPED_TRACE("ended before commit " + std::to_string(commit));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::Log quiet;
      quiet.set_echo(false);
      PrefStore prefs(quiet);
      if (!prefs.open(store_file())) _exit(3);
      prefs.abort_before_commit(commit);
      {
        PrefStore::Transaction purchase(prefs);
        prefs.set_int("coinsValue", prefs.get_int("coinsValue") - 100);
        prefs.set_int("U2-5", 1);
        prefs.delete_key("gone");
      }
      prefs.set_int("later", 1);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 137);
    EXPECT_EQ(integrity_check(store_file()), "ok");
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    EXPECT_EQ(prefs.get_int("coinsValue"), commit == 1 ? 200 : 100);
    EXPECT_EQ(prefs.get_int("U2-5"), commit == 1 ? 0 : 1);
    EXPECT_EQ(prefs.has_key("gone"), commit == 1);
    EXPECT_FALSE(prefs.has_key("later"));
  }
}

}  // namespace
}  // namespace prefs_test
