// Opening URLs with the desktop's browser (or the platform's own opener: a browser tab), and the device profile: which
// applications the device reports as installed. URLs opened are recorded for the drive command `opened` (see Records).
//
//   links.open("market://details?id=com.example.mygame");
//   bool has_store = device.is_installed("com.android.vending");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/records.h"

namespace engine {

class Log;

class Links {
 public:
  explicit Links(Log& log) : log_(log) {}
  // Whether open() hands URLs to the desktop (off in automation and tests: only recorded).
  void set_launch(bool launch) { launch_ = launch; }
  // Records the URL and, when launching, hands it to the opener, or else to xdg-open without a
  // shell. A URL the desktop cannot handle (a store deep link on a desktop) is simply not opened.
  void open(std::string_view url);
  // Replaces xdg-open (the browser build opens a new tab). It gets only URLs that open() lets
  // through and answers whether the platform took the URL.
  void set_opener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
  std::vector<std::string> take() { return opened_.take(); }
  // Off in a player's run: nobody reads the URLs there.
  void keep_records(bool keep) { opened_.set_keeping(keep); }

 private:
  Log& log_;
  bool launch_ = false;
  std::function<bool(const std::string&)> opener_;
  Records<std::string> opened_;
};

// The installed applications of the device, a list in the settings.
class DeviceProfile {
 public:
  void set_installed(std::vector<std::string> packages) { installed_ = std::move(packages); }
  const std::vector<std::string>& installed() const { return installed_; }
  bool is_installed(std::string_view package) const;
  // Fails (answers nothing) while the list cannot be read; the game treats that as absent.
  void set_readable(bool readable) { readable_ = readable; }
  bool readable() const { return readable_; }

 private:
  std::vector<std::string> installed_;
  bool readable_ = true;
};

}  // namespace engine
