/*
 * Turns the command line into an Options value or into one error message for the player.
 * ParseOptions walks the arguments once, and its lambdas share the error string and the loop
 * index, so that an option can consume the argument after it. A value's form is checked as it is
 * met; the category's range and the rules that join several options wait until the loop is over,
 * so options may come in any order. The first problem found ends the parse. UsageText builds the
 * help text independently of it.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "scenes/Scenes.h"
#include "state/Catalog.h"
#include "state/GlobalValues.h"

namespace {

// The whole string has to be the number: from_chars stops at the first character it cannot use, so
// "12px" leaves r.ptr before the end and is refused. Empty text, a leading space or plus sign and
// a value too large for int fail as well. Callers use out only when this returns true.
bool parse_int(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars reads "inf" and "nan" as numbers, hence the isfinite test. A NaN would otherwise slip
// through the range check of --step, since both s <= 0 and s > 1.0 are false for it.
bool parse_double(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// The defaults quoted in the text (540x960, 4 samples, 1/60) and the msaa choices are typed by
// hand, so a change to Options or to a check in ParseOptions has to be repeated here.
std::string UsageText() {
  // The scenes and the catalog's ranges come from the tables the game runs on.
  std::string categories;
  for (int c = 0; c < Catalog::kCategoryCount; ++c) {
    // The count becomes an inclusive range: a category with 5 models is listed as "models 0-4".
    categories += "                          " + std::to_string(c) + "  " + Catalog::Name(c) + ", models 0-" +
                  std::to_string(Catalog::Models(c) - 1) + "\n";
  }
  return "usage: poptoy [options]\n"
         "\n"
         "  --window              play in a window (the default)\n"
         "  --offscreen           render without a display (screenshots work)\n"
         "  --headless            no window, no GPU, no audio device\n"
         "  --drive               read automation commands on standard input, answer in JSON\n"
         "  --data-dir DIR        keep saves in DIR (with --drive the default is a fresh temporary folder)\n"
         "  --scene NAME          start in " +
         SceneNameList() +
         "\n"
         "  --category C          with --scene Main: the category to play, 0-" +
         std::to_string(Catalog::kCategoryCount - 1) + ":\n" + categories +
         "  --model M             with --scene Main: the model of the category to play, from the\n"
         "                        category's range above\n"
         "  --model-file FILE     with --scene Main and --category C: play the glTF model in FILE\n"
         "                        (.glb or .gltf) with the rules of category C\n"
         "  --width W --height H  window size in pixels (default 540x960)\n"
         "  --msaa N              multisampling of the picture: 0, 2, 4 (default) or 8\n"
         "  --step SECONDS        fixed frame step of headless and drive runs (default 1/60)\n"
         "  --ready-fd N          write one byte to open descriptor N once the first frame is shown\n"
         "                        (for launchers and start-up timing)\n"
         "  --help                this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // The backend flag given, if any: a second, different one contradicts it.
  std::optional<std::string> backend_flag;
  auto choose_backend = [&](const std::string& flag, Options::Backend backend) {
    // Repeating the same flag is fine, while "--window --headless" fails. The stored flag is
    // compared rather than o.backend, which already starts as Window and would make a lone
    // "--headless" look like a conflict.
    if (backend_flag && *backend_flag != flag) {
      error = *backend_flag + " and " + flag + " are two different backends: give one of them";
      return false;
    }
    backend_flag = flag;
    o.backend = backend;
    return true;
  };
  auto need_value = [&](size_t& i, const char* flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    // i is the caller's loop index: moving it here makes the loop's own ++i land after the value.
    // The next argument is taken whatever it looks like, so "--data-dir --drive" names a folder
    // called "--drive". The pointer refers into args; nothing is copied.
    return &args[++i];
  };
  // A value naming a file or folder (`what`), which may not be empty.
  auto need_path = [&](size_t& i, const char* flag, const char* what) -> const std::string* {
    const std::string* v = need_value(i, flag);
    if (v && v->empty()) {
      error = std::string(flag) + " needs " + what;
      return nullptr;
    }
    return v;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad argument elsewhere on the line still gives an
      // error.
      o.help = true;
    } else if (a == "--window") {
      if (!choose_backend(a, Options::Backend::Window)) return std::nullopt;
    } else if (a == "--offscreen") {
      if (!choose_backend(a, Options::Backend::Offscreen)) return std::nullopt;
    } else if (a == "--headless") {
      if (!choose_backend(a, Options::Backend::Headless)) return std::nullopt;
    } else if (a == "--drive") {
      o.drive = true;
    } else if (a == "--data-dir") {
      auto* v = need_path(i, "--data-dir", "a folder");
      if (!v) return std::nullopt;
      o.data_dir = *v;
    } else if (a == "--scene") {
      auto* v = need_value(i, "--scene");
      if (!v) return std::nullopt;
      if (!IsSceneName(*v)) {
        error = "--scene must be " + SceneNameList() + ", not \"" + *v + "\"";
        return std::nullopt;
      }
      o.scene = *v;
    } else if (a == "--category" || a == "--model") {
      auto* v = need_value(i, a.c_str());
      if (!v) return std::nullopt;
      int n = 0;
      if (!parse_int(*v, n)) {
        error = a + " must be a whole number, not \"" + *v + "\"";
        return std::nullopt;
      }
      (a == "--category" ? o.category : o.model) = n;
    } else if (a == "--model-file") {
      auto* v = need_path(i, "--model-file", "a file");
      if (!v) return std::nullopt;
      o.model_file = *v;
    } else if (a == "--width" || a == "--height") {
      auto* v = need_value(i, a.c_str());
      if (!v) return std::nullopt;
      int n = 0;
      if (!parse_int(*v, n) || n < 64 || n > 8192) {
        error = a + " must be a whole number of pixels from 64 to 8192, not \"" + *v + "\"";
        return std::nullopt;
      }
      (a == "--width" ? o.width : o.height) = n;
    } else if (a == "--msaa") {
      auto* v = need_value(i, "--msaa");
      if (!v) return std::nullopt;
      int n = 0;
      if (!parse_int(*v, n) || (n != 0 && n != 2 && n != 4 && n != 8)) {
        error = "--msaa must be 0, 2, 4 or 8 samples, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.msaa = n;
    } else if (a == "--step") {
      auto* v = need_value(i, "--step");
      if (!v) return std::nullopt;
      double s = 0;
      if (!parse_double(*v, s) || s <= 0 || s > 1.0) {
        error = "--step must be a number of seconds above 0 and at most 1, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.step_seconds = s;
      // Lets the caller tell an explicit --step from the default, even when the value given equals
      // 1/60.
      o.step_given = true;
    } else if (a == "--ready-fd") {
      auto* v = need_value(i, "--ready-fd");
      if (!v) return std::nullopt;
      int n = 0;
      // Negative numbers are refused, which keeps -1 free to mean no descriptor. Whether the
      // descriptor is open is not tested here.
      if (!parse_int(*v, n) || n < 0) {
        error = "--ready-fd must be a file descriptor number, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.ready_fd = n;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  if (o.category && (*o.category < 0 || *o.category >= GlobalValues::kCategoryCount)) {
    error = "there is no category " + std::to_string(*o.category) + " (the categories are 0 to " +
            std::to_string(GlobalValues::kCategoryCount - 1) + ")";
    return std::nullopt;
  }
  if ((o.category || o.model || !o.model_file.empty()) && o.scene != "Main") {
    error = "--category, --model and --model-file go with --scene Main";
    return std::nullopt;
  }
  if (!o.model_file.empty()) {
    if (o.model) {
      error = "--model-file plays its own model: leave out --model";
      return std::nullopt;
    }
    if (!o.category) {
      error = "--model-file needs --category C for the rules to play it by";
      return std::nullopt;
    }
    // Model 0 fills the slot so that the check for Main below is met. This has to come after the
    // test for --model above, which would otherwise refuse every --model-file.
    o.model = 0;
  }
  // The optionals are tested for presence, not value, so category 0 and model 0 count as given.
  if (o.scene == "Main" && (!o.category || !o.model)) {
    error = "--scene Main needs --category C and --model M (or --model-file FILE)";
    return std::nullopt;
  }
  return o;
}
