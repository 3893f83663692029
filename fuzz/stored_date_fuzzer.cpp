// The stored-date parser on any text: it answers a date or nothing, and a date it answers is
// written back as exactly the text it was read from.
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/stored_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto t = engine::parse_stored_date(text)) {
    if (engine::format_stored_date(*t) != text) __builtin_trap();
    // Days and seconds either way of a stored date stay dates.
    engine::DateTime later = t->add_days(400).add_seconds(-86399);
    (void)later.iso();
  }
  (void)engine::DateTime::parse_iso(text);

  // Through the store, as the game reads it: a bad value falls back and is said once.
  engine::Log log;
  log.set_echo(false);
  engine::PrefStore prefs(log);
  prefs.open_in_memory();
  prefs.set_text("lastSpinTime", text);
  const engine::DateTime fallback = *engine::DateTime::parse_iso("2026-03-01T10:00:00");
  engine::get_date(prefs, "lastSpinTime", fallback);
  engine::get_date(prefs, "lastSpinTime", fallback);
  if (log.all().size() > 1) __builtin_trap();
  return 0;
}
