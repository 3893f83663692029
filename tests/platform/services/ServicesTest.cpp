#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"
#include "platform/services/web.h"

namespace {

std::filesystem::path scratch(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("poptoy-services-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

TEST(Analytics, AppendsOneJsonLinePerEventAndAnswersThemOnce) {
  engine::Log log;
  log.set_echo(false);
  engine::ManualClock clock(*engine::DateTime::parse_iso("2026-05-01T12:00:00"));
  auto file = scratch("analytics.jsonl");
  std::filesystem::remove(file);
  engine::FileAnalytics analytics(file, log, clock);
  analytics.initialize();
  analytics.design_event("Poptoy:1.0:ModelCompleted:Animals Case:3");
  analytics.ad_event("Clicked", "RewardedVideo", "local", "shop");
  auto events = analytics.take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "design");
  EXPECT_TRUE(analytics.take().empty());

  std::ifstream in(file);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["id"], "Poptoy:1.0:ModelCompleted:Animals Case:3");
  EXPECT_EQ(lines[0]["time"], "2026-05-01T12:00:00");
  EXPECT_EQ(lines[1]["placement"], "shop");
}

TEST(Analytics, AnUnwritableFileKeepsEventsInMemoryAndSaysSoOnce) {
  engine::Log log;
  log.set_echo(false);
  engine::ManualClock clock;
  engine::FileAnalytics analytics("/proc/no-such-folder/analytics.jsonl", log, clock);
  analytics.initialize();
  analytics.design_event("a");
  analytics.design_event("b");
  EXPECT_EQ(analytics.take().size(), 2u);
  int errors = 0;
  for (const auto& l : log.all()) errors += l.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

// Records unread wait up to a bound, the oldest going first; a run that keeps none still writes
// its file.
TEST(Analytics, UnreadEventsStayBoundedAndAPlayersRunKeepsNone) {
  engine::Log log;
  log.set_echo(false);
  engine::ManualClock clock;
  auto file = scratch("bounded.jsonl");
  std::filesystem::remove(file);
  engine::FileAnalytics analytics(file, log, clock);
  analytics.initialize();
  const size_t max = engine::Records<engine::AnalyticsEvent>::kMaxRecords;
  for (size_t i = 0; i < max + 10; ++i) analytics.design_event("e" + std::to_string(i));
  EXPECT_EQ(analytics.records_kept(), max);
  auto events = analytics.take();
  ASSERT_EQ(events.size(), max);
  EXPECT_EQ(events.front().id, "e10") << "the oldest went first";
  EXPECT_EQ(analytics.records_kept(), 0u);
  analytics.keep_records(false);
  analytics.design_event("unread");
  EXPECT_EQ(analytics.records_kept(), 0u);
  std::ifstream in(file);
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, max + 11) << "the file has every event";
}

TEST(Log, ALongSessionKeepsTheLatestLines) {
  engine::Log log;
  log.set_echo(false);
  for (size_t i = 0; i < 3 * engine::Log::kMaxLines; ++i) log.debug("line " + std::to_string(i));
  EXPECT_LE(log.all().size(), engine::Log::kMaxLines);
  EXPECT_EQ(log.all().back().text, "line " + std::to_string(3 * engine::Log::kMaxLines - 1));
  EXPECT_LE(log.take().size(), engine::Log::kMaxLines);
  log.error("after");
  ASSERT_EQ(log.take().size(), 1u);
}

TEST(Haptics, RecordsEveryPulseAndRumblesOnlyWhenAsked) {
  engine::Haptics haptics;
  int rumbles = 0;
  haptics.soft_impact({.vibrate_fallback = false, .controller_rumble = true});
  haptics.set_rumble([&](float, float, int) { return ++rumbles, true; });
  haptics.soft_impact({.vibrate_fallback = false, .controller_rumble = true});
  haptics.soft_impact({.vibrate_fallback = true, .controller_rumble = false});
  auto pulses = haptics.take();
  ASSERT_EQ(pulses.size(), 3u);
  EXPECT_FALSE(pulses[0].rumbled) << "no controller connected yet";
  EXPECT_TRUE(pulses[1].rumbled);
  EXPECT_FALSE(pulses[2].rumbled);
  EXPECT_EQ(rumbles, 1);
  EXPECT_TRUE(haptics.take().empty());

  // A device that vibrates buzzes on every pulse, controller or not.
  std::vector<int> buzzes;
  haptics.set_vibrate([&](int ms) { return buzzes.push_back(ms), true; });
  haptics.soft_impact({.vibrate_fallback = false, .controller_rumble = false});
  pulses = haptics.take();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_TRUE(pulses[0].vibrated);
  ASSERT_EQ(buzzes.size(), 1u);
  EXPECT_GT(buzzes[0], 0);
}

TEST(Links, RecordsUrlsAndKnowsInstalledApps) {
  engine::Log log;
  log.set_echo(false);
  engine::Links links(log);
  links.open("market://details?id=com.wendlemoor.poptoy");
  links.open("https://example.invalid/a b;rm -rf x");
  auto urls = links.take();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[1], "https://example.invalid/a b;rm -rf x");
  // A platform opener gets only what a browser can show, and only when launching.
  std::vector<std::string> handed;
  links.set_opener([&](const std::string& url) { return handed.push_back(url), url.find("refused") == std::string::npos; });
  links.open("https://example.invalid/early");
  links.set_launch(true);
  links.open("market://details?id=com.wendlemoor.poptoy");
  links.open("javascript:alert(1)");
  links.open("https://example.invalid/page");
  links.open("https://example.invalid/refused");
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.invalid/page", "https://example.invalid/refused"}));
  EXPECT_EQ(links.take().size(), 5u) << "every URL is recorded, opened or not";
  EXPECT_NE(log.all().back().text.find("did not open https://example.invalid/refused"), std::string::npos);

  engine::DeviceProfile device;
  device.set_installed({"com.android.vending", "com.facebook.katana"});
  EXPECT_TRUE(device.is_installed("com.facebook.katana"));
  EXPECT_FALSE(device.is_installed("com.facebook"));
}

TEST(ReviewFlow, OutcomesOfRequestAndLaunch) {
  engine::Log log;
  log.set_echo(false);
  engine::ReviewFlow review(log);
  struct Case {
    engine::ReviewOutcome outcome;
    bool request_ok, launch_ok, dialog;
  };
  const Case cases[] = {{engine::ReviewOutcome::Ok, true, true, true},
                        {engine::ReviewOutcome::FailRequest, false, false, false},
                        {engine::ReviewOutcome::FailLaunch, true, false, false}};
  for (const auto& c : cases) {
    review.set_next_outcome(c.outcome);
    auto req = review.request();
    EXPECT_FALSE(req->done) << "a request answers a frame later";
    review.pump();
    ASSERT_TRUE(req->done);
    EXPECT_EQ(req->ok, c.request_ok);
    if (!req->ok) continue;
    auto launch = review.launch();
    EXPECT_EQ(review.dialog_open(), c.dialog);
    if (c.dialog) {
      EXPECT_FALSE(launch->done) << "the dialog is up until the player closes it";
      review.close_dialog();
    }
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(launch->ok, c.launch_ok);
  }

  // A platform without the flow fails every request, whatever automation asked for.
  review.set_available(false);
  review.set_next_outcome(engine::ReviewOutcome::Ok);
  auto req = review.request();
  review.pump();
  EXPECT_TRUE(req->done);
  EXPECT_FALSE(req->ok);
}

// A one-shot HTTP server on a loopback port.
class OneShotServer {
 public:
  explicit OneShotServer(std::string reply) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this, reply] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      (void)!read(c, buf, sizeof buf);
      (void)!write(c, reply.data(), reply.size());
      close(c);
    });
  }
  ~OneShotServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
  std::thread thread_;
};

TEST(WebClient, GetsStatusAndBody) {
  OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
  engine::WebClient web;
  auto r = web.get("http://127.0.0.1:" + std::to_string(server.port()) + "/probe", 3.0);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
}

TEST(WebClient, FailuresAreAnswersNotCrashes) {
  engine::WebClient web;
  // Port 9 on loopback is closed: the request fails at once.
  EXPECT_FALSE(web.get("http://127.0.0.1:9/", 2.0).ok());
  EXPECT_FALSE(web.get("file:///etc/passwd", 2.0).ok()) << "the probe only speaks http";
  EXPECT_FALSE(web.get("gopher://x", 2.0).ok());
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(web.download("ftp://x/y", bytes).empty());
  EXPECT_FALSE(web.download("file:///no/such/file.png", bytes).empty());
}

TEST(WebClient, DownloadsFiles) {
  auto file = scratch("picture.bin");
  std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n", 6);
  engine::WebClient web;
  std::vector<unsigned char> bytes;
  EXPECT_EQ(web.download("file://" + file.string(), bytes), "");
  EXPECT_EQ(bytes.size(), 6u);
  EXPECT_NE(web.download("file://" + file.string(), bytes, 2.0, 3), "") << "capped";
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
