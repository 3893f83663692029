/*
 * Exercises the platform's small services: analytics, the log, haptics, links, the review flow and
 * web requests. Several of them keep a record of what they were asked, and take() hands that
 * record over and empties it, so a second take() shows nothing was counted twice. The review flow
 * and the web clients work in two steps: a call returns a handle that is not yet done, and a later
 * pump() completes it, which is why the tests look at the handle on both sides of the pump. Web
 * tests run on a loopback server that answers one connection, on local files, or on a fake client
 * with prepared answers.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/datetime.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"
#include "platform/services/web.h"
#include "support/fake_web_client.h"
#include "support/local_http_server.h"

namespace {

// The process id in the folder's name keeps test runs going on at the same time apart. The folder
// is created on each call, so callers can write to the path at once.
std::filesystem::path scratch(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("poptoy-services-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

TEST(Analytics, AppendsOneJsonLinePerEventAndAnswersThemOnce) {
  engine::Log log;
  log.set_echo(false);
  // A clock set by hand makes the time written to the file exact, so it can be compared as text.
  engine::ManualClock clock(*engine::DateTime::parse_iso("2026-05-01T12:00:00"));
  auto file = scratch("analytics.jsonl");
  // Events are appended, so lines left by an earlier process with the same id would upset the
  // count below.
  std::filesystem::remove(file);
  engine::FileAnalytics analytics(file, log, clock);
  analytics.initialize();
  analytics.design_event("Poptoy:1.0:ModelCompleted:Animals Case:3");
  analytics.ad_event("Clicked", "RewardedVideo", "local", "shop");
  auto events = analytics.take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "design");
  EXPECT_TRUE(analytics.take().empty());

  // Read while the analytics object is still alive, so the events must have reached the file
  // without waiting for its destructor.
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
  // No folder can be made under /proc, not even by root, so opening fails whatever rights the
  // tests run with.
  engine::FileAnalytics analytics("/proc/no-such-folder/analytics.jsonl", log, clock);
  analytics.initialize();
  analytics.design_event("a");
  analytics.design_event("b");
  EXPECT_EQ(analytics.take().size(), 2u);
  int errors = 0;
  // The comparison adds 0 or 1 per line. Two events fail to reach the file, yet the log must hold
  // one error, or a long session would fill it with repeats.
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
  // Ten events more than the bound: e0 to e9 are pushed out, and e10 becomes the oldest one kept.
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
  // The bound applies to memory alone: max + 10 events from the loop and the one sent after
  // keeping was turned off make max + 11 lines.
  EXPECT_EQ(lines, max + 11) << "the file has every event";
}

TEST(Log, ALongSessionKeepsTheLatestLines) {
  engine::Log log;
  log.set_echo(false);
  // Writes three times the bound, so old lines must be dropped more than once.
  for (size_t i = 0; i < 3 * engine::Log::kMaxLines; ++i) log.debug("line " + std::to_string(i));
  // Checks an upper limit, not an exact size, so the log is free to drop old lines in batches.
  EXPECT_LE(log.all().size(), engine::Log::kMaxLines);
  EXPECT_EQ(log.all().back().text, "line " + std::to_string(3 * engine::Log::kMaxLines - 1));
  EXPECT_LE(log.take().size(), engine::Log::kMaxLines);
  // Logging must go on working after take() has emptied the log, and the next take() must return
  // this line alone.
  log.error("after");
  ASSERT_EQ(log.take().size(), 1u);
}

TEST(Haptics, RecordsEveryPulseAndRumblesOnlyWhenAsked) {
  engine::Haptics haptics;
  int rumbles = 0;
  // Asks for a rumble before a rumble function is set: the pulse is still recorded, marked as not
  // rumbled.
  haptics.soft_impact({.vibrate_fallback = false, .controller_rumble = true});
  // The comma expression counts the call and then returns true, which is how the function reports
  // that the controller did rumble.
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
  // Once this is set, even a pulse that asks for neither fallback nor rumble must buzz, with a
  // length above zero.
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
  // The space and the shell characters must come back from take() unchanged.
  links.open("https://example.invalid/a b;rm -rf x");
  auto urls = links.take();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[1], "https://example.invalid/a b;rm -rf x");
  // A platform opener gets only what a browser can show, and only when launching.
  std::vector<std::string> handed;
  // Answers false for the URL containing "refused", standing in for a platform that fails to open
  // a link; that failure has to end up in the log.
  links.set_opener(
      [&](const std::string& url) { return handed.push_back(url), url.find("refused") == std::string::npos; });
  // Launching is still off, so this URL is recorded but not handed to the opener.
  links.open("https://example.invalid/early");
  links.set_launch(true);
  links.open("market://details?id=com.wendlemoor.poptoy");
  links.open("javascript:alert(1)");
  links.open("https://example.invalid/page");
  links.open("https://example.invalid/refused");
  // Of the five URLs opened since the last take(), two get here: the early one came before
  // launching was on, and the market and javascript ones are not pages for a browser.
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.invalid/page", "https://example.invalid/refused"}));
  EXPECT_EQ(links.take().size(), 5u) << "every URL is recorded, opened or not";
  EXPECT_NE(log.all().back().text.find("did not open https://example.invalid/refused"), std::string::npos);

  engine::DeviceProfile device;
  device.set_installed({"com.android.vending", "com.facebook.katana"});
  EXPECT_TRUE(device.is_installed("com.facebook.katana"));
  // Names are matched whole: the beginning of an installed package's name does not count as
  // installed.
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
  // One row per outcome. A failed launch still has a request that succeeded, so the two results
  // are listed separately.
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
    // A failed request leaves nothing to launch, so the rest of the loop is for the other two
    // outcomes.
    if (!req->ok) continue;
    auto launch = review.launch();
    EXPECT_EQ(review.dialog_open(), c.dialog);
    if (c.dialog) {
      EXPECT_FALSE(launch->done) << "the dialog is up until the player closes it";
      review.close_dialog();
    }
    // Reached in two ways: after the dialog is closed, or straight from launch() when the launch
    // fails and no dialog opens.
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(launch->ok, c.launch_ok);
  }

  // A platform without the flow fails every request, whatever automation asked for.
  review.set_available(false);
  // Asks for success on purpose, to show that being unavailable wins over the chosen outcome.
  review.set_next_outcome(engine::ReviewOutcome::Ok);
  auto req = review.request();
  review.pump();
  EXPECT_TRUE(req->done);
  EXPECT_FALSE(req->ok);
}

// A one-shot HTTP server on a loopback port.
class OneShotServer {
 public:
  // BindLoopback fills in the port. Listening starts before the constructor returns, so a client
  // that connects before the thread reaches accept() waits in the queue instead of being refused.
  // The reply is copied into the thread, which outlives the parameter.
  explicit OneShotServer(std::string reply) {
    fd_ = BindLoopback(port_);
    listen(fd_, 1);
    thread_ = std::thread([this, reply] {
      int c = accept(fd_, nullptr, nullptr);
      // A negative result also comes when the destructor shuts the socket down with no client
      // having connected.
      if (c < 0) return;
      // The request is read but not looked at; whatever was asked gets the same reply.
      char buf[2048];
      (void)!read(c, buf, sizeof buf);
      (void)!write(c, reply.data(), reply.size());
      close(c);
    });
  }
  // The shutdown wakes a thread still waiting in accept(); without it the join could wait forever.
  // The join itself is required, since destroying a joinable std::thread ends the program.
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

// Pumps until the request is answered; the servers answer in real time.
void Await(engine::WebClient& web, const engine::WebRequest& r) {
  // Gives up after ten seconds without failing the test, so callers must check done() themselves
  // before they read the response.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!r.done() && std::chrono::steady_clock::now() < give_up) {
    web.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(WebClient, AnswersReachTheCallbackAtAPumpNeverInsideFetch) {
  OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
  engine::CurlWebClient web;
  std::vector<std::string> bodies;
  auto r = web.fetch({.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/probe", .timeout_seconds = 3},
                     [&](const engine::WebResponse& a) { bodies.push_back(a.body); });
  // Holds even if the server has answered already, because an answer is handed over by pump() and
  // not by the client's own transfer.
  EXPECT_FALSE(r->done());
  EXPECT_TRUE(bodies.empty());
  Await(web, *r);
  ASSERT_TRUE(r->done());
  EXPECT_TRUE(r->response().ok()) << r->response().error;
  EXPECT_EQ(r->response().status, 200);
  EXPECT_EQ(bodies, std::vector<std::string>{"hello"});
  EXPECT_EQ(web.in_flight(), 0u);
}

TEST(WebClient, FailuresAreAnswersNotCrashes) {
  engine::CurlWebClient web;
  // Allowing files opens up file: URLs and nothing else: the ftp case has it on and still fails.
  // /etc/passwd is refused because the flag is off, while the last case is allowed but names a
  // file that does not exist.
  const struct {
    std::string url;
    bool allow_file;
  } cases[] = {
      {"http://127.0.0.1:9/", false},  // a closed port fails at once
      {"file:///etc/passwd", false},   // the probe only speaks http
      {"gopher://x", false},          {"ftp://x/y", true}, {"file:///no/such/file.png", true},
  };
  for (const auto& c : cases) {
    int calls = 0;
    auto r = web.fetch({.url = c.url, .timeout_seconds = 2, .allow_file = c.allow_file},
                       [&](const engine::WebResponse&) { ++calls; });
    Await(web, *r);
    EXPECT_TRUE(r->done()) << c.url;
    EXPECT_FALSE(r->response().ok()) << c.url;
    // A failure calls back exactly once, like a success, so a caller waiting for its answer is
    // never left hanging.
    EXPECT_EQ(calls, 1) << c.url;
  }
}

TEST(WebClient, AnAbandonedRequestNeverCallsBack) {
  engine::FakeWebClient web;
  web.answer("http://a.test/", {.status = 200});
  int calls = 0;
  // Keeping the returned handle is what keeps the request alive. The second request adds 100, so a
  // call from it would give 101 instead of 1.
  auto kept = web.fetch({.url = "http://a.test/"}, [&](const engine::WebResponse&) { ++calls; });
  web.fetch({.url = "http://a.test/"}, [&](const engine::WebResponse&) { calls += 100; });  // let go at once
  web.pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(web.in_flight(), 0u);
}

TEST(WebClient, DownloadsFiles) {
  auto file = scratch("picture bin");
  // The length is given explicitly: one byte for \x89, three for PNG, then \r and \n make the six
  // bytes checked below.
  std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n", 6);
  engine::CurlWebClient web;
  auto whole = web.start_download("file://" + file.string());
  // The same file with its space written as %20; both spellings must lead to it.
  auto escaped = web.start_download("file://" + file.parent_path().string() + "/picture%20bin");
  EXPECT_FALSE(whole->done()) << "even a local file answers at a pump";
  web.pump();
  ASSERT_TRUE(whole->done() && escaped->done());
  EXPECT_EQ(whole->error(), "");
  EXPECT_EQ(whole->bytes().size(), 6u);
  EXPECT_EQ(escaped->bytes().size(), 6u) << escaped->error();
  // The limit of three bytes is below the file's six, so the request fails as a whole and gives no
  // cut-off body.
  auto capped = web.fetch({.url = "file://" + file.string(), .max_bytes = 3, .allow_file = true});
  web.pump();
  EXPECT_FALSE(capped->response().ok());
  EXPECT_TRUE(capped->response().body.empty());

  OneShotServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  auto d = web.start_download("http://127.0.0.1:" + std::to_string(missing.port()) + "/a.png", 3.0);
  // Unlike Await, this loop has no deadline; it ends when the download reports that it is done,
  // with or without an error.
  while (!d->done()) {
    web.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The exchange itself worked, but a download treats a 404 as an error and returns no bytes, so
  // an error page cannot be taken for a picture.
  EXPECT_EQ(d->error(), "the server answered 404");
  EXPECT_TRUE(d->bytes().empty());
}

}  // namespace
