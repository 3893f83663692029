// Dates kept in the preference store: local date-times to the second, written as text in one
// fixed form, "YYYY-MM-DDTHH:MM:SS" (years 0000 to 9999 read back; the game writes dates near now).
//
//   engine::set_date(prefs, "lastSpinTime", clock.now());
//   engine::DateTime last = engine::get_date(prefs, "lastSpinTime", clock.now().add_days(-2));
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/prefs/pref_store.h"

namespace engine {

std::string format_stored_date(DateTime t);
// Only the form format_stored_date writes; anything else is not a stored date.
std::optional<DateTime> parse_stored_date(std::string_view text);

// An absent key, a key of another kind, or text that is not a stored date yields the fallback
// (the last is logged once per key).
DateTime get_date(const PrefStore& prefs, std::string_view key, DateTime fallback);
void set_date(PrefStore& prefs, std::string_view key, DateTime t);

}  // namespace engine
