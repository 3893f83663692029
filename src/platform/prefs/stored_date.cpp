#include "platform/prefs/stored_date.h"

namespace engine {

std::string format_stored_date(DateTime t) { return t.iso(); }

std::optional<DateTime> parse_stored_date(std::string_view text) {
  // parse_iso also takes a bare date and a space for the T; a stored date is always the full form.
  if (text.size() != 19 || text[10] != 'T') return std::nullopt;
  return DateTime::parse_iso(text);
}

DateTime get_date(const PrefStore& prefs, std::string_view key, DateTime fallback) {
  switch (prefs.kind(key)) {
    case PrefStore::Kind::Absent: return fallback;
    case PrefStore::Kind::Text: break;
    default: prefs.report_bad_value(key, "is a number, not a date"); return fallback;
  }
  std::string text = prefs.get_text(key);
  if (std::optional<DateTime> t = parse_stored_date(text)) return *t;
  constexpr size_t kShown = 40;
  std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  prefs.report_bad_value(key, "\"" + shown + "\" is not a date");
  return fallback;
}

void set_date(PrefStore& prefs, std::string_view key, DateTime t) { prefs.set_text(key, format_stored_date(t)); }

}  // namespace engine
