/*
 * Registers the single prefs command, whose first argument is a verb that reads, changes or
 * inspects the preference store. Verbs are matched together with their word count, so a known verb
 * with the wrong number of words usually falls through to the full usage error at the end. get,
 * set and delete answer through pref_answer, which reads the store again, so the reply shows what
 * the store holds and not what was asked for.
 */
#include "platform/drive/builtin_commands.h"
#include "platform/drive/drive.h"
#include "platform/prefs/pref_store.h"

namespace engine {
namespace {

using Json = Drive::Json;

// Without a default case a compiler can warn when a new kind is not handled; the last return
// covers values outside the enumeration.
const char* kind_name(PrefStore::Kind k) {
  switch (k) {
    case PrefStore::Kind::Int: return "int";
    case PrefStore::Kind::Float: return "float";
    case PrefStore::Kind::Text: return "text";
    case PrefStore::Kind::Absent: return "absent";
  }
  return "absent";
}

// The stored kind picks the getter, so "value" has the matching JSON type. An absent key is no
// error: it answers kind "absent" with a null value.
Json pref_answer(const PrefStore& prefs, const std::string& key) {
  Json a{{"key", key}, {"kind", kind_name(prefs.kind(key))}};
  switch (prefs.kind(key)) {
    case PrefStore::Kind::Int: a["value"] = prefs.get_int(key); break;
    case PrefStore::Kind::Float: a["value"] = prefs.get_float(key); break;
    case PrefStore::Kind::Text: a["value"] = prefs.get_text(key); break;
    case PrefStore::Kind::Absent: a["value"] = nullptr; break;
  }
  return a;
}

}  // namespace

// prefs may be null: the command is still registered and answers with an error. Otherwise the
// store must outlive the handler, which keeps the bare pointer.
void add_prefs_commands(Drive& drive, PrefStore* prefs) {
  using Error = Drive::Error;

  drive.add_command("prefs", [prefs](const auto& args, std::string_view line_rest) {
    if (!prefs) throw Error{"no preference store in this run"};
    if (args.empty()) throw Error{"usage: prefs get|set|delete|dump|state|commits|abort-before-commit ..."};
    const std::string& verb = args[0];
    if (verb == "get" && args.size() == 2) return pref_answer(*prefs, args[1]);
    if (verb == "delete" && args.size() == 2) {
      prefs->delete_key(args[1]);
      return pref_answer(*prefs, args[1]);
    }
    // A crash test's fault: the game ends, as if killed, right before the store's nth commit
    // from now (0 disarms it); `prefs commits` counts the commits so far.
    if (verb == "abort-before-commit" && args.size() == 2) {
      const int64_t n = parse_integer(args[1], "N");
      // Checked while still 64 bits wide, so 2147483648 is refused before the cast to int could
      // change it.
      if (n < 0 || n > INT32_MAX) throw Error{"N must be a commit count from 0 (off) up"};
      prefs->abort_before_commit(static_cast<int>(n));
      return Json{{"abortBeforeCommit", n}};
    }
    if (verb == "commits" && args.size() == 1) return Json{{"commits", prefs->commits()}};
    if (verb == "state" && args.size() == 1) {
      return Json{
          {"file", prefs->file().string()}, {"writable", prefs->writable()}, {"cannotSave", prefs->cannot_save()}};
    }
    if (verb == "dump" && args.size() == 1) {
      Json entries = Json::array();
      // Only the key is taken from the dump; the value is looked up again so that entries look
      // just like a get answer.
      for (const auto& e : prefs->dump()) entries.push_back(pref_answer(*prefs, e.key));
      return Json{{"prefs", entries}};
    }
    // Four words are the minimum because text may hold spaces; int and float insist on exactly
    // four below. "set k text" has three, so an empty text cannot be set this way.
    if (verb == "set" && args.size() >= 4) {
      const std::string& key = args[1];
      const std::string& kind = args[2];
      if (kind == "int") {
        if (args.size() != 4) throw Error{"usage: prefs set KEY int VALUE"};
        int64_t v = parse_integer(args[3], "VALUE");
        if (v < INT32_MIN || v > INT32_MAX) throw Error{"VALUE does not fit a 32-bit integer"};
        prefs->set_int(key, static_cast<int>(v));
      } else if (kind == "float") {
        if (args.size() != 4) throw Error{"usage: prefs set KEY float VALUE"};
        // The value is rounded to float precision: 0.1 becomes about 0.1000000015.
        prefs->set_float(key, static_cast<float>(parse_number(args[3], "VALUE")));
      } else if (kind == "text") {
        // The text is the rest of the line, spaces included.
        prefs->set_text(key, std::string(rest_after(line_rest, 3)));
      } else {
        throw Error{"kind must be int, float or text, not \"" + kind + "\""};
      }
      return pref_answer(*prefs, key);
    }
    throw Error{
        "usage: prefs get KEY | prefs set KEY int|float|text VALUE | prefs delete KEY | prefs dump | prefs state | "
        "prefs commits | prefs abort-before-commit N"};
  });
}

}  // namespace engine
